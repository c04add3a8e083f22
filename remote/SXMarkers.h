#pragma once
// The fence's markers, and which of them a reply answers. A marker asks the
// synthesizer something it answers in every mode and whose reply carries
// nothing of the person's: its mode and state, or (where a mode-and-state
// reply could be an answer the person awaits) who it is. The panel sends
// neither reply unasked, so a reply of a marker's kind is a marker's while
// one of that kind is owed; it names no marker, though: it is taken for the
// OLDEST marker of its kind still owed. The synthesizer answers in order, so
// that reply also says that everything sent before that marker has been
// answered (or never will be: lost on a pulled cable, or sent to a
// synthesizer switched off); those markers are retired with it.
//
// A marker lost in a silence is still owed when the synthesizer answers a
// later one: that reply is taken for the lost one, the later one stays owed,
// and a fence waits one more round trip, never less. Nothing is written off
// by time: a busy synthesizer may answer any of them seconds later, and one
// switched off never does, and the link cannot tell which.
//
// Threads: the owner's lock (the gate) is held around every call.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

class SXMarkers {
 public:
  enum class Kind : uint8_t { kModeAndState, kIdentity };
  struct Tag {
    Kind kind = Kind::kModeAndState;
    bool operator==(const Tag&) const = default;
  };
  // Markers remembered in their order, at most; what is pushed out past
  // that (minutes of sends into a silence) is still counted as owed, but
  // retires nothing and lowers nothing.
  static constexpr size_t kMaxOut = 2048;

  // The next marker goes at goUs: a mode-and-state request, unless `avoid`
  // refuses that kind (a reply of it could answer something else that may
  // still come), then an identity request. Its number in the order of sends
  // is NextSeq() as it was before.
  // Where markers of that kind sent before `since` (the fence's rise) are
  // still owed and the other kind's oldest owed went later (or none is),
  // the other kind goes: its reply retires every older marker of both
  // kinds, so a count put out of step (a marker lost on its way, a second
  // reply owed that never came) is set right in a round trip or two
  // instead of one more for each marker it is out by.
  Tag Goes(uint64_t goUs, const std::function<bool(Tag)>& avoid, uint64_t since = 0);
  uint64_t NextSeq() const { return nextSeq_; }

  enum class Reply {
    kNone,     // not a marker's reply: none of its kind is owed
    kBefore,   // taken for a marker sent before `since`, or one not placed
    kSince,    // taken for a marker sent at or after `since`
  };
  // A reply of `kind` came. `spoiled`: a late cycle met it (it may be a copy
  // of a reply handed over twice: it is the markers', and places nothing).
  // `takenTwice(fromUs, toUs)`: a late cycle met the marker whose bytes
  // crossed out between those times (toUs 0: its crossing's end is not
  // known yet, so up to now), so the synthesizer may answer it once more.
  // (Only its own crossing: a late cycle while its reply was awaited hands
  // nothing of it over again.) Its second reply is then owed right behind
  // the first, before any later marker's: a reply of the other kind that
  // comes after it says it never came, whether it is taken for a later
  // marker or is no marker's at all (the person's own: the late answer to
  // the mode-and-state request that keeps markers to asking who the
  // synthesizer is, say). Replies of its own kind cannot say so: the
  // second reply and a later marker's are alike, so each such second reply
  // that never came costs one round trip more, never a verdict too early.
  // *retired: the order number of the marker it was taken for (0: none).
  Reply Came(Kind kind, uint64_t since, bool spoiled, const std::function<bool(uint64_t, uint64_t)>& takenTwice,
             uint64_t* retired = nullptr);
  // Whether a reply of that kind would be taken for a marker (nothing
  // changes).
  bool Owed(Kind kind) const { return OwedBefore(kind, UINT64_MAX); }
  // A run took its own answer cleanly: every marker sent before its request
  // has been answered, or never will be.
  void AllAnswered();
  // The marker Goes gave as `t` at goUs never went (its run could not
  // begin): nothing is owed for it. Only while it is still the last one
  // chosen; one chosen after it keeps it owed.
  void Withdraw(Tag t, uint64_t goUs);
  // The last marker chosen was written out whole at us.
  void Written(uint64_t us);
  // Forgets the markers of a kind (a new connection: see SXFence::Carried).
  void Forget(Kind kind);
  size_t OutCount() const { return out_.size(); }
  size_t OwedCount() const;

 private:
  struct Out {
    Tag tag;
    uint64_t seq;
    uint64_t goUs;
    uint64_t sentUs;  // when its last byte was handed over (0: not known yet)
    // The second reply of a marker a late cycle may have handed over
    // twice, owed right behind its first.
    bool copy;
  };
  static unsigned Index(Kind k) { return static_cast<unsigned>(k); }
  // Whether a reply of that kind would be taken for a marker sent before
  // `since`.
  bool OwedBefore(Kind kind, uint64_t since) const;
  // The order number of the oldest marker of that kind still owed (0: one
  // pushed out; UINT64_MAX: none).
  uint64_t OldestOwed(Kind kind) const;
  // Whether the last marker chosen is still owed.
  bool LastChosenOwed() const;

  std::deque<Out> out_;
  // Markers pushed out of out_ (kMaxOut), by kind: older than all of out_.
  unsigned pushedOut_[2] = {0, 0};
  uint64_t nextSeq_ = 1;
};
