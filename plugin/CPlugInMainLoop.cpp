#include "plugin/CPlugInMainLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "os/Bundle.h"
#include "os/Monitor.h"
#include "os/WakeSignal.h"
#include "os/window/X11Connection.h"

namespace {

// A waiting thread and the thread it waits for share the signal; it lives
// as long as either needs it, so the last signal never touches a
// semaphore or condition that the woken waiter has already destroyed.
using Handshake = std::shared_ptr<os::WakeSignal>;

// One call waiting for its turn on the main thread; the timers that try
// it again hold it. Whatever happens on the main thread, the caller is let
// go: a call that throws hands the exception over instead of leaving the
// caller waiting (and the loop is not ended by it). A caller that waits
// only so long may leave first: the call still runs, and `afterLeft` runs
// after it, on the main thread, in place of the caller.
struct Attempt : std::enable_shared_from_this<Attempt> {
  enum class State { kWaiting, kDone, kLeft };
  os::MainLoop* loop;
  std::function<bool()> ready;
  std::function<void()> fn;
  std::function<void()> afterLeft;
  os::Monitor monitor;
  State state = State::kWaiting;  // guarded by monitor
  std::exception_ptr failure;     // the caller's once state is kDone

  void Run() {
    std::exception_ptr thrown;
    try {
      if (ready && !ready()) {
        auto self = shared_from_this();
        loop->AddTimer(10, 0, [self] { self->Run(); });
        return;
      }
      fn();
    } catch (...) {
      thrown = std::current_exception();
    }
    {
      const os::Monitor::Hold hold(monitor.mutex());
      if (state == State::kWaiting) {
        failure = std::move(thrown);
        state = State::kDone;
        monitor.NotifyAll();
        return;
      }
    }
    // The caller has gone (what fn threw has nobody to go to).
    if (afterLeft) afterLeft();
  }
};

// A call the caller waits for only so long: whichever of the main thread
// (taking it) and the caller (giving up) comes first decides.
struct TimedCall {
  enum class State { kWaiting, kRunning, kDone, kDropped };
  os::Monitor monitor;
  State state = State::kWaiting;
  std::function<void()> fn;
  std::exception_ptr failure;

  void Run() {
    {
      const os::Monitor::Hold hold(monitor.mutex());
      if (state == State::kDropped) return;
      state = State::kRunning;
    }
    std::exception_ptr thrown;
    try {
      fn();
    } catch (...) {
      thrown = std::current_exception();
    }
    const os::Monitor::Hold hold(monitor.mutex());
    failure = std::move(thrown);
    state = State::kDone;
    monitor.NotifyAll();
  }
};

}  // namespace

struct CPlugInMainLoop::Ending {
  bool ended = false;  // guarded by LetGoCount().monitor
  bool letGo = false;  // guarded by LetGoCount().monitor
  // The thread's loop while it lives, and whether the process's end has
  // halted it (then the loop is never destroyed); guarded by
  // LetGoCount().monitor.
  os::MainLoop* loop = nullptr;
  bool halted = false;
};

