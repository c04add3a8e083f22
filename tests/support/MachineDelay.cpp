#include "tests/support/MachineDelay.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vesk::test {
namespace {

// The thread's time ready to run and not running (ns), or false.
bool RunQueueWaitNs(long tid, uint64_t* ns) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%ld/schedstat", tid);
  FILE* f = std::fopen(path, "r");
  if (!f) return false;
  unsigned long long onCpu = 0, waiting = 0;
  const bool read = std::fscanf(f, "%llu %llu", &onCpu, &waiting) == 2;
  std::fclose(f);
  if (read) *ns = waiting;
  return read;
}

std::vector<long> Threads() {
  std::vector<long> tids;
  DIR* d = opendir("/proc/self/task");
  if (!d) return tids;
  while (dirent* e = readdir(d))
    if (e->d_name[0] != '.') tids.push_back(std::strtol(e->d_name, nullptr, 10));
  closedir(d);
  return tids;
}

}  // namespace

bool MachineDelay::Counted() {
  uint64_t ns = 0;
  return RunQueueWaitNs(static_cast<long>(syscall(SYS_gettid)), &ns);
}

MachineDelay::MachineDelay() {
  // What the threads there now waited before the stretch is not counted;
  // a thread that starts later waits all of its life in it.
  for (long tid : Threads()) {
    uint64_t ns = 0;
    if (RunQueueWaitNs(tid, &ns)) seenNs_[tid] = ns;
  }
  std::unique_lock<std::mutex> hold(lock_);
  sampler_ = std::thread([this] { Run(); });
  // Waits for the sampler to name itself: a thread's start, which takes
  // no time of its own; if it never came the test would hang here, which
  // only a machine that starts no thread could cause.
  stop_.wait(hold, [this] { return self_ != 0; });
}

MachineDelay::~MachineDelay() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  stop_.notify_all();
  sampler_.join();
}

void MachineDelay::Sample() {
  for (long tid : Threads()) {
    uint64_t ns = 0;
    if (tid == self_ || !RunQueueWaitNs(tid, &ns)) continue;
    auto [at, fresh] = seenNs_.try_emplace(tid, 0);
    if (ns > at->second) waitedNs_ += ns - at->second;
    at->second = ns;
  }
}

void MachineDelay::Run() {
  std::unique_lock<std::mutex> hold(lock_);
  self_ = static_cast<long>(syscall(SYS_gettid));
  seenNs_.erase(self_);
  stop_.notify_all();
  // Waits for the end of the stretch, 5 ms at most between two readings.
  while (!stop_.wait_for(hold, std::chrono::milliseconds(5), [this] { return stopping_; })) Sample();
}

long long MachineDelay::Ms() {
  std::lock_guard<std::mutex> hold(lock_);
  Sample();
  return static_cast<long long>(waitedNs_ / 1'000'000);
}

std::string MachineDelay::Told() {
  return "(the machine kept this process's threads from running for " + std::to_string(Ms()) +
         " ms in all meanwhile" + (Counted() ? "" : "; not counted here") + ")";
}

}  // namespace vesk::test
