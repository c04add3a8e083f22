#pragma once
// One run of an exchange with the synthesizer: when its own bytes crossed
// (the request going out, the message that answers it coming in), and so
// whether a late cycle of the MIDI system met them. Only those bytes count:
// a MIDI clock, the host's notes or the synthesizer's panel messages on the
// same ports neither spoil the run nor lengthen its wait. An answer belongs
// to the run it began in, and only if it began once the run's request had
// been handed over whole (the synthesizer cannot answer before): what an
// earlier run of the same exchange still brings is nobody's answer.
//
// Threads: Begin and End on the caller's thread; LastBlock and SendEnded
// on the session thread; Message* on the input thread; the queries on any
// thread.
#include <atomic>
#include <cstdint>

namespace os::midi {
class System;
}

class SXRunWatch {
 public:
  // How long after a late cycle noticed, with its request sent and no byte
  // of an answer coming since, a run counts its answer as lost: a late
  // cycle can eat a short answer whole, and a synthesizer answers within a
  // few cycles.
  static constexpr uint64_t kAnswerLostUs = 500'000;

  // A run begins at nowUs, with `lateAny` late cycles noticed so far
  // (System::LateCyclesAny). One that sends nothing (`sends` false) waits
  // for the message already arriving, which it takes as its own. One that
  // sends a marker before its request (`afterReply`) takes as its own only
  // what begins once the marker's reply has come (MarkerReplied): what
  // comes before may answer what went before the marker.
  void Begin(uint64_t nowUs, bool sends, uint64_t lateAny, bool afterReply = false);
  // Input thread: bytes of what was asked before the run's marker still
  // come at us (the marker's reply, and the run's answer, come behind
  // them): its answer is not lost.
  void StillAnswering(uint64_t us) { busyLastUs_.store(us); }
  // Input thread, under the gate: the reply to the running run's marker
  // (or to any marker since the fence it clears went up) has come.
  void MarkerReplied() { awaitsReply_.store(false); }
  // The run is over: nothing that arrives from now on answers it.
  void End();
  // Caller's thread, once a run is over that only cleared the way for the
  // next (a marker behind a spoiled run): the next run's bytes
  // are judged together with its, so that nobody waits for its verdict
  // apart; the next run's own answer comes later anyway. Begin takes it
  // over, once; an exchange that begins drops what no run took.
  void HandOnToNextRun();
  void DropHandedOn() { toHandOn_ = Crossed(); }
  // Any thread: a run has begun and not ended.
  bool Running() const { return run_.load() != 0; }

  // Session thread: the request's last block is about to be handed over.
  void LastBlock(uint64_t nowUs) { lastBlockUs_.store(nowUs); }
  // Session thread: the request has gone out whole (or failed).
  void SendEnded(uint64_t nowUs) { sendEndUs_.store(nowUs > 0 ? nowUs : 1); }
  bool SendHasEnded() const { return sendEndUs_.load() != 0; }

  // Input thread: a message begins with a fragment stamped `us` (the
  // time input packets carry), or goes on with one.
  void MessageBegins(uint64_t us);
  void MessageGoes(uint64_t us);
  // Input thread: the message is the answer the run waits for (its header
  // says so); its bytes are the run's own from its first.
  void MessageAnswers();
  // Input thread, under the gate: what arrived ended the run's wait (its
  // answer or status came, or its answer was cut off). Nothing that begins
  // from then on is the run's: a panel's message right behind the answer
  // is the panel's, however soon the run ends.
  void WaitEnded() { waitEnded_.store(true); }
  // Input thread: whether the message arriving may answer the running run
  // (it began in it, after the request went whole), and whether it began
  // while some run waited (then it is that run's answer or nobody's).
  bool MessageIsTheRuns() const;
  bool MessageBegunInARun() const { return msgRun_.load() != 0; }
  // Input thread: the message arriving began as the answer of the run it
  // began in (what is left of it once that run is over is nobody's).
  bool MessageTakenByARun() const { return msgRun_.load() != 0 && msgAnswers_.load(); }
  // Input thread: the message arriving began in a run that sent nothing
  // and took it as its own (a dump of the panel's): when that run is over
  // before the message is, nobody asked for it, and nobody will again.
  bool MessageTakenByAListener() const { return msgRun_.load() != 0 && !msgRunSends_.load(); }
  // Input thread: when the message arriving began.
  uint64_t MessageFirstUs() const { return msgFirstUs_.load(); }
  // Input thread: when the last fragment of the message arriving came.
  uint64_t MessageLastUs() const { return msgLastUs_.load(); }
  // Any thread, also once the run is over: the answer it waited for began
  // to arrive as its own.
  bool AnswerBegun() const { return answerLastUs_.load() != 0; }

