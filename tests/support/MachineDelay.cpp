#include "tests/support/MachineDelay.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace vesk::test {
namespace {

// The thread's time ready to run and not running (ns), or false. Read
// every few milliseconds while a test waits, so with plain system calls.
bool RunQueueWaitNs(const std::string& process, long tid, uint64_t* ns) {
  const std::string path = process + "/task/" + std::to_string(tid) + "/schedstat";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[96];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return false;
  text[n] = 0;
  // "<on a core> <waiting for one> <time slices>"
  char* end = nullptr;
  std::strtoull(text, &end, 10);
  if (end == text || *end != ' ') return false;
  *ns = std::strtoull(end + 1, nullptr, 10);
  return true;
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

std::string ThreadName(const std::string& process, long tid) {
  std::ifstream in(process + "/task/" + std::to_string(tid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

std::string Folder(int pid) { return pid > 0 ? "/proc/" + std::to_string(pid) : std::string("/proc/self"); }

long long MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

MachineDelay::Thread MachineDelay::Current() {
  return {static_cast<int>(getpid()), static_cast<long>(syscall(SYS_gettid)), {}};
}

MachineDelay::Thread MachineDelay::MainOf(int pid) { return {pid, pid, {}}; }

MachineDelay::Thread MachineDelay::Named(const std::string& name, int pid) { return {pid, 0, name}; }

std::vector<MachineDelay::Thread> MachineDelay::AndMainsOf(const std::vector<int>& programs) {
  std::vector<Thread> path{Current()};
  for (int pid : programs)
    if (pid > 0) path.push_back(MainOf(pid));
  return path;
}

std::vector<MachineDelay::Thread> MachineDelay::ServersNamed(const std::vector<std::string>& names) {
  std::vector<Thread> threads;
  DIR* d = opendir("/proc");
  if (!d) return threads;
  while (dirent* e = readdir(d)) {
    const int pid = std::atoi(e->d_name);
    if (pid <= 0) continue;
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    if (std::getline(comm, name) && std::find(names.begin(), names.end(), name) != names.end())
      threads.push_back(Named(name, pid));
  }
  closedir(d);
  return threads;
}

bool MachineDelay::Counted() {
  uint64_t ns = 0;
  return RunQueueWaitNs("/proc/self", static_cast<long>(syscall(SYS_gettid)), &ns);
}

MachineDelay::MachineDelay(std::vector<Thread> path) : path_(std::move(path)), start_(std::chrono::steady_clock::now()) {
  // What the threads there now waited before the stretch is not counted;
  // a named thread that starts later waits all of its life in it.
  for (const auto& [process, tid] : Resolve()) {
    uint64_t ns = 0;
    if (RunQueueWaitNs(process, tid, &ns)) seenNs_[{process, tid}] = ns;
  }
  sampler_ = std::thread([this] { Run(); });
}

MachineDelay::~MachineDelay() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  stop_.notify_all();
  sampler_.join();
}

std::vector<std::pair<std::string, long>> MachineDelay::Resolve() const {
  std::vector<std::pair<std::string, long>> out;
  for (const Thread& t : path_) {
    const std::string process = Folder(t.pid);
    if (t.name.empty()) {
      if (t.tid > 0) out.emplace_back(process, t.tid);
      continue;
    }
    for (long tid : Threads(process))
      if (ThreadName(process, tid) == t.name) out.emplace_back(process, tid);
  }
  return out;
}

void MachineDelay::Sample() {
  // The threads of a path take turns (one waits while another works), so
  // over a stretch as short as this the largest wait of any of them is
  // what held the path; two that waited at once held it once.
  uint64_t most = 0;
  for (const auto& key : Resolve()) {
    uint64_t ns = 0;
    if (!RunQueueWaitNs(key.first, key.second, &ns)) continue;
    auto [at, fresh] = seenNs_.try_emplace(key, 0);
    if (ns > at->second) most = std::max(most, ns - at->second);
    at->second = ns;
  }
  waitedNs_ += most;
}

void MachineDelay::Run() {
  std::unique_lock<std::mutex> hold(lock_);
  // Waits for the end of the stretch, 10 ms at most between two readings.
  while (!stop_.wait_for(hold, std::chrono::milliseconds(10), [this] { return stopping_; })) Sample();
}

long long MachineDelay::Ms() {
  std::lock_guard<std::mutex> hold(lock_);
  Sample();
  // Never more than the time that passed: the path cannot have been held
  // longer than it took.
  return std::min(static_cast<long long>(waitedNs_ / 1'000'000), MsSince(start_));
}

std::string MachineDelay::Told() {
  const long long ms = Ms();
  return "(the machine kept the timed path's " + std::to_string(path_.size()) + " thread" +
         (path_.size() == 1 ? "" : "s") + " from running for " + std::to_string(ms) + " ms of the " +
         std::to_string(MsSince(start_)) + " ms meanwhile" + (Counted() ? "" : "; not counted here") + ")";
}

}  // namespace vesk::test
