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
//   whatever may answer a request is dropped, whichever run or exchange
//   comes next, and so is what was held back. What comes after that reply
//   is judged as before. A run that ended cleanly (its own answer whole,
//   its verdict due) raises nothing.
// - An answer a run took (a dump, a mode-and-state or filter reply) waits
//   for the run's verdict, and what comes behind it waits too: nothing the
//   model takes overtakes it.
//
// The fence comes down at the first identity reply that began after the
// first marker since it went up was on its way: while the fence is up
// nothing that awaits an answer goes, so the reply of any marker sent
// since says as much as the first one's (that one's may be lost, or slower
// than its wait). Replies of markers sent after it then still come; the
// synthesizer answers them right behind it, long before a later exchange
// could end and raise the fence again (a reply that began before the
// fence's first marker lowers nothing).
//
// Threads: the gate's lock is held around every call. The caller's thread
// opens and ends runs, gives verdicts, sends markers and hands on what was
// held back; the input thread judges what arrives.
#include <cstdint>
#include <deque>
#include <vector>

#include "remote/SXMessage.h"

class SXFence {
 public:
  // What a run's verdict says of it.
  struct RunEnd {
    bool requestMet = false;   // a late cycle met the request (or the marker before it)
    bool answered = false;     // the run's answer began to arrive as its own
    bool lateFailure = false;  // its failure may be a late cycle's doing
    bool judged = true;        // its verdict was due (not given up on)
  };

  // A message held back: the run's own answer, or one that came behind it
  // or during a verdict's wait.
  struct Waiting {
    Oskend::SXMessage message;  // its data is `data`'s (Message())
    std::vector<uint8_t> data;
    bool own = false;
    Oskend::SXMessage Message() const;
  };

  // Whether the message may answer a request: a dump, a status, a
  // mode-and-state or filter reply. (The panel sends dumps too, but one
  // that comes while the fence is up cannot be told from an answer.)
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

  // Caller's thread: an identity request is on its way, from goUs.
  void MarkerGoes(uint64_t goUs);
  // Caller's thread: a marker went since the fence went up.
  bool MarkerSent() const { return up_ && markerUs_ != 0; }
  // Input thread: an identity reply that began at beganUs has come.
  void ReplyCame(uint64_t beganUs);

  // Input thread: the fate of a whole message the running run does not
  // take.
  enum class Fate { kPass, kHoldBack, kDrop };
  Fate Judge(const Oskend::SXMessage& m) const;
  // Input thread: m waits (kHoldBack), or is the running run's own answer
  // (not a status), which waits for the run's verdict.
  void HoldBack(const Oskend::SXMessage& m);
  void HoldOwn(const Oskend::SXMessage& m);
  // Caller's thread, once the verdict is known: the next message held back,
  // in the order it came (those the fence now drops are dropped); false
  // when none is left, and from then on nothing waits.
  bool Next(Waiting* next);

 private:
  void Raise();
  static Waiting Copy(const Oskend::SXMessage& m, bool own);

  bool up_ = false;
  uint64_t markerUs_ = 0;    // when the first marker since the fence went up went
  bool verdictDue_ = false;  // between RunOver and the hand-on's end
  bool handing_ = false;     // the caller hands on what waited
  bool ownHeld_ = false;
  Waiting own_;
  std::deque<Waiting> behind_;
};
