/*
 * Passes a signal between threads through one flag guarded by the monitor's mutex; without a
 * monitor, waits and resets fail at once and Set does nothing.
 */
#include "platform/XEvent.h"

#include <mutex>

XEvent::~XEvent() { Destroy(); }

bool XEvent::Create() {
  Destroy();
  monitor_ = std::make_unique<os::Monitor>();
  return true;
}

void XEvent::Destroy() { monitor_.reset(); }

bool XEvent::Reset() {
  if (!monitor_) return false;
  os::Monitor::Hold lock(monitor_->mutex());
  signalled_ = false;
  return true;
}

void XEvent::Set() {
  if (!monitor_) return;
  os::Monitor::Hold lock(monitor_->mutex());
  signalled_ = true;
  monitor_->NotifyAll();
}

bool XEvent::Wait(unsigned int ms) {
  return WaitUntil(ms == kInfinite ? os::kNoDeadline : os::DeadlineAfterMs(ms));
}

bool XEvent::WaitUntil(uint64_t deadlineUs) {
  if (!monitor_) return false;
  os::Monitor::Hold lock(monitor_->mutex());
  if (!monitor_->WaitUntil(lock, deadlineUs, [this] { return signalled_; })) return false;
  // Cleared under the same hold that saw it set, so one Set lets one waiter through although
  // NotifyAll wakes them all.
  signalled_ = false;
  return true;
}
