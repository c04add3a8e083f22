#pragma once
// Holds an instance's loop thread (one of the plug-in's own) from
// construction until Release or the end of the scope: a port scan, a
// handshake or a long redraw as a host's thread meets them. For the tests
// and benchmarks, on a thread other than the loop thread.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "plugin/CPlugInMainLoop.h"
#include "plugin/QuorelVst.h"

namespace vesk::test {

class LoopHeld {
 public:
  // `first` runs on the loop thread in the item that holds it, before the
  // hold: an edit of an item the loop thread has not finished.
  explicit LoopHeld(QuorelVst& plugin, std::function<void()> first = {}) {
    plugin.GetMainLoop()->Loop()->Post([this, first = std::move(first)] {
      if (first) first();
      std::unique_lock<std::mutex> lock(mutex_);
      held_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
      left_ = true;
      changed_.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return held_; });
  }
  // The loop thread may still be on its way out of the wait above: the
  // object outlives that.
  ~LoopHeld() {
    Release();
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return left_; });
  }
  // Whether it was still held; lets it go.
  bool Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool was = !released_;
    released_ = true;
    changed_.notify_all();
    return was;
  }
  // Lets it go after `ms` at the latest, unless Release came before.
  void ReleaseAfter(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return released_; });
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false, released_ = false, left_ = false;
};

}  // namespace vesk::test
