// The stand-in instrument late while it sends, on an asynchronous JACK
// server of the test's own (the suite's server is synchronous, where a late
// client only makes the whole cycle late): the late cycle waits for
// something to send, and the backend that reads it sees it.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "os/midi/jack/JackDevice.h"
#include "os/midi/jack/JackSystem.h"
#include "tests/support/TempDir.h"

namespace {

using namespace os::midi;

// An asynchronous server of the test's own, ended (and its shared memory
// given back) when the test ends.
class AsyncJackServer {
 public:
  explicit AsyncJackServer(const std::string& name)
      : name_(name + "-" + std::to_string(getpid())), env_("JACK_DEFAULT_SERVER", name_) {
    const std::string cmd = "JACK_NO_AUDIO_RESERVATION=1 exec jackd -n " + name_ +
                            " -t 200 -d dummy -r 48000 -p 1024 >/dev/null 2>&1";
    pid_ = fork();
    if (pid_ == 0) {
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~AsyncJackServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int i = 0;
      while (waitpid(pid_, nullptr, WNOHANG) != pid_ && i++ < 500)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (i > 500) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
      }
    }
    if (DIR* shm = opendir("/dev/shm")) {
      while (dirent* e = readdir(shm))
        if (std::string(e->d_name).find("_" + name_ + "_") != std::string::npos)
          unlink(("/dev/shm/" + std::string(e->d_name)).c_str());
      closedir(shm);
    }
  }
  AsyncJackServer(const AsyncJackServer&) = delete;
  AsyncJackServer& operator=(const AsyncJackServer&) = delete;

  std::unique_ptr<JackSystem> Open(std::string* why) {
    std::unique_ptr<JackSystem> sys;
    for (int i = 0; i < 100 && !sys && pid_ > 0; ++i) {
      sys = JackSystem::Open("vesk-test", why);
      if (!sys) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return sys;
  }

 private:
  std::string name_;
  vesk::test::ScopedEnv env_;
  pid_t pid_ = -1;
};

EndpointId SourceOf(JackSystem& sys, const std::string& client) {
  for (int i = 0; i < 300; ++i) {
    for (size_t k = 0; k < sys.SourceCount(); ++k) {
      std::string v;
      if (sys.GetProperty(sys.Source(k), Property::kDeviceName, &v) == kOk && v == client) return sys.Source(k);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

std::vector<uint8_t> Dump(size_t total) {
  std::vector<uint8_t> b(total, 0x11);
  b.front() = 0xF0;
  b.back() = 0xF7;
  return b;
}

// Cycles with nothing to send pass in time however long the late cycle
// waits; the first that sends is late, and the backend reading the device
// (it runs after the device, so its own cycle is held up) counts it as one
// that carried bytes.
TEST(JackDeviceLate, TheLateCycleIsTheFirstThatSends) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "an asynchronous server races the late reader by design";
#endif
  AsyncJackServer server("vesk-devlate");
  std::string why;
  std::unique_ptr<JackSystem> sys = server.Open(&why);
  if (!sys) GTEST_SKIP() << "could not start a JACK server of the test's own: " << why;
  JackDevice::Desc d;
  d.clientName = "VeskDevLate";
  auto device = JackDevice::Open(d, &why);
  ASSERT_TRUE(device);
  const EndpointId src = SourceOf(*sys, "VeskDevLate");
  ASSERT_NE(src, 0u);
  std::unique_ptr<Client> client;
  ASSERT_EQ(sys->CreateClient("MIDIClient", &client), kOk);
  std::atomic<size_t> arrived{0};
  std::unique_ptr<InputPort> in;
  ASSERT_EQ(client->CreateInputPort("in", [&](const PacketList& l) { arrived += l.TotalBytes(); }, &in), kOk);
  ASSERT_EQ(in->ConnectSource(src), kOk);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  // A loaded machine runs a cycle late now and then by itself: one quiet
  // wait of three shows that the device's late cycle still waits (asked
  // for again each time, it would come in every one).
  bool quiet = false;
  for (int i = 0; i < 3 && !quiet; ++i) {
    const uint64_t idleBefore = sys->LateCyclesAny();
    device->LateAtNextOutput(30);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    quiet = sys->LateCyclesAny() == idleBefore;
  }
  EXPECT_TRUE(quiet) << "a cycle with nothing to send ran late";

  const uint64_t before = sys->LateCycles();
  const auto dump = Dump(96 * 1024);
  device->Emit(dump);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while ((sys->LateCycles() == before || arrived.load() == 0) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GT(sys->LateCycles(), before) << "no late cycle met the bytes the device sent";
  EXPECT_GT(arrived.load(), 0u);
}

}  // namespace
