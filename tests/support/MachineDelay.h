#pragma once
// How long the machine kept this process's threads from running over a
// stretch a test times on the real clock: the time its threads were ready
// to run and waited for a core, summed over them, as the kernel counts it
// for each thread. A bound on the real clock widened by it still fails a
// call that truly waits (a thread that waits for something is not ready to
// run and adds nothing), and no longer fails because other work had the
// cores.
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
  // Counts from now on, for this process and the `others` (the programs a
  // test started, by pid). A thread of its own reads the counts every few
  // milliseconds, so that a thread that ends meanwhile keeps what it
  // waited until then.
  explicit MachineDelay(std::vector<int> others = {});
  ~MachineDelay();
  MachineDelay(const MachineDelay&) = delete;
  MachineDelay& operator=(const MachineDelay&) = delete;

  // The wait counted so far, in milliseconds. Any thread.
  long long Ms();
  // Ms() in words, for a failure message.
  std::string Told();
  // Whether the kernel counts the waits here (it does not everywhere: then
  // Ms() stays 0 and the bounds are as written).
  static bool Counted();

 private:
  void Sample();  // with lock_ held
  void Run();

  std::vector<std::string> processes_;  // their /proc folders
  std::mutex lock_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::map<long, uint64_t> seenNs_;  // each thread's count when last read
  uint64_t waitedNs_ = 0;
  long self_ = 0;  // the sampling thread, whose own wait is no one's delay
  std::thread sampler_;
};

}  // namespace vesk::test
