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
//   answer that began in the run is the run's, and reaches nobody.) Until
//   the synthesizer has answered an identity request sent after that (a
//   marker, whose reply comes behind every answer to what went before),
//   what may still be an answer of a run that raised it is not taken as it
//   came, whichever run or exchange comes next, and neither is what was
//   held back: a status, a mode-and-state or filter reply is dropped (the
//   panel sends none), and a dump such a run would have taken for its
//   answer, told apart by kind and number, is asked for again (SXReask),
//   whether it was that answer or the panel's. Time tells nothing here: an
//   answer may come at any time after its request, however long the
//   synthesizer was silent. Any other dump (the panel's, or the answer to
//   a request sent meanwhile without a wait) reaches the model in its
//   place. A run that ended cleanly (its own answer whole, its verdict
//   due) raises nothing.
// - An answer a run took (a dump, a mode-and-state or filter reply) waits
//   for the run's verdict, and what comes behind it waits too: nothing the
//   model takes overtakes it. What waits is bounded (kHeldBytes); a message
//   past it is dropped.
//
// The fence comes down at the reply of a marker sent since it went up.
// Which marker a reply answers is known by count, not by time: the
// synthesizer answers identity requests in order, one reply each, so the
// replies still owed for identity requests sent before the fence went up
// come first and lower nothing. A reply a late cycle lost leaves the count
// owing one more, so that the fence waits for a later marker's reply,
// never less; a run that took its own answer cleanly has had every
// identity request before it answered (or lost), and settles the count.
// A reply is owed only while it can still come: an identity request after
// which the synthesizer sent nothing at all for the request's whole
// time-out (switched off, its cable out) is written off (WriteOff), so
// that a synthesizer silent for minutes owes no more than one silent for a
// second. Never written off by time: one after which the synthesizer spoke
// (busy, it may answer at any time), a late cycle was noticed (a late
// client holds its replies back) or a request that awaits an answer went
// (its reply would come before that answer, which a fence may keep out),
// nor one the fence owed as it went up.
// While the fence is up a request that awaits an answer goes only right
// behind a marker of its own (a run that goes again), whose answer the
// run takes only once the reply has come.
//
// Threads: the gate's lock is held around every call. The caller's thread
// opens and ends runs, gives verdicts, sends markers and hands on what was
// held back; the session thread sends markers too; the input thread judges
// what arrives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "remote/SXExpect.h"
#include "remote/SXMessage.h"

class SXFence {
 public:
  // Data held back at most: far more than the synthesizer can send while
  // a verdict is awaited (half a second), and a few banks.
  static constexpr size_t kHeldBytes = 4u << 20;

  // What a run's verdict says of it.
  struct RunEnd {
    bool requestMet = false;   // a late cycle met the request (or the marker before it)
    bool answered = false;     // the run's answer began to arrive as its own
    bool lateFailure = false;  // its failure may be a late cycle's doing
    bool judged = true;        // its verdict was due (not given up on)
    const SXExpect* expect = nullptr;  // what of it may still come (SXRequest::late)
    // It asked who the synthesizer is: the reply it took may be any
    // identity request's.
    bool identity = false;
  };

  // A whole message as it arrived: its header as it came (a dump's is kept
  // apart from its unpacked data), and when its first byte came.
  struct Arrival {
    const Oskend::SXMessage& message;
    const uint8_t* header;
    unsigned headerLen;
    uint64_t beganUs;
    uint64_t lastUs;  // when its last byte came
  };

  // A message held back: the run's own answer, or one that came behind it
  // or during a verdict's wait.
  struct Waiting {
    Oskend::SXMessage message;  // its data is `data`'s (Message())
    std::vector<uint8_t> data;
    std::vector<uint8_t> header;
    uint64_t beganUs = 0, lastUs = 0;
    bool own = false;
    bool fenced = false;  // Next: the fence now keeps it from the model
    Oskend::SXMessage Message() const;
  };

  // Whether the message may answer a request: a dump, a status, a
  // mode-and-state or filter reply.
  static bool MayAnswer(const Oskend::SXMessage& m);

  // Forgets everything (a new connection, or none).
  void Reset();
  // What a new connection to the same ports keeps of this one's: the fence,
  // if it is up, and what it keeps from the model, with the identity
  // requests whose replies may still come; nothing held back, and no marker
  // sent yet. Owed to the fence are only the replies it owed as it went up:
  // any later marker's reply comes behind what the exchanges that raised it
  // may still bring. (The synthesizer may still answer what the last
  // connection asked: switched off and on, it answers nothing more, and the
  // new connection's first identity request, a marker, lowers the fence.)
  SXFence Carried() const;

