// The stand-in instrument late while it sends, on an asynchronous JACK
// server of the test's own (the suite's server is synchronous, where a late
// client only makes the whole cycle late): the late cycle waits for
// something to send, and the backend that reads it sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "os/Clock.h"
#include "os/midi/jack/JackDevice.h"
#include "os/midi/jack/JackSystem.h"
#include "tests/os/midi/jack/OwnJackServer.h"

namespace {

using namespace os::midi;
using vesk::test::EndpointOf;
using vesk::test::OwnJackServer;

std::vector<uint8_t> Dump(size_t total) {
  std::vector<uint8_t> b(total, 0x11);
  b.front() = 0xF0;
  b.back() = 0xF7;
  return b;
}

// When the bytes of a stream arrived (os::NowUs times, as the packets
// carry them and LateMet asks).
struct Arrivals {
  std::mutex m;
  uint64_t firstUs = 0, lastUs = 0;
  size_t bytes = 0;
  void Add(const PacketList& l) {
    std::lock_guard<std::mutex> g(m);
    for (size_t i = 0; i < l.size(); ++i) {
      if (!firstUs) firstUs = l[i].timeUs;
      lastUs = std::max(lastUs, l[i].timeUs);
    }
    bytes += l.TotalBytes();
  }
  void Reset() {
    std::lock_guard<std::mutex> g(m);
    firstUs = lastUs = 0;
    bytes = 0;
  }
};

// Cycles with nothing to send pass in time however long the late cycle
// waits; the first that sends is late, and the backend says the stream's
// bytes were met, whichever of its connections to the device was made
// first: reading first (its own cycles wait for the late device) or
// writing first (the device runs after it, and it reads the device's
// buffer of the cycle before: only the server's notice tells, and what the
// device lost arrives after it caught up).
class JackDeviceLate : public ::testing::TestWithParam<bool> {};

constexpr unsigned kLateMs = 100;

TEST_P(JackDeviceLate, TheLateCycleIsTheFirstThatSendsAndMeetsWhatItSends) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "an asynchronous server races the late reader by design";
#endif
  const bool readsFirst = GetParam();
  OwnJackServer server("vesk-devlate", false, 1024);
  std::string why;
  std::unique_ptr<JackSystem> sys = server.Open(&why);
  if (!sys) GTEST_SKIP() << "could not start a JACK server of the test's own: " << why;
  JackDevice::Desc d;
  d.clientName = "VeskDevLate";
  auto device = JackDevice::Open(d, &why);
  ASSERT_TRUE(device);
  std::atomic<size_t> atDevice{0};
  device->SetReceiver([&](const uint8_t*, size_t n) { atDevice += n; });
  const EndpointId src = EndpointOf(*sys, "VeskDevLate", true), dst = EndpointOf(*sys, "VeskDevLate", false);
  ASSERT_NE(src, 0u);
  ASSERT_NE(dst, 0u);
  std::unique_ptr<Client> client;
  ASSERT_EQ(sys->CreateClient("MIDIClient", &client), kOk);
  Arrivals arrivals;
  std::unique_ptr<InputPort> in;
  ASSERT_EQ(client->CreateInputPort("in", [&](const PacketList& l) { arrivals.Add(l); }, &in), kOk);
  // The backend's output to the device, made before or after its input.
  const auto hello = Dump(16);
  auto greet = [&] {
    SysexId id = 0;
    std::atomic<bool> done{false};
    ASSERT_EQ(client->SendSysex(dst, hello.data(), hello.size(), [&](Status) { done = true; }, &id), kOk);
    for (int i = 0; i < 500 && (atDevice.load() < hello.size() || !done.load()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(done.load());
  };
  if (readsFirst) {
    ASSERT_EQ(in->ConnectSource(src), kOk);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_NO_FATAL_FAILURE(greet());
  } else {
    ASSERT_NO_FATAL_FAILURE(greet());
    ASSERT_EQ(in->ConnectSource(src), kOk);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  // A loaded machine runs a cycle late now and then by itself: one quiet
  // wait of three shows that the device's late cycle still waits (asked
  // for again each time, it would come in every one).
  bool quiet = false;
  for (int i = 0; i < 3 && !quiet; ++i) {
    const uint64_t idleBefore = sys->LateCyclesAny();
    device->LateAtNextOutput(kLateMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    quiet = sys->LateCyclesAny() == idleBefore;
  }
  EXPECT_TRUE(quiet) << "a cycle with nothing to send ran late";

  // Three streams, each late in its first cycle (the last one armed above
  // waits for the first), as long as a loaded machine may hold a client up.
  const auto dump = Dump(96 * 1024);
  for (int i = 0; i < 3; ++i) {
    if (i > 0) device->LateAtNextOutput(kLateMs);
    arrivals.Reset();
    device->Emit(dump);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    uint64_t firstUs = 0, lastUs = 0;
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::lock_guard<std::mutex> g(arrivals.m);
      firstUs = arrivals.firstUs;
      lastUs = arrivals.lastUs;
      // Whatever will come has come once the device has nothing left.
      if ((device->Pending() == 0 && lastUs && os::NowUs() > lastUs + 200'000) ||
          std::chrono::steady_clock::now() > until)
        break;
    }
    ASSERT_NE(lastUs, 0u) << "nothing of stream " << i << " arrived";
    while (sys->LateNoticeDueUs(System::Way::kIn, lastUs) > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(sys->LateMet(System::Way::kIn, firstUs, lastUs)) << "no late cycle met the bytes of stream " << i;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, JackDeviceLate, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "BackendReadsFirst" : "BackendWritesFirst");
                         });

}  // namespace
