// The stand-in instrument late while it sends, and the backend held while
// it reads, on an asynchronous JACK server of the test's own: the backend
// says so of the bytes the late cycle spoiled. On a synchronous one, where
// a late client only makes the whole cycle late, it does not wait for a
// notice that never comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "os/Clock.h"
#include "os/midi/jack/JackDevice.h"
#include "os/midi/jack/JackSystem.h"
#include "tests/os/midi/jack/JackConnections.h"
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

// The bytes of a stream as they arrived, and when (os::NowUs times, as
// the packets carry them and LateMet asks).
struct Arrivals {
  std::mutex m;
  uint64_t firstUs = 0, lastUs = 0;
  std::vector<uint8_t> bytes;
  void Add(const PacketList& l) {
    std::lock_guard<std::mutex> g(m);
    for (size_t i = 0; i < l.size(); ++i) {
      if (!firstUs) firstUs = l[i].timeUs;
      lastUs = std::max(lastUs, l[i].timeUs);
      bytes.insert(bytes.end(), l[i].data, l[i].data + l[i].length);
    }
  }
  void Reset() {
    std::lock_guard<std::mutex> g(m);
    firstUs = lastUs = 0;
    bytes.clear();
  }
};

// The backend and the stand-in instrument on an asynchronous server of the
// test's own at 1024 frames (21.3-ms cycles), wired both ways in the order
// the parameter asks: reading first (the backend's cycles wait for the
// instrument's) or writing first (the instrument runs after the backend,
// and the backend reads its buffer of the cycle before).
class JackDeviceLate : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "an asynchronous server races the late reader by design";
#endif
    std::string why;
    server_ = std::make_unique<OwnJackServer>("vesk-devlate", Synchronous(), 1024);
    sys_ = server_->Open(&why);
    if (!sys_) GTEST_SKIP() << "could not start a JACK server of the test's own: " << why;
    JackDevice::Desc d;
    d.clientName = "VeskDevLate";
    device_ = JackDevice::Open(d, &why);
    ASSERT_TRUE(device_);
    device_->SetReceiver([this](const uint8_t*, size_t n) { atDevice_ += n; });
    const EndpointId src = EndpointOf(*sys_, "VeskDevLate", true), dst = EndpointOf(*sys_, "VeskDevLate", false);
    ASSERT_NE(src, 0u);
    ASSERT_NE(dst, 0u);
    ASSERT_EQ(sys_->CreateClient("MIDIClient", &client_), kOk);
    ASSERT_EQ(client_->CreateInputPort("in", [this](const PacketList& l) { arrivals_.Add(l); }, &in_), kOk);
    // The backend's output to the device, made before or after its input.
    const auto hello = Dump(16);
    auto greet = [&] {
      SysexId id = 0;
      std::atomic<bool> done{false};
      ASSERT_EQ(client_->SendSysex(dst, hello.data(), hello.size(), [&](Status) { done = true; }, &id), kOk);
      for (int i = 0; i < 500 && (atDevice_.load() < hello.size() || !done.load()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ASSERT_TRUE(done.load());
    };
    if (GetParam()) {
      ASSERT_EQ(in_->ConnectSource(src), kOk);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ASSERT_NO_FATAL_FAILURE(greet());
    } else {
      ASSERT_NO_FATAL_FAILURE(greet());
      ASSERT_EQ(in_->ConnectSource(src), kOk);
    }
    // The wiring is as the test means it once the backend knows it: the
    // server's connect notices came (a loaded machine hands them over late,
    // seen: a second) and, wired writing first, the backend has made its
    // connections with the device anew, the way back first. Then no port
    // of the backend's is exposed, so the verdict on what it reads is due
    // by its own cycles, and its output is connected to the device again.
    // A stream sent before would cross while the connections are made anew
    // (and may arrive not at all). 10 s at most.
    bool settled = false;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !settled && std::chrono::steady_clock::now() < until;) {
      settled = sys_->LateNoticeDueUs(System::Way::kIn, 0) == 0 && device_->Writers() == 1;
      if (!settled) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(settled) << "the backend never knew its connections with the device in their order";
  }

  // Sends the stream from the instrument and waits until whatever will
  // come of it has come, then until the backend's verdict on it is due.
  // False when nothing arrived.
  bool Stream(const std::vector<uint8_t>& dump) {
    arrivals_.Reset();
    device_->Emit(dump);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    uint64_t lastUs = 0;
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::lock_guard<std::mutex> g(arrivals_.m);
      lastUs = arrivals_.lastUs;
      // Whatever will come has come once the device has nothing left and
      // nothing arrived for a while (a loaded machine may hold the
      // device's or the backend's thread up in the middle).
      if ((device_->Pending() == 0 && lastUs && os::NowUs() > lastUs + 500'000) ||
          std::chrono::steady_clock::now() > until)
        break;
    }
    if (lastUs == 0) return false;
    // Due a cycle after the last bytes were read; 5 s at most.
    bool due = false;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         !due && std::chrono::steady_clock::now() < until;) {
      due = sys_->LateNoticeDueUs(System::Way::kIn, lastUs) == 0;
      if (!due) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(due) << "the verdict on what arrived never came due";
    return true;
  }

  bool Met() {
    std::lock_guard<std::mutex> g(arrivals_.m);
    return sys_->LateMet(System::Way::kIn, arrivals_.firstUs, arrivals_.lastUs);
  }
  std::vector<uint8_t> Arrived() {
    std::lock_guard<std::mutex> g(arrivals_.m);
    return arrivals_.bytes;
  }

  virtual bool Synchronous() const { return false; }

  std::unique_ptr<OwnJackServer> server_;
  std::unique_ptr<JackSystem> sys_;
  // The inbox outlives the device and the client whose threads write it.
  std::atomic<size_t> atDevice_{0};
  Arrivals arrivals_;
  std::unique_ptr<JackDevice> device_;
  std::unique_ptr<Client> client_;
  std::unique_ptr<InputPort> in_;
};

