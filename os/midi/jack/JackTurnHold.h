#pragma once
// A hold a test puts on a thread that works in turns (the JACK backend's
// output thread), as a loaded machine holds it up waiting for the
// processor: what the thread finds on the turn after the hold is what a
// turn that comes late finds. Without a hold asked for, a turn costs two
// uncontended locks.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace os::midi {

class JackTurnHold {
 public:
  // The held thread, at the beginning of each turn.
  void Began();
  // The held thread, at the end of a turn, holding no lock of its owner's:
  // when a hold was asked for before this turn began, waits until it is
  // released or the owner stops, at most 30 s (a test that never releases
  // it leaves the thread held no longer; it then goes on as if released).
  void AfterTurn();
  // Any other thread: asks for a hold after the next turn that begins from
  // now on (which sees all that was done before the call). True once the
  // thread waits there; false if it did not within `boundMs` (the hold is
  // then withdrawn).
  bool Hold(unsigned boundMs);
  // Any thread: lets the thread go on (nothing when nothing holds it).
  void Release();
  // The owner, as it stops: no hold from now on.
  void Stop();

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  uint64_t began_ = 0;    // turns begun
  uint64_t askedAt_ = 0;  // turns begun when the hold was asked for
  bool asked_ = false;
  bool held_ = false;
  bool stopped_ = false;
};

}  // namespace os::midi
