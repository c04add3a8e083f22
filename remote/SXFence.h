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
//   the synthesizer has answered a request sent after that (a marker,
//   whose reply comes behind every answer to what went before),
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
// The fence comes down at the reply of a marker sent since it went up: a
// request whose reply carries nothing of the person's (SXMarkers: the
// synthesizer's mode and state, or who it is), counted in order, each reply
// taken for the oldest marker of its kind still owed. The synthesizer
// answers in order: that reply comes behind every answer to what went
// before the marker. Replies taken for markers sent before the fence went
// up lower nothing, and nothing is written off by time: a busy synthesizer
// may answer a marker seconds later, and one switched off never does. A
// reply a late cycle met (it may be a copy handed over twice) lowers
// nothing either: the fence waits for a later marker's reply, never for
// less. Markers go into a silence ever more rarely (MarkerGapUs).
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
#include <functional>
#include <vector>

#include "remote/SXExpect.h"
#include "remote/SXMarkers.h"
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
    const SXExpect* expect = nullptr;  // what of it may still come (SXRequest::expect)
      // It asked who the synthesizer is: the reply it took may be any
    // identity request's.
    bool identity = false;
    // It was a marker: whatever of it still comes is told apart as a
    // marker's reply, and the fence is up already.
    bool marker = false;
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
  // if it is up, and what it keeps from the model; the markers whose
  // replies may still come, up or not; nothing held back. (The synthesizer may still
  // answer what the last connection asked: switched off and on, it answers
  // nothing more, and the new connection's first marker lowers the fence.)
  SXFence Carried() const;

  // Caller's thread: a run begins; nothing is held back by now.
  void RunBegins();
  // Caller's thread: a run that sent a request and awaited its answer is
  // over; until its verdict (Judged), what may answer a request waits.
  void RunOver();
  // Caller's thread: the verdict on the run RunOver ended.
  void Judged(const RunEnd& run);
  bool Up() const { return up_; }

  // Caller's or session thread: a marker goes at goUs, on channel ch: its
  // program, one whose dump no answer that may still come of the runs that
  // raised the fence could be, nor the answer of `running` (the request it
  // goes right before), and none of theirs stores (SXExpect::Changes).
  SXMarkers::Tag MarkerGoes(uint64_t goUs, uint8_t ch, const SXExpect* running = nullptr);
  // Any thread: a marker went since the fence went up.
  bool MarkerSent() const { return up_ && markerUs_ != 0; }
  // Caller's thread: the marker MarkerGoes gave as `t` for goUs did not go
  // (its run could not begin), so that the next one is sent in its place
  // and its reply is owed by nobody.
  void MarkerNotSent(SXMarkers::Tag t, uint64_t goUs);
  // Caller's or session thread: the last marker MarkerGoes gave was written
  // out whole at us.
  void MarkerWritten(uint64_t us) { markers_.Written(us); }
  // Input thread: a whole message came. kNone: no marker's reply (a dump of
  // a program no marker owes, or no dump of a stored program at all);
  // kMarkers: a marker's reply, which reaches nobody; kLowered: one that
  // lowered the fence. `spoiled`: a late cycle met it, or it came of a size
  // not its kind's. `takenTwice(fromUs, toUs)`: a late cycle met the
  // marker whose bytes crossed out between those times (its reply may come
  // twice).
  enum class Reply { kNone, kMarkers, kLowered };
  // *retired: the order number of the marker the reply was taken for.
  Reply MarkerReplyCame(const Oskend::SXMessage& m, bool spoiled,
                        const std::function<bool(uint64_t, uint64_t)>& takenTwice,
                        uint64_t* retired = nullptr);
  // Any thread: whether a message would be taken for a marker's reply
  // (nothing changes).
  bool MarkerOwed(const Oskend::SXMessage& m) const;
  // Any thread: whether an answer the request awaits could be taken for a
  // marker's reply still owed (a mode-and-state request while a
  // mode-and-state marker is owed): a marker of the other kind then clears
  // the way first.
  bool MayBeTakenForAMarker(const SXExpect& e, uint8_t ch) const;
  size_t MarkersOwed() const { return markers_.OwedCount(); }
  // The order number the next marker gets.
  uint64_t NextMarkerSeq() const { return markers_.NextSeq(); }
  // The header a reply of a marker of that kind begins with, on channel ch.
  static std::vector<uint8_t> ReplyHeader(SXMarkers::Tag t, uint8_t ch);
  // The markers' pace into a silence: the gap after `quiet` markers that
  // nothing answered.
  static uint64_t MarkerGapUs(unsigned quiet);
  static constexpr unsigned kQuickMarkers = 3;
  static constexpr uint64_t kQuickGapUs = 250'000;
  static constexpr uint64_t kSlowGapUs = 1'000'000;

  // Input thread: system-exclusive bytes of the synthesizer's came at us,
  // of a message that began at beganUs.
  void Heard(uint64_t us, uint64_t beganUs);
  uint64_t HeardUs() const { return heardUs_; }
  // Session thread: whether a marker is due at nowUs, while the fence is
  // up: at once when the synthesizer began a message after the last marker
  // went (a second apart once the first few went unanswered), else
  // MarkerGapUs after the last marker and the last byte heard.
  bool MarkerDue(uint64_t nowUs) const;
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
  static bool KindOf(const Oskend::SXMessage& m, SXMarkers::Kind* kind);

  bool up_ = false;
  uint64_t markerUs_ = 0;      // when the first marker since the fence went up went
  uint64_t lastMarkerUs_ = 0;  // when the last one went
  unsigned quietMarkers_ = 0;  // sent since the fence went up or a marker's reply last came
  SXMarkers markers_;
  uint64_t raisedSeq_ = 0;  // the first marker sent since the fence went up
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
