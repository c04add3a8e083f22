#pragma once
// Dumps that reach the model on a thread other than its main thread: what
// the synthesizer sent of itself, or an answer an exchange of another
// thread's took. No caller on the main thread waits for them, and the
// image is the main thread's: they are copied here and taken there, in the
// order they came. Push on any thread; Pop on the main thread.
#include <cstdint>
#include <deque>
#include <vector>

#include "model/eBankID.h"
#include "os/Lock.h"

namespace Oskend {

class CHandedDumps {
 public:
  enum class Kind { kCurProg, kProg, kCurCombi, kCombi, kGlobal };
  struct Dump {
    Kind kind = Kind::kGlobal;
    eBankID bank = eBankID_A;
    int number = 0;
    std::vector<std::uint8_t> bytes;
  };

  void Push(Kind kind, eBankID bank, int number, const void* data, unsigned len);
  // The oldest dump not taken yet; false when there is none.
  bool Pop(Dump* out);

 private:
  os::Lock lock_;
  std::deque<Dump> dumps_;
};

}  // namespace Oskend