namespace {

// The loops of the plug-in's own whose thread was let go to end by itself
// and has not ended. Never destroyed, and of the real clock: such a thread
// may count itself out while the process exits, under any clock.
struct LetGoLoops {
  os::Monitor monitor{os::Monitor::kRealTime};
  int count = 0;  // guarded by monitor
  std::vector<std::shared_ptr<CPlugInMainLoop::Ending>> endings;  // guarded by monitor
  bool atExit = false;  // guarded by monitor: HaltAtExit is registered
};

LetGoLoops& LetGoCount() {
  static auto* loops = new LetGoLoops;
  return *loops;
}

// The process ends (exit, or the return from main) while a thread let go
// still closes its instance: the process's objects go next (the program's,
// the libraries' and the plug-in's own), which that thread may use. It is
// halted first: it stops at the end of the step it is in, or where it
// waits for something outside, holding nothing, and runs nothing more;
// what it left undone is named. A step of its own ends within
// CPlugInMainLoop::kExitHaltMs, as the close asked it to end soon. One
// that waits for a display server is let go from that wait by cutting the
// connection (it would otherwise go on inside the display's library as
// soon as the server answers). A thread that has not stopped by then would
// run among objects being destroyed (the host ended by a fault of the
// plug-in's): the process then ends at once, with the status it was ending
// with and its output written, the rest of its end left undone, and says
// so.
void HaltAtExit(int status, void*) {
  std::vector<os::MainLoop*> halted;
  {
    LetGoLoops& loops = LetGoCount();
    const os::Monitor::Hold hold(loops.monitor.mutex());
    for (const auto& ending : loops.endings)
      if (!ending->ended && ending->loop) {
        ending->halted = true;
        ending->loop->Halt();
        halted.push_back(ending->loop);
      }
  }
  if (halted.empty()) return;
  // One bound for all of them.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(CPlugInMainLoop::kExitHaltMs);
  const auto left = [&] {
    const auto now = std::chrono::steady_clock::now();
    return now >= deadline
               ? 0u
               : static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
  };
  // (Halted, a loop is never destroyed: no lock is needed to use it.)
  std::vector<std::string> held;
  for (os::MainLoop* loop : halted) {
    loop->AwaitHalted(left());
    held.push_back(loop->WaitingOn());
  }
  if (std::any_of(held.begin(), held.end(), [](const std::string& on) { return !on.empty(); }))
    os::X11Connection::CutAll();
  bool running = false;
  for (size_t i = 0; i < halted.size(); ++i) {
    const bool stopped = halted[i]->AwaitStopped(left());
    running = running || !stopped;
    const std::string after = " after " + std::to_string(CPlugInMainLoop::kExitHaltMs) + " ms";
    const std::string state = !held[i].empty() ? (stopped ? "was stopped while it waited for " + held[i] + " to answer"
                                                          : "still waited for " + held[i] + " to answer" + after)
                              : stopped        ? "was stopped between two of its steps"
                                               : "was still in a step of its own" + after;
    std::fprintf(stderr,
                 "vesk: the process ended before the plug-in finished closing: its thread %s, so what was left of "
                 "its close (closing its MIDI ports) may not have been done\n",
                 state.c_str());
  }
  if (running) {
    std::fputs("vesk: the process ends at once, leaving the rest of its end undone (the clean-up of its objects "
               "and libraries), which the plug-in's thread that still runs could have made fail\n",
               stderr);
    std::fflush(nullptr);
    std::_Exit(status);
  }
  std::fflush(stderr);
}

}  // namespace

CPlugInMainLoop::CPlugInMainLoop(ModalNotice notice) {
  loop_ = os::MainLoop::Current();
  if (loop_) return;
  Handshake ready = std::make_shared<os::WakeSignal>();
  ending_ = std::make_shared<Ending>();
  thread_ = std::make_unique<os::Thread>();
  const bool started = thread_->Start([this, ready, notice, ending = ending_] {
    os::Thread::NameCurrent(kThreadName);
    {
      os::MainLoop loop;
      loop_ = &loop;
      {
        const os::Monitor::Hold hold(LetGoCount().monitor.mutex());
        ending->loop = &loop;
      }
      const int listener = notice ? os::Window::AddModalListener(notice) : 0;
      ready->Signal();
      loop.Run();
      if (listener) os::Window::RemoveModalListener(listener);
      bool halted;
      {
        const os::Monitor::Hold hold(LetGoCount().monitor.mutex());
        halted = ending->halted;
        if (!halted) ending->loop = nullptr;
      }
      // The process ends: its objects are going, and so may the loop's.
      if (halted) loop.StopForGood();
      // Whatever is still posted is dropped with the loop.
    }
    // The loop is gone: a loop made from now on is a loop of its own.
    LetGoLoops& loops = LetGoCount();
    const os::Monitor::Hold hold(loops.monitor.mutex());
    ending->ended = true;
    if (ending->letGo) {
      --loops.count;
      loops.monitor.NotifyAll();
    }
  });
  if (!started) {
    thread_.reset();
    return;
  }
  // Until the thread has made its loop: as long as a thread takes to
  // start; one that started always gets there.
  ready->Wait();
}

CPlugInMainLoop::~CPlugInMainLoop() {
  if (!thread_) return;
  // On its own thread (the instance was left to it), the thread was let go
  // already: it ends once its loop has (Join detaches it).
  loop_->Quit();
  // The loop ends after the item it is in: shutdown has run on it before,
  // so nothing of the plug-in's runs there any more.
  thread_->Join();
  loop_ = nullptr;
}

void CPlugInMainLoop::Call(const std::function<void()>& fn) { CallWhen(nullptr, fn); }

void CPlugInMainLoop::CallWhen(const std::function<bool()>& ready, const std::function<void()>& fn) {
  // Until fn has run: no bound of its own (the loop's items before it, the
  // ready() retries, fn itself). Callers say what bounds theirs.
  CallWhenWithin(ready, fn, kNoBound, nullptr, nullptr);
}

