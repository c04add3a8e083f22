#pragma once
// The fence's markers, and which of them a reply answers. A marker asks the
// synthesizer for a stored program the link chooses (its tag: a bank and a
// number), and the reply names that program: unlike an identity reply, which
// any identity request may have brought, it says which marker it answers,
// however late it comes. The synthesizer answers in order, so a marker's
// reply also says that everything sent before that marker has been answered
// (or will never be: it was lost on a pulled cable, or sent to a
// synthesizer switched off); those markers are retired with it. Nothing is
// written off by time: a busy synthesizer may answer any of them seconds
// later, and one switched off never does, and the link cannot tell which.
//
// A tag may go again while an earlier marker of it is unanswered (the
// synthesizer silent for minutes): its reply is then taken for the earliest
// of them, which never lowers a fence early (that one went first) and
// retires nothing that may still come.
//
// A reply is the markers' whenever its program is a marker's still owed,
// also when the synthesizer's panel sends that program meanwhile (the two
// cannot be told apart); it never reaches the model either way, since a
// marker's reply is a snapshot that an edit made since would be older than.
//
// Threads: the owner's lock (the gate) is held around every call.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

class SXMarkers {
 public:
  struct Tag {
    uint8_t bank = 0;
    uint8_t number = 0;
    bool operator==(const Tag&) const = default;
  };
  // Markers remembered in their order, at most; what is pushed out past
  // that (minutes of sends into the silence) is still told apart as a
  // marker's reply by its program, but retires nothing and lowers nothing.
  static constexpr size_t kMaxOut = 2048;
  static constexpr unsigned kTags = 512;  // four banks of 128 programs

  // The next marker goes at goUs: its tag, one that `avoid` does not
  // refuse (a program whose dump could answer something else that may still
  // come), preferring one with no marker owed. Its number in the order of
  // sends is NextSeq() as it was before.
  Tag Goes(uint64_t goUs, const std::function<bool(Tag)>& avoid);
  uint64_t NextSeq() const { return nextSeq_; }

  enum class Reply {
    kNone,     // not a marker's reply
    kBefore,   // the reply of a marker sent before `since`, or one not placed
    kSince,    // the reply of a marker sent at or after `since`
  };
  // A dump of stored program (bank, number) came. `spoiled`: a late cycle
  // met it, or it came of the wrong size (it may be a copy of a reply handed
  // over twice: it is the markers', and tells nothing of the order).
  // `takenTwice(goUs)`: a late cycle met the marker that went at goUs on its
  // way out, so the synthesizer may answer it once more.
  Reply Came(int bank, int number, uint64_t since, bool spoiled, const std::function<bool(uint64_t)>& takenTwice);
  // Whether a dump of that program is a marker's reply still owed (nothing
  // changes).
  bool Owed(int bank, int number) const;
  // A run took its own answer cleanly: every marker sent before its request
  // has been answered, or never will be.
  void AllAnswered();
  // The marker Goes gave as `t` at goUs never went (its run could not
  // begin): nothing is owed for it. Only while it is still the last one
  // chosen; one chosen after it keeps it owed.
  void Withdraw(Tag t, uint64_t goUs);
  size_t OutCount() const { return out_.size(); }

 private:
  struct Out {
    Tag tag;
    uint64_t seq;
    uint64_t goUs;
  };
  static unsigned Index(Tag t) { return t.bank * 128u + t.number; }
  static Tag TagAt(unsigned i) { return {static_cast<uint8_t>(i / 128), static_cast<uint8_t>(i % 128)}; }
  bool OwedTag(Tag t) const;

  std::deque<Out> out_;
  std::array<uint16_t, kTags> outOf_{};  // out_'s markers, by tag
  // Markers pushed out of out_ (kMaxOut), by tag: older than all of out_.
  std::array<uint16_t, kTags> pushedOut_{};
  // A marker whose reply came but which a late cycle may have handed to the
  // synthesizer twice: its second reply is the markers' too.
  bool againOwed_ = false;
  Tag again_;
  uint64_t nextSeq_ = 1;
  unsigned nextTag_ = kTags - 1;
};
