#include "os/midi/jack/JackTurnHold.h"

#include <chrono>

namespace os::midi {

void JackTurnHold::Began() {
  std::lock_guard<std::mutex> g(lock_);
  ++began_;
}

void JackTurnHold::AfterTurn() {
  std::unique_lock<std::mutex> g(lock_);
  if (!asked_ || stopped_ || began_ <= askedAt_) return;
  held_ = true;
  changed_.notify_all();
  // Waits for the test's release or the owner's stop, at most 30 s; then
  // the thread goes on as if released.
  changed_.wait_for(g, std::chrono::seconds(30), [this] { return !asked_ || stopped_; });
  asked_ = false;
  held_ = false;
  changed_.notify_all();
}

bool JackTurnHold::Hold(unsigned boundMs) {
  std::unique_lock<std::mutex> g(lock_);
  if (stopped_) return false;
  asked_ = true;
  askedAt_ = began_;
  // Waits for the thread to end a turn and stop there, at most boundMs;
  // past that the hold is withdrawn and the caller told.
  if (changed_.wait_for(g, std::chrono::milliseconds(boundMs), [this] { return held_ || stopped_; }) && held_)
    return true;
  asked_ = false;
  return false;
}

void JackTurnHold::Release() {
  std::lock_guard<std::mutex> g(lock_);
  asked_ = false;
  changed_.notify_all();
}

void JackTurnHold::Stop() {
  std::lock_guard<std::mutex> g(lock_);
  stopped_ = true;
  changed_.notify_all();
}

}  // namespace os::midi
