/*
 * Runs the main thread's work one item at a time: posted functions in order, and timers when the
 * queue is empty. Run, RunModal, RunPending, RunFor and RunUntil are loops around Step that differ
 * in when they stop, and they may nest. Other threads reach the queue, the modal stack and the
 * quit flags through one monitor, while the timers have no lock and belong to the main thread. A
 * halt has its own monitor: once it is asked for, the main thread parks for good at its next
 * check.
 */
#include "os/MainLoop.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "os/Clock.h"
#include "os/Monitor.h"

namespace os {

namespace {
std::atomic<MainLoop*> g_current{nullptr};
std::atomic<bool (*)()> g_pressWaiting{nullptr};
}

struct MainLoop::Impl {
  struct Posted {
    Fn fn;
    const void* tag;
  };
  struct Timer {
    uint64_t due;
    // Kept after the first firing so that NoteUserActivity can start an idle timer's delay again.
    uint64_t firstUs;
    uint64_t intervalUs;
    // Shared so that a callback may remove its own timer without destroying the function that is
    // running.
    std::shared_ptr<Fn> fn;
    bool idle;
  };
  struct Modal {
    const void* token;
    // Only a mark: the entry stays on the stack until its own RunModal sees it and takes it off.
    bool quit;
  };

  Monitor monitor;
  std::deque<Posted> queue;  // guarded by monitor
  std::vector<Modal> modals;  // guarded by monitor
  bool quit = false;          // guarded by monitor
  std::map<TimerId, Timer> timers;  // main thread only
  // Starts at 1 because FireDueTimer uses 0 for no timer found.
  TimerId nextTimer = 1;
  std::thread::id mainThread;
  // Main thread only; shared so that an item that replaces it cannot pull
  // it from under the call that runs it.
  std::shared_ptr<Fn> afterEachItem;
  bool gesture = false;  // main thread only
  uint64_t gestureSeenUs = 0;  // main thread only
  std::string waitingOn;  // guarded by monitor; written on the main thread
  // Halt: asked once, never taken back; the rest guarded by
  // haltMonitor (of the real clock: the process's end is no simulation's).
  std::atomic<bool> haltAsked{false};
  Monitor haltMonitor{Monitor::kRealTime};
  bool halted = false;
  int outsideWaits = 0;  // the main thread's Waitings now

  // Main thread, holding no lock: the end of the thread's work.
  void StopForGood() {
    Monitor::Hold hold(haltMonitor.mutex());
    halted = true;
    haltMonitor.NotifyAll();
    // Until the process ends: nothing ever wakes it.
    haltMonitor.Wait(hold, [] { return false; });
  }

  uint64_t NextTimerDue() const {
    uint64_t due = kNoDeadline;
    for (const auto& [id, t] : timers)
      if (t.due < due) due = t.due;
    return due;
  }

  // Runs one posted event, or else the earliest due timer. Waits for one
  // until `deadline` or until stop() holds. Returns whether it ran anything.
  bool Step(uint64_t deadline, const std::function<bool()>& stop) {
    Monitor::Hold lock(monitor.mutex());
    const uint64_t timerDue = NextTimerDue();
    // The sooner of the two ends the wait: a timer due at 3000 wakes a Step whose deadline is
    // 5000.
    const uint64_t until = timerDue < deadline ? timerDue : deadline;
    // The stop test runs with the monitor held, so it may read the quit flags but must not take
    // the monitor itself.
    monitor.WaitUntil(lock, until, [&] { return !queue.empty() || stop() || haltAsked; });
    if (haltAsked) {
      // StopForGood does not return, so a monitor still held here would block every other thread
      // that posts or asks.
      lock.unlock();
      StopForGood();
    }
    if (!queue.empty()) {
      Posted p = std::move(queue.front());
      queue.pop_front();
      // The item runs without the monitor, so it can post, quit a modal or start a nested loop.
      lock.unlock();
      p.fn();
      AfterItem();
      return true;
    }
    lock.unlock();
    if (!FireDueTimer()) return false;
    AfterItem();
    return true;
  }

  void AfterItem() {
    if (haltAsked) StopForGood();
    if (std::shared_ptr<Fn> after = afterEachItem) (*after)();
  }

  // Main thread: an outside wait begins (+1) or ends (-1).
  void NoteOutside(int step) {
    // Checked as an outside wait begins and again as it ends, so a thread coming back after a halt
    // was asked parks instead of going on.
    if (haltAsked) StopForGood();
    Monitor::Hold hold(haltMonitor.mutex());
    outsideWaits += step;
  }

  bool FireDueTimer() {
    const uint64_t now = NowUs();
    TimerId which = 0;
    uint64_t best = kNoDeadline;
    for (const auto& [id, t] : timers)
      if (t.due <= now && t.due < best) {
        best = t.due;
        which = id;
      }
    if (which == 0) return false;
    Timer& t = timers[which];
    std::shared_ptr<Fn> fn = t.fn;
    if (t.intervalUs == 0) {
      timers.erase(which);
    } else {
      t.due += t.intervalUs;
      // The rhythm holds unless a whole period was missed. Due 1000 with interval 100 gives 1100
      // when now is 1050, but 1450 when now is 1350.
      if (t.due <= now) t.due = now + t.intervalUs;  // missed periods are skipped
    }
    (*fn)();
    return true;
  }