bool CPlugInMainLoop::CallWhenWithin(const std::function<bool()>& ready, const std::function<void()>& fn,
                                     unsigned ms, std::function<void()> afterLeft,
                                     const std::function<void()>& leaving, const std::function<bool()>& nudge,
                                     unsigned nudgeMs) {
  if (!loop_ || loop_->IsMainThread()) {
    fn();
    return true;
  }
  auto attempt = std::make_shared<Attempt>();
  attempt->loop = loop_;
  attempt->ready = ready;
  attempt->fn = fn;
  attempt->afterLeft = std::move(afterLeft);
  loop_->Post([attempt] { attempt->Run(); });
  std::exception_ptr failure;
  {
    os::Monitor::Hold hold(attempt->monitor.mutex());
    using State = Attempt::State;
    const auto ran = [&] { return attempt->state == State::kDone; };
    // At most ms (kNoBound: until fn has run); a caller that leaves hands
    // what follows fn to afterLeft.
    if (ms == kNoBound) {
      attempt->monitor.Wait(hold, ran);
    } else if (nudge && nudgeMs > 0) {
      // Nudged after each nudgeMs that fn has not run: the main thread may
      // come to what a nudge ends (a wait for the display server) only
      // later in the bound.
      while (ms > nudgeMs && !attempt->monitor.WaitFor(hold, nudgeMs, ran)) {
        ms -= nudgeMs;
        hold.unlock();
        const bool waitOn = nudge();
        hold.lock();
        if (!waitOn) ms = 0;
      }
    }
    if (ms != kNoBound && !attempt->monitor.WaitFor(hold, ms, ran)) {
      // Held, the main thread cannot get past fn to afterLeft meanwhile.
      if (leaving) leaving();
      attempt->state = State::kLeft;
      return false;
    }
    failure = std::move(attempt->failure);
  }
  if (failure) std::rethrow_exception(failure);
  return true;
}

bool CPlugInMainLoop::EndWithin(unsigned ms) {
  if (!thread_ || thread_->IsCurrent()) return true;
  loop_->Quit();
  // The loop ends after the item it is in; a thread that is not done
  // within ms goes on by itself with nothing of the caller's (its loop is
  // its own).
  const bool ended = thread_->JoinWithin(ms);
  if (!ended) LetGo();
  thread_.reset();
  loop_ = nullptr;
  return ended;
}

void CPlugInMainLoop::LetGo() {
  if (!ending_) return;
  {
    LetGoLoops& loops = LetGoCount();
    const os::Monitor::Hold hold(loops.monitor.mutex());
    if (!ending_->ended && !ending_->letGo) {
      ending_->letGo = true;
      ++loops.count;
      std::erase_if(loops.endings, [](const auto& e) { return e->ended; });
      loops.endings.push_back(ending_);
    }
  }
  // The host may unload the shared object once its call returns; the code
  // the thread runs (to its very end, after it counted itself out) stays,
  // and so does the handler of the process's end below (a program that
  // links the plug-in never unloads it).
  os::Bundle::KeepOwnImageLoaded();
  LetGoLoops& loops = LetGoCount();
  const os::Monitor::Hold hold(loops.monitor.mutex());
  // Registered after the objects made so far, so it runs before they go.
  if (!loops.atExit) loops.atExit = ::on_exit(&HaltAtExit, nullptr) == 0;
}

bool CPlugInMainLoop::AwaitLoopsLetGo(unsigned ms) {
  LetGoLoops& loops = LetGoCount();
  os::Monitor::Hold hold(loops.monitor.mutex());
  // At most ms; the caller says what it does without.
  return loops.monitor.WaitFor(hold, ms, [&] { return loops.count == 0; });
}

bool CPlugInMainLoop::CallWithin(const std::function<void()>& fn, unsigned ms) {
  if (!loop_ || loop_->IsMainThread()) {
    fn();
    return true;
  }
  auto call = std::make_shared<TimedCall>();
  call->fn = fn;
  loop_->Post([call] { call->Run(); });
  std::exception_ptr failure;
  {
    os::Monitor::Hold hold(call->monitor.mutex());
    using State = TimedCall::State;
    if (!call->monitor.WaitFor(hold, ms, [&] { return call->state != State::kWaiting; })) {
      call->state = State::kDropped;
      return false;
    }
    // Begun, fn runs to its end: callers give fns that wait for nothing.
    call->monitor.Wait(hold, [&] { return call->state == State::kDone; });
    failure = std::move(call->failure);
  }
  if (failure) std::rethrow_exception(failure);
  return true;
}
