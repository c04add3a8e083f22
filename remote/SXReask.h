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
// A copy that came whole is kept with its note, for as long as the note
// lives: before it is asked for, the main thread compares it with what the
// model holds of that sound then, however the model came to hold it (the
// same bytes: nothing to ask, nothing to tell). The link keeps no record
// of what it once handed the model: that says nothing of what the model
// holds now.
//
// A request of the person's for a dump that could not go, as the way was
// not clear before it (the synthesizer had not answered what went before
// it, or had not yet: it may be busy), is noted too: the link held it back,
// not the synthesizer, so the link asks for it once the way is clear, and
// the model ends as the synthesizer holds it. A later request of the
// person's for the same dump that has its answer ends that.
//
// Something given up (told) is not noted again until the fence comes down:
// the late answer of the exchange that gave it up comes before the reply
// that lowers it, and asking once more would only fail as before.
//
// Threads: the owner's lock is held around every call.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "remote/SXMessage.h"
#include "remote/SXRequest.h"

namespace Oskend {

class SXReask {
 public:
  // How often one thing is asked for again before it is given up (told).
  static constexpr int kMaxTries = 3;
  // Dumps that wait at most; past it the oldest is given up (told).
  static constexpr size_t kMaxWaiting = 64;

  struct Item {
    eSXKind kind = eSXKind::kNone;
    int bank = 0;
    int number = 0;  // -1: a whole bank, or all combinations
    int tries = 0;
    // What came, whole (of its kind's size); none when it came spoiled,
    // or when two copies that differ came (the model may hold neither).
    std::shared_ptr<const std::vector<uint8_t>> copy;
    // It is being asked for (Asking), and nothing has ended that yet.
    bool asking = false;
    // How often it was asked for, also where the person's work ended that
    // (Postponed), so that nobody is told it was never asked.
    int asked = 0;
    // What a store whose outcome is unknown left there is read back:
    // nothing came of it to compare, so it is asked for however the model
    // holds it, and what came of that is the store's verdict.
    bool store = false;
    // The person asked for it, and the request could not go (AddRequest):
    // nothing of it came.
    bool request = false;
  };

  enum class Noted {
    kNotADump,
    kNoted,        // noted now, or already
    kJustGivenUp,  // given up since the fence last came down: not noted
  };
  // Notes what the dump holds (in *item), with its copy, unless it is
  // noted already.
  // *givenUp: an older item pushed out (kMaxWaiting), if any.
  Noted Add(const SXMessage& dump, Item* givenUp = nullptr, bool* gaveUp = nullptr, Item* item = nullptr);
  // Notes that what a store left at a place (a dump's kind, bank and
  // number) is to be read back, also where that place is noted already
  // (its copy then says nothing of the store) or was given up. A store's
  // read-back takes none of kMaxWaiting's room and is never pushed out.
  void AddStore(eSXKind kind, int bank, int number);
  // Notes what a request of the person's asked for that could not go
  // (AddRequest's item, from Asks), also where it was given up: the person
  // asked for it since. A copy noted of that place says nothing of what
  // the synthesizer holds now: it is asked for whatever the model holds.
  // *givenUp: an older item pushed out (kMaxWaiting), if any.
  void AddRequest(const Item& item, Item* givenUp = nullptr, bool* gaveUp = nullptr);
  // A request of the person's for the item's place had its answer: a note
  // AddRequest made of it that is not being asked for goes.
  void Had(const Item& item);
  // What a request that awaits a dump asks for (its kind, bank and number),
  // as the request SXReask::Request would send for it on channel ch; false
  // for any other request.
  static bool Asks(const SXRequest& request, uint8_t ch, Item* item);
  bool Empty() const { return items_.empty(); }
  // The next item to ask for (it stays noted until Done, Failed or GiveUp).
  bool Front(Item* item) const;
  // The next item is being asked for now.
  void Asking();
  // Asking for the next item ended before it was had, as the person went
  // on with their work: it waits to be asked for later, as it was.
  void Postponed();
  void Done();
  // Forgets the item noted as `item` is (the model holds its copy).
  void Forget(const Item& item);
  // The exchange failed: asked again later, or, after kMaxTries, given up
  // (true, the item in *givenUp).
  bool Failed(Item* givenUp);
  // The exchange was cancelled: the next item is given up (in *givenUp).
  bool GiveUp(Item* givenUp);
  // The fence came down: what was given up may be noted again.
  void FenceDown() { givenUp_.clear(); }
  // Everything noted, which is forgotten.
  std::vector<Item> TakeAll();
  void Clear() {
    items_.clear();
    givenUp_.clear();
  }

  // The exchange that asks for it on channel ch: the request the editor
  // sends for it at any time, with a progress window (and its Cancel) and
  // as long a wait as one with a window has, whatever its size: the person
  // sees what runs, and a synthesizer that thinks a while is waited for.
  static SXRequest Request(const Item& item, uint8_t ch);
  // Its name for the user, as the editor's display names sounds: "program
  // B007", "program bank C", "the global block", "performance B-1", "all
  // performances", "the program edit buffer", "the performance edit
  // buffer".
  static std::string Name(const Item& item);
  // What came of it, in words that hold for every name: "what the
  // synthesizer sent of program B007".
  static std::string WhatCame(const Item& item);
  // Why it is noted, as a sentence's subject and verb: "what the
  // synthesizer sent of program B007 was not taken as it came", or, for a
  // request that could not go, "the request for program B007 could not go
  // before the synthesizer answered what went before it".
  static std::string WhyNoted(const Item& item);
  // The names of several, as a sentence lists them: "A", "A and B",
  // "A, B and C"; past `listed`, the first few and "and N more".
  static std::string Names(const std::vector<Item>& items, size_t listed);

 private:
  static bool Same(const Item& a, const Item& b);
  // Makes room for one more dump noted, pushing out the oldest (in
  // *givenUp; *gaveUp says whether one was).
  void MakeRoom(Item* givenUp, bool* gaveUp);
  void NoteGivenUp(const Item& item);
  static Item ItemOf(const SXMessage& dump);

  std::deque<Item> items_;
  std::deque<Item> givenUp_;
};

}  // namespace Oskend
