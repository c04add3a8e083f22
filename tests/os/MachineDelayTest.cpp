// The measure real-clock bounds are widened by (tests/support/MachineDelay):
// the time the machine kept the timed path's threads from running, and
// only that.
#include "tests/support/MachineDelay.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace vesk::test {
namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

int FirstAllowedCore() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed)) return c;
  return -1;
}

void PinCallingThread(int cpu) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  pthread_setaffinity_np(pthread_self(), sizeof one, &one);
}

// The calling thread on one core while it lives, then where it was.
class Pinned {
 public:
  explicit Pinned(int cpu) {
    pthread_getaffinity_np(pthread_self(), sizeof before_, &before_);
    PinCallingThread(cpu);
  }
  ~Pinned() { pthread_setaffinity_np(pthread_self(), sizeof before_, &before_); }

 private:
  cpu_set_t before_;
};

// Spins on one core for `ms` of the real clock.
void SpinOnCore(int cpu, int ms) {
  PinCallingThread(cpu);
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
  }
}

// Another process that spins on one core until it is ended: the machine's
// other work.
class BusyProcess {
 public:
  explicit BusyProcess(int cpu) {
    pid_ = fork();
    if (pid_ == 0) {
      // Only system calls here: the parent has threads.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      sched_setaffinity(0, sizeof one, &one);
      for (;;) asm volatile("");
    }
  }
  ~BusyProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

// Threads of the process beside the timed path, as a host's audio thread
// or a timer is: each works some 200 us every millisecond, on one core.
class PeriodicThreads {
 public:
  PeriodicThreads(int count, int cpu) {
    for (int i = 0; i < count; ++i)
      threads_.emplace_back([this, cpu] {
        PinCallingThread(cpu);
        timespec next;
        clock_gettime(CLOCK_MONOTONIC, &next);
        while (!stop_) {
          const auto worked = Clock::now() + std::chrono::microseconds(200);
          while (Clock::now() < worked) {
          }
          next.tv_nsec += 1'000'000;
          if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
          }
          // Sleeps to its next period (at most 1 ms).
          clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        }
      });
  }
  ~PeriodicThreads() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// The thread that does the work a timed call waits for, on one core: it
// either waits on something (held, as a call that hangs), or works for
// its own processor time (then only the machine can make it late).
class Worker {
 public:
  enum class Job { kNone, kHeld, kWork };
  explicit Worker(int cpu)
      : thread_([this, cpu] {
          PinCallingThread(cpu);
          std::unique_lock<std::mutex> hold(lock_);
          tid_ = MachineDelay::Current();
          changed_.notify_all();
          for (;;) {
            // Waits for a job for as long as the test runs (the destructor
            // ends it).
            changed_.wait(hold, [this] { return job_ != Job::kNone || quit_; });
            if (quit_) return;
            if (job_ == Job::kHeld) {
              // Held 3 s by something that never comes: nothing to run.
              changed_.wait_for(hold, std::chrono::seconds(3), [this] { return quit_; });
            } else {
              hold.unlock();
              timespec cpuStart, cpuNow;
              clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuStart);
              do clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuNow);
              while ((cpuNow.tv_sec - cpuStart.tv_sec) * 1000 + (cpuNow.tv_nsec - cpuStart.tv_nsec) / 1'000'000 <
                     kWorkMs);
              hold.lock();
            }
            job_ = Job::kNone;
            changed_.notify_all();
          }
        }) {
    std::unique_lock<std::mutex> hold(lock_);
    // As long as a thread takes to start.
    changed_.wait(hold, [this] { return tid_.tid != 0; });
  }
  ~Worker() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  MachineDelay::Thread tid() const { return tid_; }
  // The call: hands the job over and waits for it, 60 s at most (then
  // false: the measure is then not what the test is about). A starved row's
  // 400 ms of work shares its core with the row's threads and processes
  // and whatever else the machine runs there: 20 s was seen not to suffice
  // with every core busy.
  bool Call(Job job) {
    std::unique_lock<std::mutex> hold(lock_);
    job_ = job;
    changed_.notify_all();
    return changed_.wait_for(hold, std::chrono::seconds(60), [this] { return job_ == Job::kNone; });
  }

  static constexpr int kWorkMs = 400;

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  Job job_ = Job::kNone;
  bool quit_ = false;
  MachineDelay::Thread tid_;
  std::thread thread_;
};

