// A JACK client the server does not run, as on a machine too loaded to
// start the library's process thread before the library stops waiting for
// it: nothing of the client may go on running (a thread of it left behind
// ran on into the freed client and took the program down), and the program
// goes on, telling why it has no JACK ports, with JACK working as before.
#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "os/midi/jack/JackDevice.h"
#include "os/midi/jack/JackSystem.h"
#include "tests/os/midi/jack/OwnJackServer.h"

namespace {

using namespace os::midi;

size_t ThreadCount() {
  size_t n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

// The count of this process's threads once it is `expected`, or what it
// still is after 3 s (a thread that ends does so at once; one left behind
// never does).
size_t ThreadCountOnceAt(size_t expected) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  size_t n = ThreadCount();
  while (n != expected && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    n = ThreadCount();
  }
  return n;
}

struct Refusal {
  const char* what;
  std::function<bool(std::string* why)> open;  // true when it opened
  const char* told;
};

// The only JACK clients of the process are the test's, as in a host that
// loads the plug-in: when the refused one is the last, the library also
// gives back the server's shared memory that a thread left behind reads.
TEST(JackRefusedClient, LeavesNothingRunningAndJackGoesOnWorking) {
  std::string why;
  if (!JackSystem::Open("vesk-refusal-probe", &why))
    GTEST_SKIP() << "JACK tests skipped: " << why << " (start one with: jackd -S -t 200 -d dummy)";
  const Refusal cases[] = {
      {"MIDI system", [](std::string* w) { return JackSystem::Open("vesk-refused", w) != nullptr; },
       "the JACK server refused to run a client"},
      {"device",
       [](std::string* w) {
         JackDevice::Desc d;
         d.clientName = "VeskRefused";
         return JackDevice::Open(d, w) != nullptr;
       },
       "the JACK server refused to run the device"},
  };
  const size_t before = ThreadCount();
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    JackSystem::HoldNextProcessThreadStart();
    std::string told;
    EXPECT_FALSE(c.open(&told));
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(ThreadCountOnceAt(before), before) << "a thread of the refused client still runs";
  }

  auto sys = JackSystem::Open("vesk-after-refusal", &why);
  ASSERT_TRUE(sys) << why;
  JackDevice::Desc d;
  d.clientName = "VeskAfterRefusal";
  auto device = JackDevice::Open(d, &why);
  ASSERT_TRUE(device) << why;
  EXPECT_NE(vesk::test::EndpointOf(*sys, "VeskAfterRefusal", true), 0u);
}

}  // namespace
