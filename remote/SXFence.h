#pragma once
// What the synthesizer may still send of an exchange that is over, and
// until when. The synthesizer answers in order, and an answer names no
// request (a status says only "done" or "refused"): an answer that comes
// once its exchange has ended could be taken for the next exchange's, or
// reach the model unvetted. The gate (CRemoteMIDIImpl) asks this one place
// what becomes of a whole message that is not the running run's answer:
//
// - From the end of a run that sent a request and awaited its answer until
//   the run's verdict, whatever may answer a request (a dump, a status, a
//   mode-and-state or filter reply) may still be that run's: a request
//   taken twice is answered twice, and an answer may come just after its
//   wait ended. It is held back, and so is everything that comes behind
//   it, until the verdict.
// - A verdict that says answers of the run may still come raises the
//   fence: a late cycle met the request (taken twice, or refused as
//   spoiled); no answer of the run began while it waited (it timed out,
//   was cancelled, or its answer was counted lost); its failure may be a
//   late cycle's doing; or its verdict was never awaited. (The rest of an
//   answer that began in the run is the run's, and reaches nobody.) Until the
//   synthesizer has answered an identity request sent after that (a
//   marker, whose reply comes behind every answer to what went before),
//   whatever may still be an answer of a run that raised it is dropped,
//   whichever run or exchange comes next, and so is what was held back:
//   a status, a mode-and-state or filter reply, and a dump such a run
//   would have taken for its answer, unless the synthesizer was found
//   silent before it began (below). Any other dump (the panel's, or the
//   answer to a request sent meanwhile without a wait) reaches the model
//   in its place. What comes after the reply is judged as before. A run
//   that ended cleanly (its own answer whole, its verdict due) raises
//   nothing.
// - The synthesizer is found silent when a marker got nothing at all from
//   it (not one byte of system-exclusive) for as long as the runs that
//   raised the fence waited for their answers (a second at least), and
//   the MIDI system noticed no late cycle meanwhile: it then heard none of
//   what went before or has answered all of it, as a synthesizer that
//   hears a request answers it within that time (once it has sent what it
//   sent before), or not in time for its exchange either. What begins from
//   then on answers nothing that went before the marker.
// - An answer a run took (a dump, a mode-and-state or filter reply) waits
//   for the run's verdict, and what comes behind it waits too: nothing the
//   model takes overtakes it. What waits is bounded (kHeldBytes); a message
//   past it is dropped.
//
// The fence comes down at the first identity reply that began after the
// first marker since it went up was on its way: while the fence is up a
// request that awaits an answer goes only right behind a marker of its
// own (a run that goes again), whose answer the run takes only once a
// reply has come, so the reply of any marker sent since says as much as
// the first one's (that one's may be lost, or slower than its wait). Replies of markers sent after it then still come; the
// synthesizer answers them right behind it, long before a later exchange
// could end and raise the fence again (a reply that began before the
// fence's first marker lowers nothing).
//
// Threads: the gate's lock is held around every call. The caller's thread
// opens and ends runs, gives verdicts, sends markers and hands on what was
// held back; the session thread sends markers too; the input thread judges
// what arrives.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "remote/SXExpect.h"
#include "remote/SXMessage.h"

class SXFence {
 public:
  static constexpr uint64_t kSilentAtLeastUs = 1'000'000;
  // Data held back at most: far more than the synthesizer can send while
  // a verdict is awaited (half a second), and a few banks.
  static constexpr size_t kHeldBytes = 4u << 20;

  // What a run's verdict says of it.
  struct RunEnd {
    bool requestMet = false;   // a late cycle met the request (or the marker before it)
    bool answered = false;     // the run's answer began to arrive as its own
    bool lateFailure = false;  // its failure may be a late cycle's doing
    bool judged = true;        // its verdict was due (not given up on)
    const SXExpect* expect = nullptr;  // what it would have taken as its answer
    unsigned timeoutMs = 0;            // how long it waited for it
  };

  // A whole message as it arrived: its header as it came (a dump's is kept
  // apart from its unpacked data), and when its first byte came.
  struct Arrival {
    const Oskend::SXMessage& message;
    const uint8_t* header;
    unsigned headerLen;
    uint64_t beganUs;
  };