  // The caller holds the monitor. The search starts at the innermost entry, so a token used by two
  // nested modals means the inner one; a token not found counts as quit, which lets its loop end.
  bool ModalQuit(const void* token) {
    for (auto it = modals.rbegin(); it != modals.rend(); ++it)
      if (it->token == token) return it->quit;
    return true;
  }
};

MainLoop::MainLoop() : impl_(std::make_unique<Impl>()) {
  impl_->mainThread = std::this_thread::get_id();
  MainLoop* expected = nullptr;
  if (!g_current.compare_exchange_strong(expected, this)) {
    std::fprintf(stderr, "MainLoop: a main loop exists already\n");
    std::abort();
  }
}

MainLoop::~MainLoop() {
  g_current.store(nullptr);
}

MainLoop* MainLoop::Current() { return g_current.load(); }

MainLoop::Waiting::Waiting(std::string what) {
  MainLoop* loop = Current();
  // Off the main thread, or without a loop, loop_ stays null and the destructor does nothing.
  if (!loop || !loop->IsMainThread()) return;
  loop_ = loop;
  loop->impl_->NoteOutside(+1);
  Monitor::Hold lock(loop->impl_->monitor.mutex());
  // The earlier text is kept so that nested waits put back the outer one's description as they
  // end.
  before_ = std::exchange(loop->impl_->waitingOn, std::move(what));
}

MainLoop::Waiting::~Waiting() {
  if (!loop_) return;
  {
    Monitor::Hold lock(loop_->impl_->monitor.mutex());
    // Put back before NoteOutside, which may park this thread and not return.
    loop_->impl_->waitingOn = std::move(before_);
  }
  loop_->impl_->NoteOutside(-1);
}

std::string MainLoop::WaitingOn() const {
  Monitor::Hold lock(impl_->monitor.mutex());
  return impl_->waitingOn;
}

void MainLoop::Halt() {
  // Set before the monitor is taken: a main thread about to wait either sees the flag in its test
  // or is already waiting when the notification comes.
  impl_->haltAsked = true;
  // A main thread that waits for work wakes to stop.
  Monitor::Hold lock(impl_->monitor.mutex());
  impl_->monitor.NotifyAll();
}

// A main thread inside an outside wait also satisfies this, since it parks when that wait ends.
// AwaitStopped asks for more: the thread must really have parked.
bool MainLoop::AwaitHalted(unsigned ms) {
  Monitor::Hold hold(impl_->haltMonitor.mutex());
  // At most ms; a thread still busy then is past the caller's help.
  return impl_->haltMonitor.WaitFor(hold, ms, [this] { return impl_->halted || impl_->outsideWaits > 0; });
}

bool MainLoop::AwaitStopped(unsigned ms) {
  Monitor::Hold hold(impl_->haltMonitor.mutex());
  // At most ms, as AwaitHalted.
  return impl_->haltMonitor.WaitFor(hold, ms, [this] { return impl_->halted; });
}

void MainLoop::StopForGood() { impl_->StopForGood(); }

bool MainLoop::IsMainThread() const {
  return std::this_thread::get_id() == impl_->mainThread;
}

void MainLoop::Post(Fn fn, const void* tag) {
  Monitor::Hold lock(impl_->monitor.mutex());
  impl_->queue.push_back({std::move(fn), tag});
  impl_->monitor.NotifyAll();
}

size_t MainLoop::RemovePosted(const void* tag) {
  std::deque<Impl::Posted> removed;  // destroyed outside the lock
  Monitor::Hold lock(impl_->monitor.mutex());
  size_t n = 0;
  for (auto it = impl_->queue.begin(); it != impl_->queue.end();) {
    if (it->tag == tag) {
      removed.push_back(std::move(*it));
      it = impl_->queue.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  lock.unlock();
  return n;
}

size_t MainLoop::PendingCount() const {
  Monitor::Hold lock(impl_->monitor.mutex());
  return impl_->queue.size();
}

MainLoop::TimerId MainLoop::AddTimer(uint64_t firstDelayMs, uint64_t intervalMs, Fn fn,
                                     bool idle) {
  const TimerId id = impl_->nextTimer++;
  Impl::Timer t;
  t.firstUs = firstDelayMs * 1000;
  t.intervalUs = intervalMs * 1000;
  t.due = NowUs() + t.firstUs;
  t.fn = std::make_shared<Fn>(std::move(fn));
  t.idle = idle;
  impl_->timers.emplace(id, std::move(t));
  return id;
}

bool MainLoop::RemoveTimer(TimerId id) { return impl_->timers.erase(id) > 0; }

void MainLoop::SetAfterEachItem(Fn fn) {
  impl_->afterEachItem = fn ? std::make_shared<Fn>(std::move(fn)) : nullptr;
}

void MainLoop::NoteUserActivity() {
  const uint64_t now = NowUs();
  // An idle timer with a first delay of 5000 ms thus comes due 5 seconds after the latest
  // activity.
  for (auto& [id, t] : impl_->timers)
    if (t.idle) t.due = now + t.firstUs;
}

void MainLoop::SetGestureGoingOn(bool on) {
  // The end of a gesture is stamped too, but switching off what is already off leaves the time
  // alone.
  if (on || impl_->gesture) impl_->gestureSeenUs = NowUs();
  impl_->gesture = on;
}

uint64_t MainLoop::LastGestureUs() const { return impl_->gestureSeenUs; }
bool MainLoop::GestureGoingOn() const {
  if (impl_->gesture) return true;
  bool (*probe)() = g_pressWaiting.load();
  return probe && probe();
}

void MainLoop::SetPressWaitingProbe(bool (*probe)()) { g_pressWaiting.store(probe); }

void MainLoop::RunModal(const void* token) {
  {
    Monitor::Hold lock(impl_->monitor.mutex());
    impl_->modals.push_back({token, false});
  }
  auto done = [this, token] { return impl_->ModalQuit(token); };
  for (;;) {
    {
      Monitor::Hold lock(impl_->monitor.mutex());
      if (done()) break;
    }
    impl_->Step(kNoDeadline, done);
  }
  Monitor::Hold lock(impl_->monitor.mutex());
  for (auto it = impl_->modals.rbegin(); it != impl_->modals.rend(); ++it)
    if (it->token == token) {
      // A reverse iterator's base lies one element further on, so the next one's base is the
      // element found.
      impl_->modals.erase(std::next(it).base());
      break;
    }
}

void MainLoop::QuitModal(const void* token) {
  Monitor::Hold lock(impl_->monitor.mutex());
  for (auto it = impl_->modals.rbegin(); it != impl_->modals.rend(); ++it)
    if (it->token == token) {
      // An outer modal marked here returns only after the modals nested inside it have returned.
      it->quit = true;
      break;
    }
  impl_->monitor.NotifyAll();
}

void MainLoop::EndModalsFrom(int depth) {
  Monitor::Hold lock(impl_->monitor.mutex());
  // The depth is how many outer modals stay: with three running and depth 1, entries 1 and 2 end.
  // A negative depth ends them all.
  for (size_t i = depth < 0 ? 0 : static_cast<size_t>(depth); i < impl_->modals.size(); ++i)
    impl_->modals[i].quit = true;
  impl_->monitor.NotifyAll();
}

bool MainLoop::IsModalRunning(const void* token) const {
  Monitor::Hold lock(impl_->monitor.mutex());
  for (const auto& m : impl_->modals)
    if (m.token == token) return true;
  return false;
}

int MainLoop::ModalDepth() const {
  Monitor::Hold lock(impl_->monitor.mutex());
  return static_cast<int>(impl_->modals.size());
}

void MainLoop::Run() {
  auto done = [this] { return impl_->quit; };
  for (;;) {
    {
      Monitor::Hold lock(impl_->monitor.mutex());
      if (impl_->quit) {
        // Cleared so that Run can be called again. A Quit that came before Run makes that Run
        // return before it handles an item.
        impl_->quit = false;
        return;
      }
    }
    impl_->Step(kNoDeadline, done);
  }
}

void MainLoop::Quit() {
  Monitor::Hold lock(impl_->monitor.mutex());
  impl_->quit = true;
  impl_->monitor.NotifyAll();
}

size_t MainLoop::RunPending() {
  size_t n = 0;
  // Deadline 0 has already passed, so Step takes what is ready without waiting. Items posted by
  // the items it runs are run as well.
  const auto never = [] { return false; };
  while (impl_->Step(0, never)) ++n;
  return n;
}

void MainLoop::RunFor(uint64_t ms) {
  const uint64_t end = DeadlineAfterMs(ms);
  const auto never = [] { return false; };
  for (;;) {
    RunPending();
    if (NowUs() >= end) return;
    impl_->Step(end, never);
  }
}

bool MainLoop::RunUntil(const std::function<bool()>& done, uint64_t timeoutMs) {
  const uint64_t end = DeadlineAfterMs(timeoutMs);
  const auto never = [] { return false; };
  for (;;) {
    // Tested before the time, so a condition that holds at the deadline still succeeds. It is not
    // tested while Step waits, so another thread that makes it true should also post something to
    // have it noticed early.
    if (done()) return true;
    if (NowUs() >= end) return false;
    impl_->Step(end, never);
  }
}

void MainLoop::CallAndWait(const Fn& fn) {
  // Posting from the main thread and then waiting would block the one thread that can run the
  // item.
  if (IsMainThread()) {
    fn();
    return;
  }
  struct Done {
    Monitor monitor;
    bool done = false;
  };
  // Shared with the posted item because the waiting caller may return while the main thread is
  // still inside the notification. The function itself can go by reference, since the caller stays
  // until it has run.
  auto d = std::make_shared<Done>();
  Post([d, &fn] {
    fn();
    Monitor::Hold lock(d->monitor.mutex());
    d->done = true;
    d->monitor.NotifyAll();
  });
  Monitor::Hold lock(d->monitor.mutex());
  d->monitor.Wait(lock, [&] { return d->done; });
}

}  // namespace os