struct BoundRow {
  const char* name;
  int periodic;      // threads beside the path, on the path's core
  Worker::Job job;   // held, or slow only for the machine
  int busy;          // busy processes on that core
  bool withinBound;  // what the widened bound must say
};

void PrintTo(const BoundRow& row, std::ostream* os) { *os << row.name; }

class WidenedBound : public ::testing::TestWithParam<BoundRow> {};

// A call whose bound is 900 ms, timed on the real clock as the plug-in's
// and the journeys' bounds are, on one core shared with the machine's
// other work and with threads of the process beside the path. Held 3 s it
// fails, however many threads wait beside it; slow only because its own
// threads were kept from running, it passes.
TEST_P(WidenedBound, HoldsOnlyWhatTheMachineKeptThePathFrom) {
  if (!MachineDelay::Counted()) GTEST_SKIP() << "the kernel counts no run-queue wait here";
  const BoundRow& row = GetParam();
  const int cpu = FirstAllowedCore();
  ASSERT_GE(cpu, 0);
  Pinned pinned(cpu);
  std::vector<std::unique_ptr<BusyProcess>> busy;
  for (int i = 0; i < row.busy; ++i) busy.push_back(std::make_unique<BusyProcess>(cpu));
  PeriodicThreads beside(row.periodic, cpu);
  Worker worker(cpu);
  // Their waits settle into their rhythm first.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));

  MachineDelay delay({MachineDelay::Current(), worker.tid()});
  const auto start = Clock::now();
  ASSERT_TRUE(worker.Call(row.job)) << "the worker did not end its job within 60 s";
  const long long ms = MsSince(start);
  const long long widened = 900 + delay.Ms();
  RecordProperty("ms", std::to_string(ms));
  RecordProperty("widened", std::to_string(widened));
  EXPECT_EQ(ms < widened, row.withinBound) << ms << " ms against 900 ms widened to " << widened << " ms "
                                           << delay.Told();
  EXPECT_LE(delay.Ms(), ms) << "more than the time that passed";
  if (row.job == Worker::Job::kWork) {
    EXPECT_GT(ms, 900) << "the machine did not hold the call past its bound: the row shows nothing";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WidenedBound,
    ::testing::Values(BoundRow{"HeldAlone", 0, Worker::Job::kHeld, 1, false},
                      BoundRow{"HeldBeside4PeriodicThreads", 4, Worker::Job::kHeld, 1, false},
                      BoundRow{"HeldBeside16PeriodicThreads", 16, Worker::Job::kHeld, 1, false},
                      BoundRow{"StarvedAlone", 0, Worker::Job::kWork, 3, true},
                      BoundRow{"StarvedBeside4PeriodicThreads", 4, Worker::Job::kWork, 3, true},
                      BoundRow{"StarvedBeside16PeriodicThreads", 16, Worker::Job::kWork, 3, true}),
    [](const ::testing::TestParamInfo<BoundRow>& i) { return std::string(i.param.name); });

// Two threads of the path on one core for 400 ms: each waits for the other
// about half the time, and what they waited stays counted once they end.
TEST(MachineDelay, CountsTheTimeThreadsWaitedForACoreEvenWhenTheyHaveEnded) {
  if (!MachineDelay::Counted()) GTEST_SKIP() << "the kernel counts no run-queue wait here";
  const int cpu = FirstAllowedCore();
  ASSERT_GE(cpu, 0);
  MachineDelay delay({MachineDelay::Named("spinner")});
  auto spinner = [cpu] {
    pthread_setname_np(pthread_self(), "spinner");
    SpinOnCore(cpu, 400);
  };
  std::thread a(spinner), b(spinner);
  a.join();
  b.join();
  EXPECT_GE(delay.Ms(), 150) << delay.Told();
}

TEST(MachineDelay, ThreadThatWaitsForSomethingAddsNothing) {
  if (!MachineDelay::Counted()) GTEST_SKIP() << "the kernel counts no run-queue wait here";
  // A wait of 400 ms, as a call that hangs on something that never comes:
  // the thread is not ready to run meanwhile.
  std::atomic<long> tid{0};
  std::atomic<bool> go{false};
  std::thread sleeper([&] {
    tid = MachineDelay::Current().tid;
    while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  });
  while (tid == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  MachineDelay delay({MachineDelay::Current(), {0, tid, {}}});
  go = true;
  sleeper.join();
  // (Only its wake-ups and the test thread's may wait for a core.)
  EXPECT_LT(delay.Ms(), 150) << delay.Told();
}

}  // namespace
}  // namespace vesk::test
