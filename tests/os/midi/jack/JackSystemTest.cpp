// The JACK backend against a real JACK server (start a synchronous one:
// "jackd -S -t 200 -d dummy", as .ci/run does; the tests skip without one).
// On an asynchronous server a client that a loaded machine runs late has
// its missed cycles run back to back and whoever it feeds reads its port
// twice, which these tests would take for the backend's fault; the tests of
// that run against an asynchronous server of their own. A JackDevice in the same
// process stands for the instrument: it is a JACK client of its own, so
// every byte crosses the server.
#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "os/Clock.h"
#include "os/midi/jack/JackDevice.h"
#include "os/midi/jack/JackSystem.h"
#include "os/midi/MessageLength.h"
#include "tests/os/midi/jack/JackConnections.h"
#include "tests/os/midi/jack/OwnJackServer.h"
#include "tests/support/TempDir.h"

namespace {

using namespace os::midi;
using vesk::test::EndpointOf;
using vesk::test::JackConnectionsOf;
using vesk::test::OwnJackServer;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// Data bytes with no period, so that a piece delivered twice in place of
// another (same length, other bytes) shows.
// One note-on (middle C), as a port sends it.
PacketList NoteOn() {
  static const Bytes on = {0x90, 0x3C, 0x40};
  PacketList note;
  note.Add(0, on.data(), on.size());
  return note;
}

Bytes SysexOf(size_t total) {
  Bytes b(total);
  b.front() = 0xF0;
  uint32_t x = 0x2545F491u;
  for (size_t i = 1; i + 1 < total; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b[i] = static_cast<uint8_t>(x & 0x7F);
  }
  b.back() = 0xF7;
  return b;
}

// What arrives somewhere, with a wait that ends when enough has come.
struct Inbox {
  std::mutex m;
  std::condition_variable cv;
  Bytes bytes;
  std::vector<Bytes> packets;
  std::vector<uint64_t> times;

  void Add(const uint8_t* d, size_t n, uint64_t t = 0) {
    std::lock_guard<std::mutex> g(m);
    bytes.insert(bytes.end(), d, d + n);
    packets.emplace_back(d, d + n);
    times.push_back(t);
    cv.notify_all();
  }
  bool WaitFor(const std::function<bool()>& pred, int ms) {
    std::unique_lock<std::mutex> lock(m);
    return cv.wait_for(lock, std::chrono::milliseconds(ms), pred);
  }
  bool WaitBytes(size_t n, int ms) {
    return WaitFor([&] { return bytes.size() >= n; }, ms);
  }
  // While bytes may still arrive.
  size_t Size() {
    std::lock_guard<std::mutex> g(m);
    return bytes.size();
  }
  void Clear() {
    std::lock_guard<std::mutex> g(m);
    bytes.clear();
    packets.clear();
    times.clear();
  }
};

// Whether what `dev` sends reaches `inbox` once their connection carries.
// The server takes a new connection into its graph at a cycle's start, and
// on a loaded machine a client's arrival may hold that back for some
// cycles: what was sent before then reaches nobody. So it sends note-offs,
// each of another key, until one has come (at most 5 s), then waits for
// the last one sent, so that none is still on its way after this returns.
bool SendsUntilHeard(JackDevice& dev, Inbox& inbox) {
  Bytes last;
  const auto end = Clock::now() + std::chrono::seconds(5);
  for (uint8_t key = 0; Clock::now() < end; key = uint8_t((key + 1) & 0x7F)) {
    last = {0x80, key, 0x00};
    dev.Emit(last);
    if (inbox.WaitFor([&] { return !inbox.packets.empty(); }, 50)) break;
  }
  return inbox.WaitFor([&] { return !inbox.packets.empty() && inbox.packets.back() == last; }, 2000);
}

struct DoneBox {
  std::mutex m;
  std::condition_variable cv;
  std::vector<Status> calls;
  SysexDone Fn() {
    return [this](Status s) {
      std::lock_guard<std::mutex> g(m);
      calls.push_back(s);
      cv.notify_all();
    };
  }
  bool Wait(int ms) {
    std::unique_lock<std::mutex> lock(m);
    return cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !calls.empty(); });
  }
};

// A done procedure that keeps the backend's output thread (which feeds the
// sends' pieces and tells their ends) inside it until released, so that a
// send can be caught with only what its caller fed written: a loaded
// machine may stop that thread at any moment just the same. It waits at
// most 10 s for the release, so a test that failed before releasing does
// not hang; the hold is released when it goes.
class OutputHold {
 public:
  ~OutputHold() { Release(); }
  SysexDone Fn() {
    return [this](Status) {
      std::unique_lock<std::mutex> lock(m_);
      entered_ = true;
      cv_.notify_all();
      cv_.wait_for(lock, std::chrono::seconds(10), [&] { return released_; });
    };
  }
  bool WaitEntered(int ms) {
    std::unique_lock<std::mutex> lock(m_);
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return entered_; });
  }
  void Release() {
    std::lock_guard<std::mutex> g(m_);
    released_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool entered_ = false, released_ = false;
};

class JackBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    sys = JackSystem::Open("vesk-test", &why);
    if (!sys) GTEST_SKIP() << "JACK tests skipped: " << why << " (start one with: jackd -S -t 200 -d dummy)";
    device = OpenDevice(device_name);
    ASSERT_TRUE(device);
    ASSERT_TRUE(FindEndpoints(device->SourceKey(), &source, &destination));
  }

  std::unique_ptr<JackDevice> OpenDevice(const std::string& client) {
    JackDevice::Desc d;
    d.clientName = client;
    d.manufacturer = "Maker";
    d.model = "Piano";
    std::string why;
    auto dev = JackDevice::Open(d, &why);
    if (dev) dev->SetReceiver([this](const uint8_t* p, size_t n) { atDevice.Add(p, n); });
    return dev;
  }

  // The endpoints of the device whose source has this JACK name; waits for
  // the server to announce them.
  bool FindEndpoints(const std::string& sourceKey, EndpointId* src, EndpointId* dst) {
    const std::string client = sourceKey.substr(0, sourceKey.find(':'));
    const auto end = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < end) {
      *src = *dst = 0;
      for (size_t i = 0; i < sys->SourceCount(); ++i) {
        std::string dev, name;
        sys->GetProperty(sys->Source(i), Property::kDeviceName, &dev);
        sys->GetProperty(sys->Source(i), Property::kName, &name);
        if (dev == client && dev + ":" + name == sourceKey) *src = sys->Source(i);
      }
      for (size_t i = 0; i < sys->DestinationCount(); ++i) {
        std::string dev;
        sys->GetProperty(sys->Destination(i), Property::kDeviceName, &dev);
        if (dev == client) *dst = sys->Destination(i);
      }
      if (*src && *dst) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  bool WaitGone(EndpointId id) {
    const auto end = Clock::now() + std::chrono::seconds(3);
    std::string v;
    while (Clock::now() < end) {
      if (sys->GetProperty(id, Property::kName, &v) == kErrNoSuchEndpoint) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  std::unique_ptr<Client> NewClient() {
    std::unique_ptr<Client> c;
    EXPECT_EQ(sys->CreateClient("MIDIClient", &c), kOk);
    return c;
  }

  std::unique_ptr<InputPort> Listen(Client& c) {
    std::unique_ptr<InputPort> in;
    EXPECT_EQ(c.CreateInputPort("Input Port", [this](const PacketList& l) {
      for (size_t i = 0; i < l.size(); ++i) atHost.Add(l[i].data, l[i].length, l[i].timeUs);
    }, &in), kOk);
    EXPECT_EQ(in->ConnectSource(source), kOk);
    return in;
  }

  // Whether a system lists a device (by its JACK client name) among its
  // sources; waits up to 3 s for the server's notice.
  static bool Lists(JackSystem& s, const std::string& client) {
    const auto end = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < end) {
      for (size_t i = 0; i < s.SourceCount(); ++i) {
        std::string v;
        s.GetProperty(s.Source(i), Property::kDeviceName, &v);
        if (v == client) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  // A connection nobody holds is ended by the output thread a grace period
  // after it was left. A port of `c` writes to a marker device and goes;
  // once the marker's connection has ended, every connection left before it
  // that was going to end has ended too. Returns false if the marker's
  // never did.
  bool SettleDrops(Client& c) {
    auto marker = OpenDevice(device_name + "m");
    if (!marker) return false;
    marker->SetReceiver([](const uint8_t*, size_t) {});
    EndpointId src = 0, dst = 0;
    if (!FindEndpoints(marker->SourceKey(), &src, &dst)) return false;
    auto writersReach = [&](size_t n) {
      const auto end = Clock::now() + std::chrono::seconds(3);
      while (marker->Writers() != n) {
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      return true;
    };
    {
      // Held until the marker sees its connection, then left.
      std::unique_ptr<OutputPort> port;
      if (c.CreateOutputPort("Output Port", &port) != kOk) return false;
      const PacketList note = NoteOn();
      if (port->Send(dst, note) != kOk || !writersReach(1)) return false;
    }
    return writersReach(0);
  }

  const std::string device_name = "VeskTest" + std::to_string(getpid());
  // The boxes outlive the threads that fill them.
  Inbox atDevice, atHost;
  std::unique_ptr<JackSystem> sys;
  std::unique_ptr<JackDevice> device;
  EndpointId source = 0, destination = 0;
};

TEST_F(JackBackend, EndpointsCarryTheirNamesAndMakerAndKeepTheirIdsWhileTheyExist) {
  const std::string client = device->SourceKey().substr(0, device->SourceKey().find(':'));
  std::string v;
  EXPECT_EQ(sys->GetProperty(source, Property::kName, &v), kOk);
  EXPECT_EQ(v, "out");
  EXPECT_EQ(sys->GetProperty(destination, Property::kName, &v), kOk);
  EXPECT_EQ(v, "in");
  EXPECT_EQ(sys->GetProperty(source, Property::kDeviceName, &v), kOk);
  EXPECT_EQ(v, client);
  EXPECT_EQ(sys->GetProperty(destination, Property::kManufacturer, &v), kOk);
  EXPECT_EQ(v, "Maker");
  EXPECT_EQ(sys->GetProperty(source, Property::kModel, &v), kOk);
  EXPECT_EQ(v, "Piano");
  // Our own ports are no endpoints.
  for (size_t i = 0; i < sys->SourceCount(); ++i) {
    sys->GetProperty(sys->Source(i), Property::kDeviceName, &v);
    EXPECT_NE(v, sys->ClientName());
  }

  // Another client comes and goes; ours keep their ids.
  auto other = OpenDevice(client + "b");
  ASSERT_TRUE(other);
  EndpointId os = 0, od = 0;
  ASSERT_TRUE(FindEndpoints(other->SourceKey(), &os, &od));
  EXPECT_NE(os, source);
  other.reset();
  ASSERT_TRUE(WaitGone(os));
  EndpointId s2 = 0, d2 = 0;
  ASSERT_TRUE(FindEndpoints(device->SourceKey(), &s2, &d2));
  EXPECT_EQ(s2, source);
  EXPECT_EQ(d2, destination);

  // A port that comes back is a new endpoint with the same unique id,
  // which tells it from its partner of the other direction.
  std::string unique, partner;
  EXPECT_EQ(sys->GetProperty(source, Property::kUniqueId, &unique), kOk);
  EXPECT_EQ(sys->GetProperty(destination, Property::kUniqueId, &partner), kOk);
  EXPECT_NE(unique, partner);
  device.reset();
  ASSERT_TRUE(WaitGone(source));
  device = OpenDevice(client);
  ASSERT_TRUE(device);
  ASSERT_TRUE(FindEndpoints(device->SourceKey(), &s2, &d2));
  EXPECT_NE(s2, source);
  EXPECT_EQ(sys->GetProperty(s2, Property::kUniqueId, &v), kOk);
  EXPECT_EQ(v, unique);
}

// The standalone host and the plug-in it hosts each run a MIDI system of
// their own in one process: neither may take the other's ports for devices.
TEST_F(JackBackend, AnotherMIDISystemOfThisProgramIsNoDevice) {
  std::string why;
  auto second = JackSystem::Open("vesk-test-second", &why);
  ASSERT_TRUE(second) << why;
  std::unique_ptr<Client> c;
  ASSERT_EQ(second->CreateClient("MIDIClient", &c), kOk);
  std::unique_ptr<InputPort> in;
  ASSERT_EQ(c->CreateInputPort("Input Port", [](const PacketList&) {}, &in), kOk);
  std::unique_ptr<OutputPort> out;
  ASSERT_EQ(c->CreateOutputPort("Output Port", &out), kOk);
  // The second system writes to the device: it now has an output port too.
  EndpointId dst2 = 0;
  for (int i = 0; i < 300 && !dst2; ++i) {
    for (size_t k = 0; k < second->DestinationCount(); ++k) {
      std::string v;
      second->GetProperty(second->Destination(k), Property::kDeviceName, &v);
      if (v == device_name) dst2 = second->Destination(k);
    }
    if (!dst2) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(dst2, 0u);
  const PacketList note = NoteOn();
  ASSERT_EQ(out->Send(dst2, note), kOk);
  ASSERT_TRUE(atDevice.WaitBytes(3, 2000));
  // The first system has ports of its own as well.
  auto c1 = NewClient();
  auto in1 = Listen(*c1);
  // What is absent cannot be waited for, but a device that comes after
  // those ports can: once both systems list it, the server's notices of the
  // ports before it have reached them as well.
  auto marker = OpenDevice(device_name + "m");
  ASSERT_TRUE(marker);
  marker->SetReceiver([](const uint8_t*, size_t) {});
  ASSERT_TRUE(Lists(*sys, device_name + "m"));
  ASSERT_TRUE(Lists(*second, device_name + "m"));

  // Both directions, both systems: only the device (a client of this
  // process too, but no MIDI system) is listed.
  auto devices = [](JackSystem& sys) {
    std::set<std::string> names;
    for (bool sources : {true, false}) {
      const size_t n = sources ? sys.SourceCount() : sys.DestinationCount();
      for (size_t i = 0; i < n; ++i) {
        std::string v;
        sys.GetProperty(sources ? sys.Source(i) : sys.Destination(i), Property::kDeviceName, &v);
        names.insert(v);
      }
    }
    return names;
  };
  const auto seenByFirst = devices(*sys);
  const auto seenBySecond = devices(*second);
  EXPECT_TRUE(seenByFirst.count(device_name));
  EXPECT_TRUE(seenBySecond.count(device_name));
  EXPECT_FALSE(seenByFirst.count(second->ClientName()));
  EXPECT_FALSE(seenBySecond.count(sys->ClientName()));
}

// The second copy of the backend, loaded as the standalone program loads
// the plug-in; closed with the test.
class SecondCopy {
 public:
  SecondCopy() : handle_(::dlopen(VESK_JACK_SECOND_COPY, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) return;
    shares = Fn<int (*)()>("vesk_second_copy_shares_state");
    open = Fn<void* (*)(const char*, char*, int)>("vesk_second_copy_open");
    lists = Fn<int (*)(void*, const char*)>("vesk_second_copy_lists");
    churn = Fn<void (*)(const char*, int)>("vesk_second_copy_churn_devices");
    close = Fn<void (*)(void*)>("vesk_second_copy_close");
  }
  ~SecondCopy() {
    if (handle_) ::dlclose(handle_);
  }
  bool ok() const { return handle_ && shares && open && lists && churn && close; }

  int (*shares)() = nullptr;
  void* (*open)(const char*, char*, int) = nullptr;
  int (*lists)(void*, const char*) = nullptr;
  void (*churn)(const char*, int) = nullptr;
  void (*close)(void*) = nullptr;

 private:
  template <typename F>
  F Fn(const char* name) {
    return reinterpret_cast<F>(::dlsym(handle_, name));
  }
  void* handle_;
};

// Runs a JACK command line tool against the test's server; false when it
// failed or is missing.
bool JackTool(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The plug-in inside the standalone program carries a copy of the backend
// of its own. Every JACK user of the machine shares one metadata store and
// may erase or write anything in it: the process's own ports are told by
// the clients it opened, whatever the store says.
TEST_F(JackBackend, TheProcessesOwnPortsAreToldByWhatItOpenedWhateverTheMetadataSays) {
  SecondCopy copy;
  ASSERT_TRUE(copy.ok()) << ::dlerror();
  EXPECT_EQ(copy.shares(), 1) << "the loaded copy keeps a state of its own";
  char secondName[256] = {};
  void* second = copy.open("vesk-test-copy", secondName, sizeof secondName);
  ASSERT_NE(second, nullptr);
  auto c1 = NewClient();
  auto in1 = Listen(*c1);
  auto listedBySecond = [&](const std::string& client) {
    const auto end = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < end) {
      if (copy.lists(second, client.c_str()) > 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  };
  const std::string forge = "jack_property --client -s " + device_name +
                            " urn:vesk:midi:process " + std::to_string(getpid());
  struct Case {
    const char* what;
    std::string command;  // what another JACK user does to the store
  } cases[] = {{"untouched", ""}, {"erased", "jack_property -D"}, {"forged", forge}};
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.command.empty() && !JackTool(c.command)) GTEST_SKIP() << "jack_property is missing";
    // What is absent cannot be waited for, but a device that comes after
    // the change can: once both copies list it, what came before has
    // reached them as well.
    const std::string markerName = device_name + "m" + std::to_string(round++);
    auto marker = OpenDevice(markerName);
    ASSERT_TRUE(marker);
    marker->SetReceiver([](const uint8_t*, size_t) {});
    ASSERT_TRUE(Lists(*sys, markerName));
    ASSERT_TRUE(listedBySecond(markerName));

    EXPECT_TRUE(Lists(*sys, device_name));
    EXPECT_GT(copy.lists(second, device_name.c_str()), 0);
    EXPECT_EQ(copy.lists(second, sys->ClientName().c_str()), 0);
    for (bool sources : {true, false}) {
      const size_t n = sources ? sys->SourceCount() : sys->DestinationCount();
      for (size_t i = 0; i < n; ++i) {
        std::string v;
        sys->GetProperty(sources ? sys->Source(i) : sys->Destination(i), Property::kDeviceName, &v);
        EXPECT_NE(v, secondName);
      }
    }
  }
  copy.close(second);
}

// Both copies call into libjack's metadata store at once: the loaded copy
// opens devices that publish their maker (writes) while this copy lists
// every new port's maker (reads). The process orders them; under
// ThreadSanitizer nothing is reported.
TEST_F(JackBackend, BothCopiesUseTheMetadataStoreAtOnceInTurn) {
  SecondCopy copy;
  ASSERT_TRUE(copy.ok()) << ::dlerror();
  std::atomic<bool> done{false};
  std::thread churn([&] {
    copy.churn((device_name + "c").c_str(), 20);
    done = true;
  });
  size_t looks = 0;
  while (!done) {
    looks += sys->SourceCount();
    std::this_thread::yield();
  }
  churn.join();
  // The device that was there throughout still carries its maker.
  std::string maker;
  EXPECT_EQ(sys->GetProperty(source, Property::kManufacturer, &maker), kOk);
  EXPECT_EQ(maker, "Maker");
  EXPECT_GT(looks, 0u);
}

// What a new process of the machine reads of a port's metadata: the value
// of that key, empty when there is none.
std::string JackPropertyOf(const std::string& port, const std::string& key) {
  FILE* f = popen(("jack_property -p -l '" + port + "' 2>/dev/null").c_str(), "r");
  if (!f) return {};
  std::string value;
  char line[512];
  const std::string prefix = "key: " + key + " value: ";
  while (fgets(line, sizeof line, f)) {
    std::string l(line);
    while (!l.empty() && l.back() == '\n') l.pop_back();
    if (l.compare(0, prefix.size(), prefix) == 0) value = l.substr(prefix.size());
  }
  pclose(f);
  return value;
}

// The user's JACK servers share one metadata store, whose files a server
// removes as it stops. A server of a test's own that stops leaves the maker
// a device of the suite's server published where every process finds it.
TEST_F(JackBackend, AnotherServerThatStopsLeavesTheMakersThisOnesDevicesPublished) {
  ASSERT_EQ(JackPropertyOf(device->SourceKey(), "urn:vesk:midi:manufacturer"), "Maker")
      << "needs jack_property (package jackd2)";
  {
    // Its clients are other processes': libjack serves one server a process.
    OwnJackServer other("vesk-other");
    bool up = false;
    for (int i = 0; i < 100 && !up; ++i) {
      up = JackTool("JACK_NO_START_SERVER=1 jack_lsp");
      if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // As the tests on a server of their own: JACK takes only so many
    // servers at once.
    if (!up) GTEST_SKIP() << "could not start a JACK server of the test's own";
  }
  EXPECT_EQ(JackPropertyOf(device->SourceKey(), "urn:vesk:midi:manufacturer"), "Maker");
  EXPECT_EQ(JackPropertyOf(device->DestinationKey(), "urn:vesk:midi:model"), "Piano");
}

// A program that asks several ports who is there must not stay wired to
// every one of them: a destination's connection lasts as long as an output
// port or client that wrote to it.
TEST_F(JackBackend, AConnectionToADestinationEndsWithThePortThatWroteToIt) {
  auto waitWriters = [&](size_t n) {
    for (int i = 0; i < 300; ++i) {
      if (device->Writers() == n) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  };
  ASSERT_EQ(device->Writers(), 0u);
  auto c = NewClient();
  std::unique_ptr<OutputPort> probe, kept;
  ASSERT_EQ(c->CreateOutputPort("Output Port", &probe), kOk);
  ASSERT_EQ(c->CreateOutputPort("Output Port", &kept), kOk);
  const PacketList note = NoteOn();
  ASSERT_EQ(probe->Send(destination, note), kOk);
  // The server uses a connection from its next cycle on, which a loaded
  // machine may run late: its count shows the connection from then.
  ASSERT_TRUE(waitWriters(1)) << "the send made no connection";
  // What was written before the port went still arrives.
  probe.reset();
  ASSERT_TRUE(atDevice.WaitBytes(3, 2000));
  EXPECT_TRUE(waitWriters(0)) << "the connection outlived the port";

  ASSERT_EQ(kept->Send(destination, note), kOk);
  DoneBox done;
  SysexId id = 0;
  const Bytes sx = SysexOf(64);
  ASSERT_EQ(c->SendSysex(destination, sx.data(), sx.size(), done.Fn(), &id), kOk);
  ASSERT_TRUE(done.Wait(2000));
  ASSERT_TRUE(atDevice.WaitBytes(6 + sx.size(), 2000));
  // One JACK port per destination, shared; still wired while both live.
  ASSERT_TRUE(SettleDrops(*c));
  EXPECT_EQ(device->Writers(), 1u);
  kept.reset();
  ASSERT_TRUE(SettleDrops(*c));
  EXPECT_EQ(device->Writers(), 1u) << "the client that sent a SysEx still holds it";
  c.reset();
  EXPECT_TRUE(waitWriters(0));
}

// The full names of a client's ports, as the server lists them.
std::set<std::string> JackPortsOf(const std::string& client) {
  std::set<std::string> found;
  FILE* f = popen("jack_lsp 2>/dev/null", "r");
  if (!f) return found;
  char line[512];
  while (fgets(line, sizeof line, f)) {
    std::string l(line);
    while (!l.empty() && l.back() == '\n') l.pop_back();
    if (l.compare(0, client.size() + 1, client + ":") == 0) found.insert(l);
  }
  pclose(f);
  return found;
}

// A patchbay keeps connections by the ports' full names: a port made again
// under the name it was asked for has the name it had, an input port as
// the output port that writes to a destination; two open at once differ.
TEST_F(JackBackend, APortMadeAgainHasTheNameItHadAndTwoOpenAtOnceDiffer) {
  auto c = NewClient();
  auto ports = [&] { return JackPortsOf(sys->ClientName()); };
  auto listen = [&](std::unique_ptr<InputPort>* in) {
    return c->CreateInputPort("Input Port", [](const PacketList&) {}, in);
  };
  std::unique_ptr<InputPort> a, b;
  ASSERT_EQ(listen(&a), kOk);
  ASSERT_EQ(ports().size(), 1u) << "needs jack_lsp (package jackd2)";
  ASSERT_EQ(listen(&b), kOk);
  const auto both = ports();
  ASSERT_EQ(both.size(), 2u) << "two ports open at once under one name";
  for (int round = 0; round < 3; ++round) {
    a.reset();
    ASSERT_EQ(ports().size(), 1u);
    ASSERT_EQ(listen(&a), kOk);
    EXPECT_EQ(ports(), both) << "input port made again, round " << round;
  }

  auto other = OpenDevice(device_name + "b");
  ASSERT_TRUE(other);
  other->SetReceiver([](const uint8_t*, size_t) {});
  EndpointId otherSource = 0, otherDestination = 0;
  ASSERT_TRUE(FindEndpoints(other->SourceKey(), &otherSource, &otherDestination));
  const PacketList note = NoteOn();
  // Until the connections that wrote to the devices have ended, 3 s at most.
  auto unwired = [&] {
    for (int i = 0; i < 300 && (device->Writers() || other->Writers()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return device->Writers() == 0 && other->Writers() == 0;
  };
  std::set<std::string> writing;
  for (int round = 0; round < 3; ++round) {
    std::unique_ptr<OutputPort> out;
    ASSERT_EQ(c->CreateOutputPort("Output Port", &out), kOk);
    ASSERT_EQ(out->Send(destination, note), kOk);
    ASSERT_EQ(out->Send(otherDestination, note), kOk);
    const auto now = ports();
    ASSERT_EQ(now.size(), 4u) << "one output port for each destination";
    if (round == 0) writing = now;
    EXPECT_EQ(now, writing) << "output ports made again, round " << round;
    out.reset();
    ASSERT_TRUE(unwired()) << "the connections outlived the port that wrote to them";
  }
}

// What a destination's first connection carries waits until the server
// uses it (a later cycle than the one jack_connect returns in). Once it has
// been in use, nothing waits for it, and nothing sent to it while a
// patchbay took it away (both ports staying) passes as sent: the backend
// follows the server's notices of the connections it made, calls its
// watches, and refuses what is sent to the destination (a SysEx sent ends
// at once in failure: the thread that sent it, the editor's for a parameter
// change, is not held up); nothing is made again behind the patchbay's
// back, and once the connection is made again (by anyone) sends go as
// before. The same for the source an input port was connected to. Each
// wait for a notice is bounded at 10 s.
TEST_F(JackBackend, AConnectionAPatchbayRemovesIsWatchedAndRefusedUntilMadeAgain) {
  auto c = NewClient();
  auto in = Listen(*c);
  std::atomic<int> changes{0};
  auto watch = sys->WatchConnections([&] { ++changes; });
  const Bytes first = SysexOf(20), second = SysexOf(30), third = SysexOf(40);
  auto send = [&](const Bytes& b, int ms) {
    DoneBox done;
    SysexId id = 0;
    const Status s = c->SendSysex(destination, b.data(), b.size(), done.Fn(), &id);
    if (s != kOk) return s;
    if (!done.Wait(ms)) return Status(1);
    return done.calls.size() == 1 ? done.calls[0] : Status(2);
  };
  auto until = [&](const std::function<bool()>& what) {
    for (int i = 0; i < 1000 && !what(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return what();
  };
  ASSERT_EQ(send(first, 2000), kOk);
  ASSERT_TRUE(atDevice.WaitBytes(first.size(), 2000));
  EXPECT_FALSE(sys->ConnectionRemoved(destination));
  const std::vector<std::string> writers = JackConnectionsOf(device->DestinationKey());
  ASSERT_EQ(writers.size(), 1u);
  const std::string unplug = "'" + writers[0] + "' '" + device->DestinationKey() + "'";
  ASSERT_TRUE(JackTool("jack_disconnect " + unplug));
  ASSERT_TRUE(until([&] { return device->Writers() == 0; }));
  ASSERT_TRUE(until([&] { return sys->ConnectionRemoved(destination) && changes.load() > 0; }))
      << "the removal was never told";
  EXPECT_FALSE(sys->ConnectionRemoved(source));

  const auto start = Clock::now();
  EXPECT_EQ(send(second, 2000), kErrConnectionRemoved);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500)) << "the send waited for the connection";
  std::unique_ptr<OutputPort> out;
  ASSERT_EQ(c->CreateOutputPort("Output Port", &out), kOk);
  const PacketList note = NoteOn();
  EXPECT_EQ(out->Send(destination, note), kErrConnectionRemoved);
  EXPECT_EQ(device->Writers(), 0u) << "the connection was made again behind the patchbay's back";

  const int told = changes.load();
  ASSERT_TRUE(JackTool("jack_connect " + unplug));
  ASSERT_TRUE(until([&] { return !sys->ConnectionRemoved(destination) && changes.load() > told; }))
      << "the connection made again was never told";
  ASSERT_TRUE(until([&] { return send(third, 2000) == kOk; }));
  ASSERT_TRUE(atDevice.WaitBytes(first.size() + third.size(), 2000));
  {
    Bytes expected = first;
    expected.insert(expected.end(), third.begin(), third.end());
    std::lock_guard<std::mutex> g(atDevice.m);
    EXPECT_EQ(Bytes(atDevice.bytes.begin(), atDevice.bytes.begin() + std::min(atDevice.bytes.size(), expected.size())),
              expected);
  }

  // The way back: the input port's connection to the device's source.
  ASSERT_EQ(in->ConnectSource(source), kOk);
  ASSERT_TRUE(until([&] { return JackConnectionsOf(device->SourceKey()).size() == 1; }));
  const std::string unhear = "'" + device->SourceKey() + "' '" + JackConnectionsOf(device->SourceKey())[0] + "'";
  const int before = changes.load();
  ASSERT_TRUE(JackTool("jack_disconnect " + unhear));
  ASSERT_TRUE(until([&] { return sys->ConnectionRemoved(source) && changes.load() > before; }));
  EXPECT_FALSE(sys->ConnectionRemoved(destination));
  ASSERT_TRUE(JackTool("jack_connect " + unhear));
  ASSERT_TRUE(until([&] { return !sys->ConnectionRemoved(source); }));
  // A port the system ends itself takes its connections with it: no
  // removal to tell.
  const int ended = changes.load();
  in.reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(sys->ConnectionRemoved(source));
  EXPECT_EQ(changes.load(), ended);
}

// A device on its way out (it deactivates before it closes) has its
// connections ended by the server, which tells its ports gone next, though
// they stay listed until it closes: that is no connection someone removed,
// and nothing of it is told as such; a connection a patchbay removes from
// another device meanwhile still is. The ends are judged in the order the
// server told them, so once the later removal is told, the device's ends
// were judged. Each wait for a notice is bounded at 10 s.
TEST_F(JackBackend, ADeviceOnItsWayOutIsNoConnectionSomeoneRemoved) {
  auto c = NewClient();
  auto in = Listen(*c);
  std::atomic<int> changes{0};
  auto watch = sys->WatchConnections([&] { ++changes; });
  auto until = [&](const std::function<bool()>& what) {
    for (const auto end = Clock::now() + std::chrono::seconds(10); !what() && Clock::now() < end;)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return what();
  };
  std::unique_ptr<OutputPort> out;
  ASSERT_EQ(c->CreateOutputPort("Output Port", &out), kOk);
  auto other = OpenDevice("VeskOther");
  ASSERT_TRUE(other);
  EndpointId otherSource = 0, otherDestination = 0;
  ASSERT_TRUE(FindEndpoints(other->SourceKey(), &otherSource, &otherDestination));
  const PacketList note = NoteOn();
  ASSERT_EQ(out->Send(destination, note), kOk);
  ASSERT_EQ(out->Send(otherDestination, note), kOk);
  ASSERT_TRUE(atDevice.WaitBytes(2 * note.TotalBytes(), 3000)) << "the connections never carried";
  ASSERT_TRUE(until([&] { return JackConnectionsOf(device->SourceKey()).size() == 1; }));

  device->Deactivate();
  ASSERT_TRUE(until([&] { return device->Writers() == 0 && JackConnectionsOf(device->SourceKey()).empty(); }))
      << "the server kept the leaving device's connections";
  const std::vector<std::string> writers = JackConnectionsOf(other->DestinationKey());
  ASSERT_EQ(writers.size(), 1u);
  ASSERT_TRUE(JackTool("jack_disconnect '" + writers[0] + "' '" + other->DestinationKey() + "'"));
  ASSERT_TRUE(until([&] { return sys->ConnectionRemoved(otherDestination); })) << "the removal was never told";
  EXPECT_FALSE(sys->ConnectionRemoved(destination)) << "the leaving device's input was told as removed";
  EXPECT_FALSE(sys->ConnectionRemoved(source)) << "the leaving device's output was told as removed";
  EXPECT_EQ(changes.load(), 1) << "the watch was called for more than the one removal";
}

// How many messages the standard error's lines say of `where`, summed
// ("vesk: <where>: N message(s) was/were ...").
long long ToldOf(const std::string& told, const std::string& where) {
  long long sum = 0;
  for (size_t at = 0; (at = told.find("vesk: " + where + ": ", at)) != std::string::npos;) {
    at += where.size() + 8;
    sum += std::atoll(told.c_str() + at);
  }
  return sum;
}

// A device's ports go (its client closes, as a killed process's does) while
// the backend's output thread is held up, as on a loaded machine: its
// connection ends and its ports go before the thread's next look at the
// connection, which then finds the destination gone in the same turn.
// What the output port sent meanwhile went nowhere, and what it still
// held never went: every note the port took is heard or told on the
// standard error; none untold.
TEST_F(JackBackend, WhatWentToADeviceWhosePortsWentBeforeTheNextLookIsTold) {
  auto c = NewClient();
  std::unique_ptr<OutputPort> out;
  ASSERT_EQ(c->CreateOutputPort("Output Port", &out), kOk);
  const PacketList note = NoteOn();
  ASSERT_EQ(out->Send(destination, note), kOk);
  ASSERT_TRUE(atDevice.WaitBytes(note.TotalBytes(), 3000)) << "the connection never carried";
  testing::internal::CaptureStderr();
  int sent = 1, refused = 0;
  auto sendFor = [&](int ms) {
    for (const auto end = Clock::now() + std::chrono::milliseconds(ms); Clock::now() < end;) {
      (out->Send(destination, note) == kOk ? sent : refused)++;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  // The output thread is held after a turn that has looked at the
  // connection, until the backend has seen the device's ports gone. The
  // device's next cycle that brings it notes lasts 300 ms longer, and the
  // synchronous server waits for it: the notes sent meanwhile wait in the
  // backend's output.
  ASSERT_TRUE(sys->HoldOutputThread(5000)) << "the backend's output thread never ended a turn";
  device->LateAtNextInput(300);
  sendFor(60);
  device.reset();
  sendFor(100);
  EXPECT_TRUE(WaitGone(destination)) << "the device's ports were never seen gone";
  sys->ReleaseOutputThread();
  // Its next turn finds the ports gone and must tell what went to them: the
  // close that follows would look at the connection itself otherwise.
  EXPECT_TRUE(sys->HoldOutputThread(5000)) << "the released output thread never ended a turn";
  sys.reset();  // tells what is left to tell
  const std::string told = testing::internal::GetCapturedStderr();
  const long long heard = static_cast<long long>(atDevice.Size() / note.TotalBytes());
  const long long counted =
      ToldOf(told, "the MIDI port they went to was connected to nothing (its connection was removed, or its device "
                   "was leaving)") +
      ToldOf(told, "the device they went to had gone before they could go out");
  // (What was refused as it was sent is its sender's to tell.)
  EXPECT_GE(heard + counted, sent) << sent << " sent, " << heard << " heard, " << counted << " told (" << refused
                                   << " refused as they were sent)\n" << told;
  EXPECT_GT(sent - heard, 0) << "nothing was sent after the device went, which this test is about";
  std::printf("device gone: %d sent, %lld heard, %d refused, %lld told\n", sent, heard, refused, counted);
}

// The process callback learns of a connection from the server's notice:
// asking the server whether a port is connected takes a lock, under some
// JACK libraries, that a real-time thread must not wait for.
std::atomic<unsigned> g_portConnectedAsked{0};
std::atomic<std::thread::id> g_testThread{};

}  // namespace

extern "C" int jack_port_connected(const struct _jack_port* port) {
  using Real = int (*)(const struct _jack_port*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "jack_port_connected"));
  if (std::this_thread::get_id() != g_testThread.load()) g_portConnectedAsked.fetch_add(1);
  return real ? real(port) : 0;
}

namespace {

TEST_F(JackBackend, NoThreadOfTheBackendAsksWhetherAPortIsConnected) {
  g_testThread.store(std::this_thread::get_id());
  g_portConnectedAsked.store(0);
  auto c = NewClient();
  std::unique_ptr<OutputPort> out;
  ASSERT_EQ(c->CreateOutputPort("Output Port", &out), kOk);
  const PacketList note = NoteOn();
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(out->Send(destination, note), kOk);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(atDevice.WaitBytes(20 * note.TotalBytes(), 3000));
  EXPECT_EQ(g_portConnectedAsked.load(), 0u);
}

TEST_F(JackBackend, ShortMessagesAndLongSysExCrossBothWaysByteForByte) {
  auto c = NewClient();
  auto in = Listen(*c);
  std::unique_ptr<OutputPort> out;
  ASSERT_EQ(c->CreateOutputPort("Output Port", &out), kOk);

  PacketList notes;
  const Bytes note = {0x90, 0x3C, 0x40, 0x80, 0x3C, 0x00};
  notes.Add(0, note.data(), note.size());
  ASSERT_EQ(out->Send(destination, notes), kOk);
  ASSERT_TRUE(atDevice.WaitBytes(6, 2000));
  EXPECT_EQ(atDevice.packets.size(), 2u) << "one event per short message";

  const Bytes dump = SysexOf(215346);
  DoneBox done;
  SysexId id = 0;
  ASSERT_EQ(c->SendSysex(destination, dump.data(), dump.size(), done.Fn(), &id), kOk);
  ASSERT_TRUE(done.Wait(5000));
  EXPECT_EQ(done.calls, std::vector<Status>{kOk});
  ASSERT_TRUE(atDevice.WaitBytes(6 + dump.size(), 2000));
  EXPECT_EQ(Bytes(atDevice.bytes.begin() + 6, atDevice.bytes.end()), dump);

  const uint64_t before = os::NowUs();
  device->Emit(note);
  device->Emit(dump);
  ASSERT_TRUE(atHost.WaitBytes(6 + dump.size(), 5000));
  EXPECT_EQ(Bytes(atHost.bytes.begin(), atHost.bytes.begin() + 6), note);
  EXPECT_EQ(Bytes(atHost.bytes.begin() + 6, atHost.bytes.end()), dump);
  std::lock_guard<std::mutex> g(atHost.m);
  for (size_t i = 1; i < atHost.times.size(); ++i) EXPECT_GE(atHost.times[i], atHost.times[i - 1]);
  EXPECT_GE(atHost.times.front() + 50'000, before);
  EXPECT_LE(atHost.times.back(), os::NowUs() + 50'000);
}

// Whether a late cycle met some bytes is known a cycle or so after they
// crossed, whatever crosses the same ports after them: a MIDI clock coming
// in, notes going out. (The server here is synchronous: nothing is late.)
TEST_F(JackBackend, AVerdictOnBytesIsDueSoonAfterThemWhateverElseCrosses) {
  auto c = NewClient();
  auto in = Listen(*c);
  std::unique_ptr<OutputPort> out;
  ASSERT_EQ(c->CreateOutputPort("Output Port", &out), kOk);
  // Clock bytes in and notes out every 5 ms, for up to two seconds; a
  // failed assertion below stops them as the thread goes out of scope.
  std::jthread traffic([&](std::stop_token stop) {
    const PacketList note = NoteOn();
    const Bytes clock = {0xF8};
    for (int i = 0; i < 400 && !stop.stop_requested(); ++i) {
      device->Emit(clock);
      out->Send(destination, note);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  ASSERT_TRUE(atHost.WaitBytes(1, 2000)) << "no clock byte crossed";
  const Bytes dump = SysexOf(4096);
  DoneBox done;
  SysexId id = 0;
  const uint64_t from = os::NowUs();
  ASSERT_EQ(c->SendSysex(destination, dump.data(), dump.size(), done.Fn(), &id), kOk);
  ASSERT_TRUE(done.Wait(5000));
  const uint64_t to = os::NowUs();
  const size_t crossedBefore = atHost.Size();
  const auto start = Clock::now();
  while (sys->LateNoticeDueUs(System::Way::kOut, to) > 0 && Clock::now() - start < std::chrono::seconds(1))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto waited = Clock::now() - start;
  // Traffic went on past the verdict.
  ASSERT_TRUE(atHost.WaitBytes(crossedBefore + 2, 2000));
  traffic.request_stop();
  traffic.join();
  EXPECT_LT(waited, std::chrono::milliseconds(100)) << "the verdict waited for traffic that was not the dump's";
  EXPECT_FALSE(sys->LateMet(System::Way::kOut, from, to));
}

TEST_F(JackBackend, AFloodOfShortMessagesArrivesInWholeMessagesAndDoesNotStallTheInput) {
  auto c = NewClient();
  auto in = Listen(*c);
  Bytes flood;
  for (int i = 0; i < 30000; ++i) {
    const uint8_t m[3] = {0x90, uint8_t(i & 0x7F), 0x40};
    flood.insert(flood.end(), m, m + 3);
  }
  device->Emit(flood);
  const Bytes marker = {0xB0, 0x78, 0x00};
  device->Emit(marker);
  ASSERT_TRUE(atHost.WaitFor(
      [&] { return !atHost.packets.empty() && atHost.packets.back() == marker; }, 10000));
  std::lock_guard<std::mutex> g(atHost.m);
  for (const Bytes& p : atHost.packets) {
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.size(), MessageLength(p[0]));
  }
  // What does not fit the input ring is dropped, never duplicated.
  EXPECT_LE(atHost.packets.size(), 30001u);
}

TEST_F(JackBackend, AnEndlessSysExIsHandedOnInPiecesAndWhatFollowsStillArrives) {
  auto c = NewClient();
  auto in = Listen(*c);
  ASSERT_TRUE(SendsUntilHeard(*device, atHost));
  atHost.Clear();
  Bytes endless(600000, 0x11);
  endless[0] = 0xF0;
  device->Emit(endless);
  const Bytes note = {0x90, 0x3C, 0x40};
  device->Emit(note);
  ASSERT_TRUE(atHost.WaitBytes(endless.size() + 3, 10000));
  std::lock_guard<std::mutex> g(atHost.m);
  EXPECT_EQ(atHost.packets.back(), note);
  size_t largest = 0;
  for (const Bytes& p : atHost.packets) largest = std::max(largest, p.size());
  EXPECT_LE(largest, 4096u) << "no piece holds the whole message";
}

TEST_F(JackBackend, ASendToAPortThatVanishesEndsWithAnErrorAndLaterBytesAreRefused) {
  auto c = NewClient();
  auto in = Listen(*c);
  std::unique_ptr<OutputPort> out;
  ASSERT_EQ(c->CreateOutputPort("Output Port", &out), kOk);
  // Still going when the device leaves: the output thread is held, so no
  // more of it than its caller fed (a ring's worth) can go out until the
  // device has left, however late this thread runs.
  OutputHold held;
  const Bytes small = SysexOf(100);
  SysexId id = 0;
  ASSERT_EQ(c->SendSysex(destination, small.data(), small.size(), held.Fn(), &id), kOk);
  ASSERT_TRUE(held.WaitEntered(5000));
  const Bytes huge = SysexOf(8'000'000);
  DoneBox done;
  ASSERT_EQ(c->SendSysex(destination, huge.data(), huge.size(), done.Fn(), &id), kOk);
  ASSERT_TRUE(atDevice.WaitBytes(small.size() + 1000, 5000));
  device.reset();
  EXPECT_TRUE(done.calls.empty());
  held.Release();
  ASSERT_TRUE(done.Wait(3000)) << "the send must end, not hang";
  EXPECT_EQ(done.calls, std::vector<Status>{kErrEndpointGone});

  ASSERT_TRUE(WaitGone(destination));
  PacketList late;
  const Bytes note = {0x90, 0x3C, 0x40};
  late.Add(0, note.data(), note.size());
  EXPECT_EQ(out->Send(destination, late), kErrNoSuchEndpoint);
  EXPECT_EQ(c->SendSysex(destination, huge.data(), 10, done.Fn(), &id), kErrNoSuchEndpoint);
  EXPECT_EQ(in->ConnectSource(source), kErrNoSuchEndpoint);

  // A new device under the same name is a new endpoint: what it sends does
  // not reach the port that listened to the old one.
  device = OpenDevice(device_name);
  ASSERT_TRUE(device);
  EndpointId s2 = 0, d2 = 0;
  ASSERT_TRUE(FindEndpoints(device->SourceKey(), &s2, &d2));
  EXPECT_NE(s2, source);
  device->Emit(note);
  // The inbox outlives the port whose delivery thread writes into it.
  Inbox atFresh;
  std::unique_ptr<InputPort> fresh;
  ASSERT_EQ(c->CreateInputPort("Input Port", [&](const PacketList& l) {
    for (size_t i = 0; i < l.size(); ++i) atFresh.Add(l[i].data, l[i].length);
  }, &fresh), kOk);
  ASSERT_EQ(fresh->ConnectSource(s2), kOk);
  ASSERT_TRUE(SendsUntilHeard(*device, atFresh));
  {
    std::lock_guard<std::mutex> g(atFresh.m);
    // The note sent before the connection carried, or a note-off of the
    // helper's: each whole, nothing else.
    for (const Bytes& p : atFresh.packets)
      EXPECT_TRUE(p == note || (p.size() == 3 && p[0] == 0x80 && p[1] < 0x80 && p[2] == 0x00))
          << ::testing::PrintToString(p);
  }
  std::lock_guard<std::mutex> g(atHost.m);
  EXPECT_TRUE(atHost.bytes.empty());
}

// The last pieces of a send written after its device left went nowhere:
// the send is no success, even when the server's notice of the departure
// comes no sooner than the news that they were written.
TEST_F(JackBackend, ASendWhosePiecesGoOutAfterItsDeviceLeftEndsWithAnError) {
  auto c = NewClient();
  OutputHold held;
  const Bytes small = SysexOf(100);
  SysexId id = 0;
  ASSERT_EQ(c->SendSysex(destination, small.data(), small.size(), held.Fn(), &id), kOk);
  ASSERT_TRUE(held.WaitEntered(5000));
  // Fed whole by this call (it fits the ring), more than one cycle carries:
  // the device is late in the cycle that takes the first pieces and leaves
  // meanwhile, so the last go out after it.
  device->LateAtNextInput(100);
  const Bytes dump = SysexOf(50'000);
  DoneBox done;
  ASSERT_EQ(c->SendSysex(destination, dump.data(), dump.size(), done.Fn(), &id), kOk);
  device.reset();
  held.Release();
  ASSERT_TRUE(done.Wait(5000)) << "the send must end, not hang";
  EXPECT_EQ(done.calls, std::vector<Status>{kErrEndpointGone});
}

TEST_F(JackBackend, AWithdrawnSendNeverCompletesAndAGoneClientsPortsFail) {
  auto c = NewClient();
  auto in = Listen(*c);
  const Bytes big = SysexOf(4'000'000);
  DoneBox done;
  SysexId id = 0;
  ASSERT_EQ(c->SendSysex(destination, big.data(), big.size(), done.Fn(), &id), kOk);
  c->CancelSysex(id);
  // A later send to the same device completes; the withdrawn one never does.
  DoneBox later;
  const Bytes small = SysexOf(100);
  ASSERT_EQ(c->SendSysex(destination, small.data(), small.size(), later.Fn(), &id), kOk);
  ASSERT_TRUE(later.Wait(5000));
  EXPECT_TRUE(done.calls.empty());
  EXPECT_LT(atDevice.Size(), big.size());

  c.reset();
  EXPECT_EQ(in->ConnectSource(source), kErrInvalidPort);
}

// What a closing owner writes last (a plug-in's host gave it just before
// it closed the plug-in) reaches the instrument though the system closes
// right after, also where the instrument answers on a connection of its
// own and so reads the port a cycle late; what could not go is told.
TEST_F(JackBackend, WhatIsWrittenJustBeforeTheSystemClosesArrivesOrIsTold) {
  // A system opened after the instrument, whom the server runs first.
  std::string why;
  std::unique_ptr<JackSystem> first = JackSystem::Open("vesk-test-late", &why);
  ASSERT_TRUE(first) << why;
  std::swap(sys, first);
  ASSERT_TRUE(FindEndpoints(device->SourceKey(), &source, &destination));
  auto c = NewClient();
  auto in = Listen(*c);
  std::unique_ptr<OutputPort> out;
  ASSERT_EQ(c->CreateOutputPort("Output Port", &out), kOk);
  const PacketList note = NoteOn();
  ASSERT_EQ(out->Send(destination, note), kOk);
  ASSERT_TRUE(atDevice.WaitBytes(3, 3000)) << "the connection never carried";
  atDevice.Clear();
  constexpr int kLast = 1000;
  for (int i = 0; i < kLast; ++i) {
    PacketList off;
    const Bytes m = {0x80, uint8_t(i & 0x7F), uint8_t(1 + i / 128)};
    off.Add(0, m.data(), m.size());
    ASSERT_EQ(out->Send(destination, off), kOk);
  }
  // Closed at once, its ports and client still held.
  testing::internal::CaptureStderr();
  sys.reset();
  const std::string told = testing::internal::GetCapturedStderr();
  atDevice.WaitFor([&] { return atDevice.packets.size() >= size_t(kLast); }, 2000);
  long long lost = 0;
  const std::string words = "vesk: the MIDI system closed before they went out: ";
  if (const size_t at = told.find(words); at != std::string::npos) lost = std::atoll(told.c_str() + at + words.size());
  std::lock_guard<std::mutex> g(atDevice.m);
  EXPECT_EQ(static_cast<long long>(atDevice.packets.size()) + lost, kLast) << told;
}

}  // namespace

namespace {

// A JACK server of a test's own, and the test's MIDI system on it.
TEST(JackServerGone, PendingSendsEndWithAnErrorTheEndpointsGoAndNothingHangs) {
  OwnJackServer server("vesk-gone");
  std::string why;
  std::unique_ptr<JackSystem> sys = server.Open(&why);
  if (!sys) GTEST_SKIP() << "could not start a JACK server of the test's own: " << why;
  JackDevice::Desc d;
  d.clientName = "VeskGone";
  auto device = JackDevice::Open(d, &why);
  ASSERT_TRUE(device);
  const EndpointId dst = EndpointOf(*sys, "VeskGone", false);
  ASSERT_NE(dst, 0u);
  std::unique_ptr<Client> c;
  ASSERT_EQ(sys->CreateClient("MIDIClient", &c), kOk);
  const Bytes huge = SysexOf(8'000'000);
  DoneBox done;
  SysexId id = 0;
  ASSERT_EQ(c->SendSysex(dst, huge.data(), huge.size(), done.Fn(), &id), kOk);

  server.End();
  ASSERT_TRUE(done.Wait(5000)) << "the send must end, not hang";
  EXPECT_EQ(done.calls, std::vector<Status>{kErrEndpointGone});
  EXPECT_EQ(sys->DestinationCount(), 0u);
  std::unique_ptr<Client> late;
  EXPECT_EQ(sys->CreateClient("MIDIClient", &late), kErrNoService);
  // Both ends close without a server to talk to.
  device.reset();
  c.reset();
  sys.reset();
}

// On an asynchronous server, an instrument whose cycle runs late while a
// dump crosses reads part of it twice or not at all. The backend says so of
// the dump's bytes, whichever of its two connections was made first: the
// instrument reading first from the backend (it runs after the backend,
// which runs on in time and hears of it only from the server) or the
// backend reading first from the instrument (it waits for the late
// instrument); also after the backend's ports were made anew (the records
// of the connections go with their ports). A late cycle in a pause, with
// no bytes crossing, spoils no dump before it; nor does a late client that
// none of the dump's bytes reach, when the backend reads first (it then
// knows its own cycles would show the instrument's lateness).
enum class GraphOrder { kBackendReadsFirst, kBackendWritesFirst, kPortsRemadeThenWritesFirst };
enum class Late { kInstrumentDuringTheDump, kInstrumentInAPause, kAnotherClientDuringTheDump };

struct LateCase {
  const char* what;
  GraphOrder order;
  Late late;
};

void PrintTo(const LateCase& c, std::ostream* os) { *os << c.what; }

class JackLateCycles : public ::testing::TestWithParam<LateCase> {};

// When a send's bytes crossed, on the os::NowUs clock LateMet asks about.
struct Crossed {
  uint64_t fromUs, toUs;
};

// Whether the backend says a late cycle met those bytes, asked once it is
// sure to know.
bool MetOnceKnown(JackSystem& sys, const Crossed& c) {
  const auto until = Clock::now() + std::chrono::seconds(2);
  while (sys.LateNoticeDueUs(System::Way::kOut, c.toUs) > 0 && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return sys.LateMet(System::Way::kOut, c.fromUs, c.toUs);
}

// What the backend says of when the late cycles' spans end agrees with
// LateMet: bytes that cross just before then are met, bytes after are not
// (asked again should the machine run another cycle late meanwhile).
void ExpectSpansEndWhereMetEnds(JackSystem& sys) {
  for (int i = 0; i < 3; ++i) {
    const uint64_t end = sys.LateSpansEndUs();
    ASSERT_GT(end, 1000u) << "a late cycle was met, yet no span is said to end";
    const bool before = sys.LateMet(System::Way::kOut, end - 1000, end - 1000);
    const bool after = sys.LateMet(System::Way::kOut, end + 1000, end + 2000);
    if (sys.LateSpansEndUs() != end) continue;
    EXPECT_TRUE(before) << "bytes just before the spans' end were not said to be met";
    EXPECT_FALSE(after) << "bytes after the spans' end were said to be met";
    return;
  }
}

TEST_P(JackLateCycles, AreSaidOfTheBytesTheyMetWhateverTheGraphOrder) {
#if defined(__SANITIZE_THREAD__)
  // The late instrument reads the port buffer while the backend writes its
  // next cycle into it: the very race the count exists for, which an
  // asynchronous server allows and ThreadSanitizer rightly reports, as both
  // clients map that memory in this one process.
  GTEST_SKIP() << "an asynchronous server races the late reader by design";
#endif
  const LateCase& c = GetParam();
  OwnJackServer server("vesk-late", false);
  std::string why;
  std::unique_ptr<JackSystem> sys = server.Open(&why);
  if (!sys) GTEST_SKIP() << "could not start a JACK server of the test's own: " << why;
  JackDevice::Desc d;
  d.clientName = "VeskLate";
  // The inbox outlives the device whose delivery thread writes into it.
  Inbox atDevice;
  auto device = JackDevice::Open(d, &why);
  ASSERT_TRUE(device);
  device->SetReceiver([&](const uint8_t* p, size_t n) { atDevice.Add(p, n); });
  const EndpointId dst = EndpointOf(*sys, "VeskLate", false), src = EndpointOf(*sys, "VeskLate", true);
  ASSERT_NE(dst, 0u);
  ASSERT_NE(src, 0u);
  std::unique_ptr<Client> client;
  std::unique_ptr<InputPort> in;
  auto send = [&](const Bytes& bytes) {
    DoneBox done;
    SysexId id = 0;
    const Crossed crossed{os::NowUs(), 0};
    EXPECT_EQ(client->SendSysex(dst, bytes.data(), bytes.size(), done.Fn(), &id), kOk);
    EXPECT_TRUE(done.Wait(5000));
    return Crossed{crossed.fromUs, os::NowUs()};
  };
  const Bytes hello = SysexOf(16);
  // The backend's ports, connected in the order asked.
  auto wire = [&](bool readsFirst) {
    ASSERT_EQ(sys->CreateClient("MIDIClient", &client), kOk);
    ASSERT_EQ(client->CreateInputPort("in", [](const PacketList&) {}, &in), kOk);
    const size_t before = atDevice.Size();
    if (readsFirst) {
      ASSERT_EQ(in->ConnectSource(src), kOk);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      send(hello);
    } else {
      // (A loaded machine may tell of the new connection only once what
      // was held for it has been let go: then it goes again.)
      for (int i = 0; i < 3 && atDevice.Size() < before + hello.size(); ++i) {
        send(hello);
        atDevice.WaitBytes(before + hello.size(), 2000);
      }
      ASSERT_GE(atDevice.Size(), before + hello.size()) << "the hello never reached the instrument";
      ASSERT_EQ(in->ConnectSource(src), kOk);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  };
  if (c.order == GraphOrder::kPortsRemadeThenWritesFirst) {
    ASSERT_NO_FATAL_FAILURE(wire(true));
    // The client and its ports go, and the connection that wrote to the
    // instrument ends once nobody holds it.
    in.reset();
    client.reset();
    for (int i = 0; i < 200 && device->Writers() > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(device->Writers(), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_NO_FATAL_FAILURE(wire(c.order == GraphOrder::kBackendReadsFirst));

  const Bytes dump = SysexOf(64 * 1024);
  if (c.late == Late::kAnotherClientDuringTheDump) {
    d.clientName = "VeskOther";
    auto other = JackDevice::Open(d, &why);
    ASSERT_TRUE(other);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // (A loaded machine may run the backend late by itself during a dump,
    // with a busy loop on every core in most of them: one dump of twenty
    // that the other client's late cycle alone met.)
    bool met = true;
    for (int i = 0; i < 20 && met; ++i) {
      other->LateAtNextCycle(30);
      met = MetOnceKnown(*sys, send(dump));
    }
    EXPECT_FALSE(met) << "a late client none of the bytes reach was said to meet them";
    return;
  }
  if (c.late == Late::kInstrumentInAPause) {
    // A dump no late cycle met (a loaded machine runs clients late by
    // itself now and then).
    Crossed crossed{};
    for (int i = 0; i < 5; ++i) {
      crossed = send(dump);
      if (!MetOnceKnown(*sys, crossed)) break;
    }
    ASSERT_FALSE(sys->LateMet(System::Way::kOut, crossed.fromUs, crossed.toUs)) << "the machine ran every dump late by itself";
    // Long past the dump, with nothing crossing.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const uint64_t before = sys->LateCyclesAny();
    device->LateAtNextCycle(30);
    const auto until = Clock::now() + std::chrono::seconds(2);
    while (sys->LateCyclesAny() == before && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(sys->LateCyclesAny(), before) << "the late cycle in the pause was not noticed at all";
    EXPECT_FALSE(sys->LateMet(System::Way::kOut, crossed.fromUs, crossed.toUs)) << "a late cycle in a pause was said to meet the dump before it";
    return;
  }
  // (What the instrument got may be short of the dump or hold part of it
  // twice: that is why the backend must say so.) Three times, so that a
  // notice the backend ignores cannot pass by luck.
  for (int i = 0; i < 3; ++i) {
    device->LateAtNextInput(30);
    EXPECT_TRUE(MetOnceKnown(*sys, send(dump))) << "the instrument's late cycle was not said to meet dump " << i;
    ExpectSpansEndWhereMetEnds(*sys);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, JackLateCycles,
    ::testing::Values(
        LateCase{"BackendReadsFirstLateDuringTheDump", GraphOrder::kBackendReadsFirst, Late::kInstrumentDuringTheDump},
        LateCase{"BackendWritesFirstLateDuringTheDump", GraphOrder::kBackendWritesFirst, Late::kInstrumentDuringTheDump},
        LateCase{"BackendReadsFirstLateInAPause", GraphOrder::kBackendReadsFirst, Late::kInstrumentInAPause},
        LateCase{"BackendWritesFirstLateInAPause", GraphOrder::kBackendWritesFirst, Late::kInstrumentInAPause},
        LateCase{"BackendReadsFirstAnotherClientLate", GraphOrder::kBackendReadsFirst,
                 Late::kAnotherClientDuringTheDump},
        LateCase{"PortsRemadeThenBackendWritesFirstLateDuringTheDump", GraphOrder::kPortsRemadeThenWritesFirst,
                 Late::kInstrumentDuringTheDump}),
    [](const ::testing::TestParamInfo<LateCase>& i) { return std::string(i.param.what); });

}  // namespace
