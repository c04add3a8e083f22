#pragma once
// How long the machine kept the path a test times on the real clock from
// running: the time the threads on that path (the thread that waits, the
// thread that does the work it waits for) were ready to run and waited for
// a core, as the kernel counts it for each thread. A bound on the real
// clock widened by it still fails a call that truly waits (a thread that
// waits for something is not ready to run and adds nothing), and no longer
// fails because other work had the cores.
//
// Only the named threads count, and at any moment only one of them: over
// each short stretch between two readings the largest wait of any of them,
// summed over the stretches, and never more than the time that passed. So
// threads beside the path (a host's audio thread, timers, a busy process
// of the machine) that wait at each of their wake-ups add nothing, and
// threads that waited at the same time count once.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vesk::test {

class MachineDelay {
 public:
  // A thread on the timed path: one thread of a process by its kernel id,
  // or the threads of a process that bear a name (given by the code under
  // test to the thread that does its work; found afresh at each reading,
  // so one that starts during the stretch counts from its start).
  struct Thread {
    int pid = 0;  // 0: this process
    long tid = 0;
    std::string name;
  };
  // The calling thread.
  static Thread Current();
  // A program's first thread: the one that runs its main loop.
  static Thread MainOf(int pid);
  // The threads named `name` of this process (or of `pid`).
  static Thread Named(const std::string& name, int pid = 0);
  // The calling thread and the main threads of `programs` (by pid): the
  // path of a test that waits for what other programs bring about.
  static std::vector<Thread> AndMainsOf(const std::vector<int>& programs);
  // Every thread of each running program called `name` (its threads keep
  // that name): a server on the path (the JACK server's threads, which
  // carry its notices and its clients' close), whoever started it.
  static std::vector<Thread> ServersNamed(const std::vector<std::string>& names);

  // Counts from now on for `path`; with none given, for the calling thread
  // alone (whose own work is then all the path there is). A thread of its
  // own reads the counts every few milliseconds, so that a thread that
  // ends meanwhile keeps what it waited until then.
  explicit MachineDelay(std::vector<Thread> path = {Current()});
  ~MachineDelay();
  MachineDelay(const MachineDelay&) = delete;
  MachineDelay& operator=(const MachineDelay&) = delete;

  // The wait counted so far, in milliseconds. Any thread.
  long long Ms();
  // Ms() in words, for a failure message. Any thread.
  std::string Told();
  // Whether the kernel counts the waits here (it does not everywhere: then
  // Ms() stays 0 and the bounds are as written).
  static bool Counted();

 private:
  std::vector<std::pair<std::string, long>> Resolve() const;  // (process folder, tid)
  void Sample();  // with lock_ held
  void Run();

  std::vector<Thread> path_;
  std::chrono::steady_clock::time_point start_;
  std::mutex lock_;
  std::condition_variable stop_;
  bool stopping_ = false;
  // Each path thread's count when last read, by process folder and tid.
  std::map<std::pair<std::string, long>, uint64_t> seenNs_;
  uint64_t waitedNs_ = 0;
  std::thread sampler_;
};

}  // namespace vesk::test