  // A message held back: the run's own answer, or one that came behind it
  // or during a verdict's wait.
  struct Waiting {
    Oskend::SXMessage message;  // its data is `data`'s (Message())
    std::vector<uint8_t> data;
    std::vector<uint8_t> header;
    uint64_t beganUs = 0;
    bool own = false;
    Oskend::SXMessage Message() const;
  };

  // Whether the message may answer a request: a dump, a status, a
  // mode-and-state or filter reply.
  static bool MayAnswer(const Oskend::SXMessage& m);

  // Forgets everything (a new connection, or none).
  void Reset();

  // Caller's thread: a run begins; nothing is held back by now.
  void RunBegins();
  // Caller's thread: a run that sent a request and awaited its answer is
  // over; until its verdict (Judged), what may answer a request waits.
  void RunOver();
  // Caller's thread: the verdict on the run RunOver ended.
  void Judged(const RunEnd& run);
  bool Up() const { return up_; }

  // Caller's or session thread: an identity request is on its way, from
  // goUs; the MIDI system had noticed `lateAny` late cycles by then.
  void MarkerGoes(uint64_t goUs, uint64_t lateAny);
  // Any thread: a marker went since the fence went up.
  bool MarkerSent() const { return up_ && markerUs_ != 0; }
  // Input thread: an identity reply that began at beganUs has come.
  void ReplyCame(uint64_t beganUs);

  // Input thread: system-exclusive bytes of the synthesizer's came at us,
  // of a message that began at beganUs.
  void Heard(uint64_t us, uint64_t beganUs);
  uint64_t HeardUs() const { return heardUs_; }
  // Session thread: whether a marker is due at nowUs, while the fence is
  // up: at once when the synthesizer began a message after the last marker
  // went, else againUs after the last marker and the last byte heard.
  bool MarkerDue(uint64_t nowUs, uint64_t againUs) const;
  // Input thread: since when, while the fence is up, a marker has gone
  // with nothing heard since (and the late cycles noticed by then), and how
  // long that must last with no late cycle for the synthesizer to be
  // silent. False when no marker has.
  bool QuietSince(uint64_t* fromUs, uint64_t* lateAny, uint64_t* silentAfterUs) const;
  // Input thread: the synthesizer was found silent until untilUs.
  void SilentUntil(uint64_t untilUs);

  // Input thread: the fate of a whole message the running run does not
  // take.
  enum class Fate { kPass, kHoldBack, kDrop };
  Fate Judge(const Arrival& a) const;
  // Input thread: a waits (kHoldBack), or is the running run's own answer
  // (not a status), which waits for the run's verdict. HoldBack: false
  // when it would hold more than kHeldBytes (a is dropped).
  bool HoldBack(const Arrival& a);
  void HoldOwn(const Arrival& a);
  // Caller's thread, once the verdict is known: the next message held back,
  // in the order it came (those the fence now drops are counted in
  // *dropped); false when none is left, and from then on nothing waits.
  bool Next(Waiting* next, uint64_t* dropped);

 private:
  void Raise(const RunEnd& run);
  // While the fence is up: whether a message that may answer a request
  // may still be an answer of a run that raised it.
  bool MayBeAnEndedRunsAnswer(const Oskend::SXMessage& m, const uint8_t* header, unsigned headerLen,
                              uint64_t beganUs) const;
  static Waiting Copy(const Arrival& a, bool own);

  bool up_ = false;
  uint64_t markerUs_ = 0;      // when the first marker since the fence went up went
  uint64_t lastMarkerUs_ = 0;  // when the last one went
  // What the runs that raised the fence would have taken as their answers.
  std::vector<SXExpect> asked_;
  uint64_t silentAfterUs_ = kSilentAtLeastUs;  // the longest they waited
  uint64_t heardUs_ = 0;
  uint64_t spokeUs_ = 0;  // when the last message heard began
  uint64_t quietFromUs_ = 0, quietLateAny_ = 0;
  uint64_t silentUs_ = 0;    // the synthesizer found silent until then (0: not)
  bool verdictDue_ = false;  // between RunOver and the hand-on's end
  bool handing_ = false;     // the caller hands on what waited
  bool ownHeld_ = false;
  Waiting own_;
  std::deque<Waiting> behind_;
  size_t heldBytes_ = 0;  // behind_'s
};