  // Caller's thread: a run begins; nothing is held back by now.
  void RunBegins();
  // Caller's thread: a run that sent a request and awaited its answer is
  // over; until its verdict (Judged), what may answer a request waits.
  void RunOver();
  // Caller's thread: the verdict on the run RunOver ended.
  void Judged(const RunEnd& run);
  bool Up() const { return up_; }

  // Caller's or session thread: an identity request is on its way, at
  // goUs (while the fence is up, a marker).
  // `lateAny`: the MIDI system's count of late cycles noticed so far.
  void IdentityGoes(uint64_t goUs, uint64_t lateAny);
  // Caller's thread: a request that awaits an answer, other than an
  // identity request, is on its way at goUs.
  void AskGoes(uint64_t goUs) { askedUs_ = std::max(askedUs_, goUs); }
  // Any thread: how many markers a run sends right before its request (or
  // as itself) to lower the fence once the synthesizer has answered them
  // all: one more than the replies still owed for identity requests sent
  // before the fence went up (some may never come, their requests lost on
  // a pulled cable, and so lower nothing), at most kMaxMarkersAhead.
  unsigned MarkersToLower() const;
  static constexpr unsigned kMaxMarkersAhead = 64;
  // Any thread: a marker went since the fence went up.
  bool MarkerSent() const { return up_ && markerUs_ != 0; }
  // Any thread: the identity requests after which the synthesizer has sent
  // nothing at all for kReplyWaitUs (as long as one waits for its reply)
  // by nowUs, with no late cycle noticed since (`lateAny` is the count
  // now: a late client may hold its replies back), owe nothing more, unless
  // the fence owed them as it went up or a request that awaits an answer
  // went after them (their replies come before its answer, which a fence
  // may keep out); at most kMaxRepliesOut are owed.
  void WriteOff(uint64_t nowUs, uint64_t lateAny);
  static constexpr uint64_t kReplyWaitUs = 1'000'000;
  static constexpr size_t kMaxRepliesOut = 256;
  // Input thread: an identity reply has come; `met`: a late cycle met its
  // bytes, so that it may be one reply handed over twice. Such a reply
  // counts for nothing: the fence waits for a later marker's reply, never
  // for less.
  void ReplyCame(bool met = false);

  // Input thread: system-exclusive bytes of the synthesizer's came at us,
  // of a message that began at beganUs.
  void Heard(uint64_t us, uint64_t beganUs);
  uint64_t HeardUs() const { return heardUs_; }
  // Session thread: whether a marker is due at nowUs, while the fence is
  // up: at once when the synthesizer began a message after the last marker
  // went, else againUs after the last marker and the last byte heard.
  bool MarkerDue(uint64_t nowUs, uint64_t againUs) const;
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
  // in the order it came (marked `fenced` when the fence now keeps it from
  // the model); false when none is left, and from then on nothing waits.
  bool Next(Waiting* next);

 private:
  void Raise(const RunEnd& run);
  // While the fence is up: whether a message that may answer a request
  // may still be an answer of a run that raised it.
  bool MayBeAnEndedRunsAnswer(const Oskend::SXMessage& m, const uint8_t* header, unsigned headerLen) const;
  static Waiting Copy(const Arrival& a, bool own);

  bool up_ = false;
  uint64_t markerUs_ = 0;      // when the first marker since the fence went up went
  uint64_t lastMarkerUs_ = 0;  // when the last one went
  // When each identity request whose reply may still come went, oldest
  // first, and how many of the first of them were sent before the fence
  // went up.
  struct Out {
    uint64_t goUs;
    uint64_t lateAny;  // late cycles noticed as it went
  };
  std::deque<Out> out_;
  uint64_t askedUs_ = 0;  // AskGoes
  uint64_t owed_ = 0;
  // Forgets the reply owed for out_[i].
  void Forget(size_t i);
  // What of the runs that raised the fence may still come.
  std::vector<SXExpect> asked_;
  uint64_t heardUs_ = 0;
  uint64_t spokeUs_ = 0;  // when the last message heard began
  bool verdictDue_ = false;  // between RunOver and the hand-on's end
  bool handing_ = false;     // the caller hands on what waited
  bool ownHeld_ = false;
  Waiting own_;
  std::deque<Waiting> behind_;
  size_t heldBytes_ = 0;  // behind_'s
};