constexpr unsigned kLateMs = 100;

// Cycles with nothing to send pass in time however long the late cycle
// waits; the first that sends is late, and the backend says the stream's
// bytes were met, whichever of its connections to the device was made
// first: reading first (its own cycles wait for the late device) or
// writing first (the device runs after it, and it reads the device's
// buffer of the cycle before: only the server's notice tells, and what the
// device lost arrives after it caught up).
TEST_P(JackDeviceLate, TheLateCycleIsTheFirstThatSendsAndMeetsWhatItSends) {
  // A loaded machine runs a cycle late now and then by itself: one quiet
  // wait of three shows that the device's late cycle still waits (asked
  // for again each time, it would come in every one).
  bool quiet = false;
  for (int i = 0; i < 3 && !quiet; ++i) {
    const uint64_t idleBefore = sys_->LateCyclesAny();
    device_->LateAtNextOutput(kLateMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    quiet = sys_->LateCyclesAny() == idleBefore;
  }
  EXPECT_TRUE(quiet) << "a cycle with nothing to send ran late";

  // Three streams, each late in its first cycle (the last one armed above
  // waits for the first), as long as a loaded machine may hold a client up.
  const auto dump = Dump(96 * 1024);
  for (int i = 0; i < 3; ++i) {
    if (i > 0) device_->LateAtNextOutput(kLateMs);
    ASSERT_TRUE(Stream(dump)) << "nothing of stream " << i << " arrived";
    EXPECT_TRUE(Met()) << "no late cycle met the bytes of stream " << i;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
}

// A backend cycle that begins late in its period (the device takes 14 ms
// of the 21.3 before it writes) and is held 12 ms while it reads: less than
// a cycle, yet past the start of the next. The server drives the device's
// next cycle then, which rewrites the buffer the backend is still copying:
// the stream arrives spoiled, and must be said to be met. Wired writing
// first too: the backend makes its connections with the device anew, the
// way back first, so that the device runs first (where it ran after the
// backend, only the server's notice, which has no bound, would tell of its
// late cycles). Three tries, as a loaded machine shifts the cycles by
// itself; in every one spoiled bytes are met.
TEST_P(JackDeviceLate, AReaderHeldPastTheNextCycleSaysSoOfWhatItRead) {
  const bool readsFirst = GetParam();
  std::vector<uint8_t> dump(128 * 1024);
  // Every piece of the stream differs from the others: a piece read twice
  // or in another's place shows.
  for (size_t i = 0; i < dump.size(); ++i) dump[i] = static_cast<uint8_t>(i % 127);
  dump.front() = 0xF0;
  dump.back() = 0xF7;
  bool spoiledSeen = false;
  for (int i = 0; i < 3; ++i) {
    device_->LateAtNextOutput(14);
    sys_->HoldNextRead(12'000);
    ASSERT_TRUE(Stream(dump)) << "nothing of stream " << i << " arrived";
    const std::vector<uint8_t> arrived = Arrived();
    const bool whole = arrived == dump, met = Met();
    EXPECT_TRUE(whole || met) << "stream " << i << " arrived spoiled (" << arrived.size() << " of "
                              << dump.size() << " bytes) and no late cycle was said to meet it";
    spoiledSeen |= !whole;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  EXPECT_TRUE(spoiledSeen) << "the device's next cycle never rewrote what the held backend read"
                           << (readsFirst ? "" : ": the backend did not make its connections anew, the way back first");
}

std::string OrderName(const ::testing::TestParamInfo<bool>& i) {
  return i.param ? "BackendReadsFirst" : "BackendWritesFirst";
}

INSTANTIATE_TEST_SUITE_P(Orders, JackDeviceLate, ::testing::Values(true, false), OrderName);

// The backend wired writing first, as the fixture leaves it: a patchbay
// (another process) then removes both connections and makes them anew,
// writing first again, as one restoring its wiring does whenever the
// instrument comes back. Each time, and far more often than the backend
// would remake one wiring that the server kept ordering otherwise, the
// backend makes them anew the way back first, so that no port of its is
// exposed and the verdict on what it reads comes due by its own cycles;
// what the instrument then sends arrives whole. Each wait is bounded at
// 10 s.
class JackDeviceRewired : public JackDeviceLate {
 protected:
  // Whether `what` holds within 10 s.
  static bool Within10s(const std::function<bool()>& what) {
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         std::chrono::steady_clock::now() < until;) {
      if (what()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return what();
  }
  static bool JackTool(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  }
  // The port of the backend's connected to the device's `port`, as the
  // server lists it; empty when none is.
  static std::string PeerOf(const std::string& port) {
    const std::vector<std::string> peers = vesk::test::JackConnectionsOf(port);
    return peers.empty() ? std::string() : peers.back();
  }
  bool Exposed() { return sys_->LateNoticeDueUs(System::Way::kIn, 0) > 0; }
};

TEST_P(JackDeviceRewired, APatchbayThatWiresItWritingFirstAgainAndAgainIsFollowedEveryTime) {
  const std::string deviceIn = device_->DestinationKey(), deviceOut = device_->SourceKey();
  const std::string ourOut = PeerOf(deviceIn), ourIn = PeerOf(deviceOut);
  ASSERT_FALSE(ourOut.empty());
  ASSERT_FALSE(ourIn.empty());
  const std::string writing = "'" + ourOut + "' '" + deviceIn + "'", reading = "'" + deviceOut + "' '" + ourIn + "'";
  for (int round = 0; round < 6; ++round) {
    ASSERT_TRUE(JackTool("jack_disconnect " + reading)) << "round " << round;
    ASSERT_TRUE(JackTool("jack_disconnect " + writing)) << "round " << round;
    ASSERT_TRUE(Within10s([&] { return device_->Writers() == 0 && !Exposed(); }))
        << "the backend never knew its connections removed, round " << round;
    ASSERT_TRUE(JackTool("jack_connect " + writing)) << "round " << round;
    // (The backend knows the new wiring once its output shows exposed.)
    ASSERT_TRUE(Within10s([&] { return Exposed(); })) << "the connection writing first was never told, round " << round;
    ASSERT_TRUE(JackTool("jack_connect " + reading)) << "round " << round;
    ASSERT_TRUE(Within10s([&] { return !Exposed() && device_->Writers() == 1 && PeerOf(deviceOut) == ourIn; }))
        << "round " << round << ": the backend did not make its connections anew, the way back first";
  }
  const std::vector<uint8_t> message = Dump(256);
  ASSERT_TRUE(Stream(message)) << "nothing sent over the connections made anew arrived";
  EXPECT_EQ(Arrived(), message);
}

INSTANTIATE_TEST_SUITE_P(Orders, JackDeviceRewired, ::testing::Values(false), OrderName);

// The same wiring on a synchronous server, which begins no cycle before
// every client is done with the one before.
class JackDeviceLateSync : public JackDeviceLate {
 protected:
  bool Synchronous() const override { return true; }
};

// The backend's cycle begins late in its period (the device it reads takes
// 14 ms of the 21.3 first) and is held 12 ms while it reads a short
// message: it ends past when the next cycle was due, yet the server waits
// for it. Nothing was spoiled and no notice will come, so the verdict on
// what it read is due once the cycle is over, not after a notice's time
// (two cycles and a busy machine's slack, 85 ms after the read).
TEST_P(JackDeviceLateSync, AReaderHeldPastWhenTheNextCycleWasDueIsJudgedOnceItEnds) {
  const std::vector<uint8_t> message = Dump(16);
  for (int i = 0; i < 3; ++i) {
    arrivals_.Reset();
    device_->LateAtNextOutput(14);
    sys_->HoldNextRead(12'000);
    device_->Emit(message);
    uint64_t lastUs = 0;
    for (int k = 0; k < 2000 && lastUs == 0; ++k) {
      std::this_thread::sleep_for(std::chrono::microseconds(500));
      std::lock_guard<std::mutex> g(arrivals_.m);
      lastUs = arrivals_.lastUs;
    }
    ASSERT_NE(lastUs, 0u) << "message " << i << " never arrived";
    // How far away the verdict is, as the backend says each time it is
    // asked: while the cycle that read the message runs, a moment (it is
    // looked for again); once it is over, nothing. A notice's time would put
    // it tens of milliseconds away. (How long the cycle runs, and how late
    // this thread wakes to ask, is the machine's: neither is measured.)
    uint64_t farthestUs = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (uint64_t left = 1; left > 0 && std::chrono::steady_clock::now() < until;) {
      left = sys_->LateNoticeDueUs(System::Way::kIn, lastUs);
      farthestUs = std::max(farthestUs, left);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_EQ(sys_->LateNoticeDueUs(System::Way::kIn, lastUs), 0u) << "the verdict on message " << i << " never came";
    EXPECT_EQ(Arrived(), message) << "message " << i;
    EXPECT_FALSE(Met()) << "message " << i << " was said to be met by a late cycle";
    EXPECT_LT(farthestUs, 10'000u) << "the verdict on message " << i << " was put " << farthestUs / 1000
                                   << " ms away, as if a notice could still come";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, JackDeviceLateSync, ::testing::Values(true), OrderName);

}  // namespace
