#include "os/midi/jack/JackActivation.h"

#include <jack/thread.h>
#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace os::midi {

namespace {

// The library's thread ends at once when cancelled, as soon as it runs; a
// machine that does not run it for this long is not waited for any more.
constexpr time_t kThreadEndSeconds = 10;
constexpr std::chrono::seconds kHoldBound{30};

std::atomic<bool> holdArmed{false};
std::atomic<bool> holdReleased{true};

// A thread libjack creates while a hold is armed: as a thread the machine
// does not run yet, it waits, unable to be cancelled, for the activation
// that created it to have returned (at most kHoldBound, then it goes on as
// if the machine had run it late), and takes a cancel only in libjack's
// code. Kept out of the address checker: a cancelled thread leaves the
// marks of every checked frame below the cancel on its stack, which the
// checker then takes for its own faults when the thread ends.
struct HeldStart {
  void* (*routine)(void*);
  void* arg;
};

__attribute__((no_sanitize("address"))) void* HeldStartRoutine(void* p) {
  const HeldStart start = *static_cast<HeldStart*>(p);
  delete static_cast<HeldStart*>(p);
  int cancelState = 0;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancelState);
  const auto until = std::chrono::steady_clock::now() + kHoldBound;
  while (!holdReleased.load() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  pthread_setcancelstate(cancelState, nullptr);
  return start.routine(start.arg);
}

int CreateHeld(pthread_t* thread, const pthread_attr_t* attr, void* (*routine)(void*), void* arg) {
  auto* start = new HeldStart{routine, arg};
  const int failed = pthread_create(thread, attr, &HeldStartRoutine, start);
  if (failed) delete start;
  return failed;
}

// The client's process thread left running by a failed activation is ended
// as the library ends it on deactivation: cancelled and joined. The
// library's threads take a cancel wherever they are; one that has not run
// yet takes it on its way in, with the client still there to be read. True
// when no thread of the client is left.
bool EndLeftThread(jack_client_t* client) {
  const pthread_t thread = jack_client_thread_id(client);
  if (thread == pthread_t{} || pthread_equal(thread, pthread_self())) return true;
  pthread_cancel(thread);
  timespec until{};
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += kThreadEndSeconds;
  // Waits for the cancelled thread to end: at once when it runs, at most
  // kThreadEndSeconds; when it has not ended, the caller keeps the client.
  return pthread_timedjoin_np(thread, nullptr, &until) == 0;
}

}  // namespace

JackActivation::Outcome JackActivation::Activate(jack_client_t* client) {
  const bool hold = holdArmed.exchange(false);
  if (hold) {
    holdReleased.store(false);
    jack_set_thread_creator(&CreateHeld);
  }
  const int activated = jack_activate(client);
  if (hold) {
    jack_set_thread_creator(nullptr);
    holdReleased.store(true);
  }
  Outcome outcome = Outcome::kRunning;
  if (activated != 0) {
    // A client the server took into its graph before it refused it is
    // taken out again, its process thread stopped by the library; for one
    // that never became active this does nothing, and the process thread
    // the library gave up waiting for is still there, with the client
    // still marked inactive.
    jack_deactivate(client);
    if (EndLeftThread(client)) {
      jack_client_close(client);
      outcome = Outcome::kClosed;
    } else {
      outcome = Outcome::kLeftOpen;
    }
  }
  return outcome;
}

void JackActivation::HoldNextProcessThreadStart() { holdArmed.store(true); }

}  // namespace os::midi
