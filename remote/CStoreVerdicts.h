#pragma once
// Stores whose outcome the synthesizer has not told: the write of a
// program or combination, or the store of a bank, whose answer never came
// in time or could not be trusted, and that reading the place back right
// after could not settle either (the synthesizer was away, or busy past
// its wait). The link reads each place back once the synthesizer is heard
// again (IRemoteMIDI::ReadBackStore), the image takes what it holds, and
// the verdict is what that is: what the store sent, or something else.
//
// What a store sent is kept until its verdict is known, or it can no
// longer be (the read-back given up or cancelled, the connection ended):
// the image then holds what the synthesizer holds, not the store.
//
// Threads: the main thread's (the model's) only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/IRemoteMIDICallback.h"

namespace Oskend {

class CStoreVerdicts {
 public:
  using DumpPlace = IRemoteMIDICallback::DumpPlace;
  // A place the link reads back: a program (bank, number), a program bank
  // (number -1), a combination (bank 0, number) or all of them (number -1).
  struct Place {
    DumpPlace kind = DumpPlace::kProg;
    int bank = 0, number = 0;
    bool operator==(const Place&) const = default;
  };

  // A store of `sent` at image offset `at` whose outcome is unknown, read
  // back at `places` (together, `sent`'s span). `name`: what it stored, as
  // the editor names it ("program B006", "program bank C", "all
  // performances"). `nameAside`: a program's name was not among what it
  // stored (a write that stored the synthesizer's edit buffer, which the
  // name given to the write never reached). A newer store of the same
  // place replaces an older one's verdict.
  void Note(std::string name, std::size_t at, std::vector<std::uint8_t> sent, std::vector<Place> places,
            bool nameAside = false);
  bool Waits() const { return !stores_.empty(); }
  // A place was read back (`result` >= 0: `image` holds what the
  // synthesizer holds there), or could not be (why). The words that tell
  // the person what became of a store whose places have all been read back
  // now (empty: none, or not yet). A store a place could not be read back
  // for is told as still unknown, and forgotten.
  std::string ReadBack(const Place& place, int result, const std::uint8_t* image, std::size_t imageSize);
  void Clear() { stores_.clear(); }

 private:
  struct Store {
    std::string name;
    std::size_t at = 0;
    std::vector<std::uint8_t> sent;
    std::vector<Place> left;  // still to be read back
    bool nameAside = false;
  };
  static std::string Verdict(const Store& store, const std::uint8_t* image, std::size_t imageSize);

  std::vector<Store> stores_;
};

}  // namespace Oskend
