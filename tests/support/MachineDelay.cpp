#include "tests/support/MachineDelay.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace vesk::test {
namespace {

// The thread's time ready to run and not running (ns), or false.
bool RunQueueWaitNs(const std::string& process, long tid, uint64_t* ns) {
  const std::string path = process + "/task/" + std::to_string(tid) + "/schedstat";
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return false;
  unsigned long long onCpu = 0, waiting = 0;
  const bool read = std::fscanf(f, "%llu %llu", &onCpu, &waiting) == 2;
  std::fclose(f);
  if (read) *ns = waiting;
  return read;
}

std::vector<long> Threads(const std::string& process) {
  std::vector<long> tids;
  DIR* d = opendir((process + "/task").c_str());
  if (!d) return tids;
  while (dirent* e = readdir(d))
    if (e->d_name[0] != '.') tids.push_back(std::strtol(e->d_name, nullptr, 10));
  closedir(d);
  return tids;
}

}  // namespace

bool MachineDelay::Counted() {
  uint64_t ns = 0;
  return RunQueueWaitNs("/proc/self", static_cast<long>(syscall(SYS_gettid)), &ns);
}

MachineDelay::MachineDelay(std::vector<int> others) {
  processes_.push_back("/proc/self");
  for (int pid : others)
    if (pid > 0) processes_.push_back("/proc/" + std::to_string(pid));
  // What the threads there now waited before the stretch is not counted;
  // a thread that starts later waits all of its life in it.
  for (const std::string& process : processes_)
    for (long tid : Threads(process)) {
      uint64_t ns = 0;
      if (RunQueueWaitNs(process, tid, &ns)) seenNs_[tid] = ns;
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
  for (const std::string& process : processes_)
    for (long tid : Threads(process)) {
      uint64_t ns = 0;
      if (tid == self_ || !RunQueueWaitNs(process, tid, &ns)) continue;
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
  // Waits for the end of the stretch, 10 ms at most between two readings.
  while (!stop_.wait_for(hold, std::chrono::milliseconds(10), [this] { return stopping_; })) Sample();
}

long long MachineDelay::Ms() {
  std::lock_guard<std::mutex> hold(lock_);
  Sample();
  return static_cast<long long>(waitedNs_ / 1'000'000);
}

std::string MachineDelay::Told() {
  return "(the machine kept the threads from running for " + std::to_string(Ms()) +
         " ms in all meanwhile" + (Counted() ? "" : "; not counted here") + ")";
}

}  // namespace vesk::test