  // Any thread: whether a late cycle met the run's own bytes so far, or
  // those of the run handed on to it.
  bool Spoiled(os::midi::System& midi) const;
  // Any thread, also once the run is over: a late cycle met its request on
  // the way out, so the synthesizer may still answer what it took of it
  // (a refusal, or two answers to a message taken twice); or it met the
  // bytes of the run that cleared the way for it, so answers of the run
  // before may still come.
  bool RequestSpoiled(os::midi::System& midi) const;
  // Any thread: whether a late cycle met the run's request in what went
  // out until nowUs, its send still going.
  bool SpoiledSoFar(os::midi::System& midi, uint64_t nowUs) const;
  // Any thread: microseconds until a late cycle that met the run's own
  // bytes so far, or those of the run handed on to it, is sure to be known
  // (System::LateNoticeDueUs).
  uint64_t DueUs(os::midi::System& midi) const;
  // The thread that waits for the answer (one at a time): the request went
  // whole, a late cycle was noticed in the run, and for kAnswerLostUs since
  // that was seen no byte of an answer came: a late cycle lost it.
  bool AnswerLost(uint64_t lateAny, uint64_t nowUs);

 private:
  // When a run's bytes crossed: its request going out, its answer coming
  // in (a `to` of 0: none crossed).
  struct Crossed {
    uint64_t outFrom = 0, outTo = 0, inFrom = 0, inTo = 0;
  };
  Crossed Own() const;
  Crossed HandedOn() const;
  static bool Met(os::midi::System& midi, const Crossed& c);
  static uint64_t Due(os::midi::System& midi, const Crossed& c);

  std::atomic<uint64_t> run_{0};  // the running run's number, 0 between runs
  uint64_t nextRun_ = 1;          // the caller's
  std::atomic<bool> sends_{true};
  std::atomic<uint64_t> startUs_{0}, lastBlockUs_{0}, sendEndUs_{0};
  uint64_t lateAnyAtStart_ = 0;
  // The message arriving: the run it began in, its first and last
  // fragments' times, and whether it answers the run.
  std::atomic<uint64_t> msgRun_{0}, msgFirstUs_{0}, msgLastUs_{0};
  std::atomic<bool> msgAnswers_{false};
  std::atomic<bool> msgRunSends_{true};
  std::atomic<bool> waitEnded_{false};  // the running run's
  std::atomic<bool> awaitsReply_{false};  // the running run's
  // The answer's bytes so far (answerLastUs_ == 0: none).
  std::atomic<uint64_t> answerFirstUs_{0}, answerLastUs_{0};
  std::atomic<uint64_t> busyLastUs_{0};  // StillAnswering's
  // AnswerLost's: since when a late cycle without an answer after it has
  // been seen.
  uint64_t lateSeen_ = 0, lostSinceUs_ = 0;
  // What HandOnToNextRun keeps (the caller's), and what the running run
  // was handed.
  Crossed toHandOn_;
  std::atomic<uint64_t> onOutFrom_{0}, onOutTo_{0}, onInFrom_{0}, onInTo_{0};
};
