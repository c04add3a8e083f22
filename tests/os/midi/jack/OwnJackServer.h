#pragma once
// A JACK server of a test's own, for the tests of what a server's mode or
// cycle does (the suite's server is synchronous at 256 frames), and the
// endpoints of a device on it.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "os/midi/jack/JackSystem.h"
#include "tests/support/TempDir.h"

namespace vesk::test {

class OwnJackServer {
 public:
  // Synchronous at 256 frames a cycle, as the suite's own server, unless
  // asked otherwise.
  explicit OwnJackServer(const std::string& name, bool synchronous = true, unsigned periodFrames = 256)
      : name_(name + "-" + std::to_string(getpid())), env_("JACK_DEFAULT_SERVER", name_) {
    const std::string cmd = "JACK_NO_AUDIO_RESERVATION=1 exec jackd -n " + name_ + (synchronous ? " -S" : "") +
                            " -t 200 -d dummy -r 48000 -p " + std::to_string(periodFrames) + " >/dev/null 2>&1";
    pid_ = fork();
    if (pid_ == 0) {
      // Without the sockets of this process's JACK clients (see
      // JackSynthProcess).
      closefrom(3);
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~OwnJackServer() {
    End();
    // Semaphores of clients outlive a server that went first.
    if (DIR* shm = opendir("/dev/shm")) {
      while (dirent* e = readdir(shm))
        if (std::string(e->d_name).find("_" + name_ + "_") != std::string::npos)
          unlink(("/dev/shm/" + std::string(e->d_name)).c_str());
      closedir(shm);
    }
  }
  OwnJackServer(const OwnJackServer&) = delete;
  OwnJackServer& operator=(const OwnJackServer&) = delete;

  // The test's MIDI system on it, once it takes clients; null when it never
  // does (*why tells).
  std::unique_ptr<os::midi::JackSystem> Open(std::string* why) {
    std::unique_ptr<os::midi::JackSystem> sys;
    for (int i = 0; i < 100 && !sys && pid_ > 0; ++i) {
      sys = os::midi::JackSystem::Open("vesk-test", why);
      if (!sys) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return sys;
  }

  // Ends the server this test started, and only that one: asked to stop,
  // so it gives back its shared memory (a killed server leaves it behind).
  // A server that stops removes the metadata store every server of the
  // user shares, under the clients of the others (the suite's server, on
  // which other tests' devices published their makers): its files are
  // linked aside first and put back, the same files, once it is gone.
  void End() {
    if (!running_ || pid_ <= 0) return;
    running_ = false;
    const std::string store = "/dev/shm/jack_db-" + std::to_string(getuid());
    const std::string aside = "/dev/shm/vesk-jack-db-" + name_;
    static const char* const kFiles[] = {"metadata.db", "__db.001", "__db.002", "__db.003"};
    mkdir(aside.c_str(), 0700);
    for (const char* f : kFiles) link((store + "/" + f).c_str(), (aside + "/" + f).c_str());
    Stop();
    // Put back only into an empty place: a process that opened the store
    // meanwhile made new files, and those it uses are left alone.
    mkdir(store.c_str(), 0750);
    bool empty = true;
    for (const char* f : kFiles) empty = empty && access((store + "/" + f).c_str(), F_OK) != 0;
    for (const char* f : kFiles) {
      if (empty) link((aside + "/" + f).c_str(), (store + "/" + f).c_str());
      unlink((aside + "/" + f).c_str());
    }
    rmdir(aside.c_str());
  }

 private:
  // Asked to stop; killed when it has not within five seconds.
  void Stop() {
    kill(pid_, SIGTERM);
    for (int i = 0; i < 500; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

  std::string name_;
  ScopedEnv env_;
  pid_t pid_ = -1;
  bool running_ = true;
};

// The source or destination of a device of that client name, once it is
// listed; 0 when it never is.
inline os::midi::EndpointId EndpointOf(os::midi::JackSystem& sys, const std::string& client, bool source) {
  for (int i = 0; i < 300; ++i) {
    const size_t n = source ? sys.SourceCount() : sys.DestinationCount();
    for (size_t k = 0; k < n; ++k) {
      const os::midi::EndpointId e = source ? sys.Source(k) : sys.Destination(k);
      std::string v;
      if (sys.GetProperty(e, os::midi::Property::kDeviceName, &v) == os::midi::kOk && v == client) return e;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

}  // namespace vesk::test
