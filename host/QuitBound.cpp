#include "host/QuitBound.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <thread>
#include <utility>

#include "os/Monitor.h"
#include "os/Thread.h"

// Shared by the main thread and the watching thread, which outlives the
// object when the process ends first.
struct QuitBound::Watch {
  explicit Watch(Hooks h) : hooks(std::move(h)) {}
  Hooks hooks;
  os::Monitor monitor{os::Monitor::kRealTime};
  // Guarded by monitor.
  bool begun = false;
  uint64_t beganUs = 0;  // the real clock's, at Begin
  bool stopping = false;
  bool display = true;
  std::string step;

  // The watching thread.
  void Run() {
    // How often it looks at what the main thread waits on.
    constexpr uint64_t kLookUs = 20000;
    os::Monitor::Hold hold(monitor.mutex());
    // From the quit's start, not the thread's: a loaded machine may start
    // it late.
    const uint64_t end = beganUs + kQuitMs * 1000ull;
    std::string seenOn;
    uint64_t seenSinceUs = 0;
    bool cut = false;
    for (;;) {
      const uint64_t next = std::min(end, monitor.Now() + kLookUs);
      // Until the next look or the bound; a test's bound may be ended.
      if (monitor.WaitUntil(hold, next, [this] { return stopping; })) return;
      const uint64_t now = monitor.Now();
      if (now >= end) break;
      if (!display || cut || !hooks.waitingOn) continue;
      const std::string on = hooks.waitingOn();
      if (on.empty() || on != seenOn) {
        seenOn = on;
        seenSinceUs = now;
        continue;
      }
      if (now - seenSinceUs < kDisplayWaitMs * 1000ull) continue;
      cut = true;
      if (hooks.cutDisplay && hooks.cutDisplay() > 0 && hooks.tell) {
        char line[512];
        std::snprintf(line, sizeof line,
                      "%s did not answer within %u ms while the program quit: the program's windows were left "
                      "to it, and the quit went on without them",
                      on.c_str(), kDisplayWaitMs);
        std::string told = line;
        told[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(told[0])));
        hooks.tell(told);
      }
    }
    const std::string on = display && hooks.waitingOn ? hooks.waitingOn() : std::string();
    char line[768];
    std::snprintf(line, sizeof line,
                  "Quitting did not end within %.1f s: the program ended while it was %s%s; what came after "
                  "that was not done",
                  kQuitMs / 1000.0, step.empty() ? "quitting" : step.c_str(),
                  on.empty() ? "" : (" (waiting for " + on + " to answer)").c_str());
    if (hooks.tell) hooks.tell(line);
    if (hooks.end) hooks.end();
  }
};

QuitBound::QuitBound(Hooks hooks) : watch_(std::make_shared<Watch>(std::move(hooks))) {}

QuitBound::~QuitBound() {
  const os::Monitor::Hold hold(watch_->monitor.mutex());
  watch_->stopping = true;
  watch_->monitor.NotifyAll();
}

void QuitBound::Begin() {
  {
    const os::Monitor::Hold hold(watch_->monitor.mutex());
    if (watch_->begun) return;
    watch_->begun = true;
    watch_->beganUs = watch_->monitor.Now();
  }
  // Detached: it ends the process, or ends with it (or with the object,
  // in a test).
  std::thread([watch = watch_] {
    os::Thread::NameCurrent(kThreadName);
    watch->Run();
  }).detach();
}

void QuitBound::Step(const std::string& what) {
  const os::Monitor::Hold hold(watch_->monitor.mutex());
  watch_->step = what;
}

void QuitBound::StopWatchingDisplay() {
  const os::Monitor::Hold hold(watch_->monitor.mutex());
  watch_->display = false;
}
