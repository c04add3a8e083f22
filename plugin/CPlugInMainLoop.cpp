#include "plugin/CPlugInMainLoop.h"

#include <exception>
#include <memory>
#include <utility>

#include "os/Monitor.h"
#include "os/WakeSignal.h"

namespace {

// A waiting thread and the thread it waits for share the signal; it lives
// as long as either needs it, so the last signal never touches a
// semaphore or condition that the woken waiter has already destroyed.
using Handshake = std::shared_ptr<os::WakeSignal>;

// One call waiting for its turn on the main thread; the timers that try
// it again hold it. Whatever happens on the main thread, the caller is let
// go: a call that throws hands the exception over instead of leaving the
// caller waiting (and the loop is not ended by it).
struct Attempt : std::enable_shared_from_this<Attempt> {
  os::MainLoop* loop;
  std::function<bool()> ready;
  std::function<void()> fn;
  Handshake done;
  std::exception_ptr failure;

  void Run() {
    try {
      if (ready && !ready()) {
        auto self = shared_from_this();
        loop->AddTimer(10, 0, [self] { self->Run(); });
        return;
      }
      fn();
    } catch (...) {
      failure = std::current_exception();
    }
    // Only once the handler has ended: from here on the caller alone holds
    // the exception, and the race checker, which cannot see the count
    // inside an exception, sees nothing shared.
    done->Signal();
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

CPlugInMainLoop::CPlugInMainLoop(ModalNotice notice) {
  loop_ = os::MainLoop::Current();
  if (loop_) return;
  Handshake ready = std::make_shared<os::WakeSignal>();
  thread_ = std::make_unique<os::Thread>();
  const bool started = thread_->Start([this, ready, notice] {
    os::Thread::NameCurrent(kThreadName);
    os::MainLoop loop;
    loop_ = &loop;
    const int listener = notice ? os::Window::AddModalListener(notice) : 0;
    ready->Signal();
    loop.Run();
    if (listener) os::Window::RemoveModalListener(listener);
    // Whatever is still posted is dropped with the loop.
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
  loop_->Quit();
  // The loop ends after the item it is in: shutdown has run on it before,
  // so nothing of the plug-in's runs there any more.
  thread_->Join();
  loop_ = nullptr;
}

void CPlugInMainLoop::Call(const std::function<void()>& fn) { CallWhen(nullptr, fn); }

void CPlugInMainLoop::CallWhen(const std::function<bool()>& ready, const std::function<void()>& fn) {
  if (!loop_ || loop_->IsMainThread()) {
    fn();
    return;
  }
  auto attempt = std::make_shared<Attempt>();
  attempt->loop = loop_;
  attempt->ready = ready;
  attempt->fn = fn;
  attempt->done = std::make_shared<os::WakeSignal>();
  Handshake done = attempt->done;
  loop_->Post([attempt] { attempt->Run(); });
  // Until fn has run: no bound of its own (the loop's items before it, the
  // ready() retries, fn itself). Callers say what bounds theirs.
  done->Wait();
  // The signal comes after the last write of the main thread's. The
  // exception is taken out, as the main thread drops its hold on the
  // attempt whenever it gets to it.
  std::exception_ptr failure = std::move(attempt->failure);
  attempt.reset();
  if (failure) std::rethrow_exception(failure);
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
