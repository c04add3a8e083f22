#pragma once
// What the synthesizer is asked for again. A dump that may be the answer
// of an exchange that has ended, or that a late cycle of the MIDI system
// spoiled on its way, cannot be taken as it came: an ended exchange's
// answer is a snapshot the user may have edited since, and a panel's dump
// must not be lost. The link notes what the dump holds (a program of a
// bank, a bank, the global block, a combination, all of them, an edit
// buffer) and asks the synthesizer for that again, once nothing that
// came before can be taken for the answer; the synthesizer is the
// authority, and the image takes its answer.
//
// Threads: the owner's lock is held around every call.
#include <cstddef>
#include <deque>
#include <string>

#include "remote/SXMessage.h"
#include "remote/SXRequest.h"

namespace Oskend {

class SXReask {
 public:
  // How often one thing is asked for again before it is given up (told).
  static constexpr int kMaxTries = 3;
  // What waits at most; past it the oldest is given up (told).
  static constexpr size_t kMaxWaiting = 64;

  struct Item {
    eSXKind kind = eSXKind::kNone;
    int bank = 0;
    int number = 0;  // -1: a whole bank, or all combinations
    int tries = 0;
  };

  // Notes what the dump holds, unless it is noted already; false when it
  // is no dump. *givenUp: an older item pushed out (kMaxWaiting), if any.
  bool Add(const SXMessage& dump, Item* givenUp = nullptr, bool* gaveUp = nullptr);
  bool Empty() const { return items_.empty(); }
  // The next item to ask for (it stays noted until Done or Failed).
  bool Front(Item* item) const;
  void Done();
  // The exchange failed: asked again later, or, after kMaxTries, given up
  // (true, the item in *givenUp).
  bool Failed(Item* givenUp);
  void Clear() { items_.clear(); }

  // The exchange that asks for it on channel ch: awaits its answer without
  // a progress window (it runs behind the user's back), as long as an
  // exchange with one would.
  static SXRequest Request(const Item& item, uint8_t ch);
  // Its name for the user: "program B007", "program bank C", "the global
  // block", "combination 05", "all combinations", "the program edit
  // buffer", "the combination edit buffer".
  static std::string Name(const Item& item);

 private:
  std::deque<Item> items_;
};

}  // namespace Oskend
