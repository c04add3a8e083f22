// A host closes the plug-in while it connects to the synthesizer, on the
// real clock with the plug-in's own loop thread as inside a Linux host: at
// moments through the connection (its port scan, its paced steps, the
// reception of the memory), and while the display server its progress
// window opens a connection to answers nothing. effClose returns within a
// second either way, and the synthesizer hears nothing of the connection
// once the close has begun.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "os/Clock.h"
#include "os/midi/System.h"
#include "os/midi/VirtualBus.h"
#include "plugin/CPlugInMainLoop.h"
#include "plugin/PlugInEntry.h"
#include "plugin/QuorelVst.h"
#include "remote/CRemoteSynthImpl.h"
#include "tests/plugin/PlugInTestHost.h"
#include "tests/support/MachineDelay.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbServer.h"
#include "tests/support/simsynth/SimSynthDevice.h"

namespace vesk::test {
namespace {

constexpr int kBlockFrames = 256;
constexpr auto kBlock = std::chrono::microseconds(kBlockFrames * 1000000LL / 48000);
// What a message handed to the bus before the close may take to be taken
// off the wire, beyond the time the machine kept the threads from running.
constexpr uint64_t kWireSlackUs = 5000;

// Audio blocks from the host's audio thread at 48 kHz, as long as it lives.
class Blocks {
 public:
  explicit Blocks(TestHost& host) : host_(host), thread_([this] { Run(); }) {
    // Until the first block has been processed: a moment.
    while (!first_.load()) std::this_thread::yield();
  }
  ~Blocks() { Stop(); }
  void Stop() {
    run_ = false;
    if (thread_.joinable()) thread_.join();
  }
  std::chrono::steady_clock::time_point FirstAt() const { return firstAt_; }

 private:
  void Run() {
    auto next = std::chrono::steady_clock::now();
    while (run_) {
      host_.Process({}, kBlockFrames);
      // Its time before its sign: whoever sees the sign reads the time.
      if (!first_.load()) {
        firstAt_ = next;
        first_.store(true);
      }
      next += kBlock;
      std::this_thread::sleep_until(next);
    }
  }
  TestHost& host_;
  std::atomic<bool> run_{true}, first_{false};
  std::chrono::steady_clock::time_point firstAt_;
  std::thread thread_;
};

// One close as a host makes it, and what came of it.
struct Closed {
  long long ms = 0;       // how long effClose took
  long long lateMs = 0;   // the time the machine kept the threads from running meanwhile
  std::string lateTold;
  bool connecting = false;  // the connection was under way as the close began
  std::string told;         // the plug-in's standard error from the close on
  // What the synthesizer heard of the connection once the close had begun
  // (the close's own Local Control, which gives it its panel back, aside).
  std::vector<std::string> heardAfter;
};

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string text;
  char b[4];
  for (size_t i = 0; i < bytes.size() && i < 12; ++i) {
    std::snprintf(b, sizeof b, "%02X ", bytes[i]);
    text += b;
  }
  return text + (bytes.size() > 12 ? "... (" + std::to_string(bytes.size()) + " bytes)" : "");
}

bool IsLocalControl(const std::vector<uint8_t>& m) { return m.size() == 3 && (m[0] & 0xF0) == 0xB0 && m[1] == 122; }

class ClosingWhileConnecting : public testing::Test {
 protected:
  TempDir folder;
  ScopedEnv lockDir{"VESK_LOCK_DIR", folder.path()};
  ScopedEnv config{"XDG_CONFIG_HOME", folder.path()};
  os::midi::VirtualBus bus;

  void SetUp() override { os::midi::System::Install(&bus); }
  void TearDown() override {
    // An instance left to close by itself is gone before the next test's
    // (at most 30 s: a display server let go answers at once).
    EXPECT_TRUE(CPlugInMainLoop::AwaitLoopsLetGo(30000)) << "the instance never finished closing";
    os::midi::System::Uninstall(&bus);
  }

  // The host makes the instance, processes blocks as it connects, and
  // closes it `afterMs` after its first block, having stopped processing
  // as hosts do.
  static Closed CloseAfter(TestHost& host, SimSynthDevice& dev, int afterMs) {
    Closed c;
    AEffect* e = host.Instantiate(&VSTPluginMain);
    if (!e) return c;
    auto* plugin = static_cast<QuorelVst*>(static_cast<AudioEffect*>(e->object));
    host.Dispatch(effMainsChanged, 0, 1);
    host.Dispatch(effStartProcess);
    {
      Blocks blocks(host);
      std::this_thread::sleep_until(blocks.FirstAt() + std::chrono::milliseconds(afterMs));
    }
    host.Dispatch(effStopProcess);
    host.Dispatch(effMainsChanged, 0, 0);
    c.connecting = plugin->IsConnecting();
    ::testing::internal::CaptureStderr();
    MachineDelay delay;
    const uint64_t closeUs = os::NowUs();
    host.Close();
    c.ms = static_cast<long long>((os::NowUs() - closeUs) / 1000);
    c.lateMs = delay.Ms();
    c.lateTold = delay.Told();
    c.told = ::testing::internal::GetCapturedStderr();
    // What was handed on before the close has come off the wire by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const uint64_t after = closeUs + kWireSlackUs + static_cast<uint64_t>(delay.Ms()) * 1000;
    for (const SimSynthDevice::Heard& h : dev.HeardMessages())
      if (h.wireUs > after && !IsLocalControl(h.bytes))
        c.heardAfter.push_back("+" + std::to_string((h.wireUs - closeUs) / 1000) + " ms: " + Hex(h.bytes));
    return c;
  }
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += "\n  " + l;
  return text;
}

// The moments span the scan of the ports, the connection's paced steps
// (its selections and mode changes) and the reception of the memory.
class AtAMoment : public ClosingWhileConnecting, public testing::WithParamInterface<int> {};

TEST_P(AtAMoment, EffCloseReturnsWithinASecondAndTheSynthesizerHearsNothingMore) {
  ScopedEnv noDisplay{"DISPLAY", ""};
  SimSynthDevice dev(bus, SimSynthSettings{}, "Vesk");
  TestHost host;
  const Closed c = CloseAfter(host, dev, GetParam());
  ASSERT_GT(c.ms + c.lateMs, 0) << "no instance";
  EXPECT_LT(c.ms, 1000 + c.lateMs) << "effClose at " << GetParam() << " ms (connecting: " << c.connecting << ") "
                                   << c.lateTold << "\n" << c.told;
  EXPECT_TRUE(c.heardAfter.empty()) << "the synthesizer heard after the close began:" << Lines(c.heardAfter);
}

INSTANTIATE_TEST_SUITE_P(Close, AtAMoment, testing::Values(100, 200, 300, 400, 500, 600, 700, 800, 900, 1000),
                         [](const testing::TestParamInfo<int>& i) { return std::to_string(i.param) + "ms"; });

// The model as the plug-in makes it, but the loop thread meets a step of
// its own before the close's disconnect that outlasts the host's wait (a
// loaded machine, say): the host's effClose returns first and leaves the
// rest of the close to the loop thread.
class SlowToDisconnect : public Oskend::CRemoteSynthImpl {
 public:
  using CRemoteSynthImpl::CRemoteSynthImpl;
  static constexpr int kStepMs = 1500;
  void Disconnect() override {
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    CRemoteSynthImpl::Disconnect();
  }
};

Oskend::IRemoteSynth* MakeSlowToDisconnect(AudioEffect* effect) { return new SlowToDisconnect(effect); }

// A moment of the connection, told by what the synthesizer has heard.
struct Step {
  const char* name;
  std::function<bool(const std::vector<SimSynthDevice::Heard>&, QuorelVst&)> reached;
};

void PrintTo(const Step& step, std::ostream* os) { *os << step.name; }

size_t Count(const std::vector<SimSynthDevice::Heard>& heard, const std::function<bool(const std::vector<uint8_t>&)>& is) {
  return static_cast<size_t>(std::count_if(heard.begin(), heard.end(), [&](const auto& h) { return is(h.bytes); }));
}
bool IsProgramChange(const std::vector<uint8_t>& m) { return !m.empty() && (m[0] & 0xF0) == 0xC0; }
bool IsLocalOff(const std::vector<uint8_t>& m) { return IsLocalControl(m) && m[2] == 0; }
bool IsSysEx(const std::vector<uint8_t>& m) { return !m.empty() && m[0] == 0xF0; }
// The SysEx messages heard since Local Control went off.
size_t SysExAfterLocalOff(const std::vector<SimSynthDevice::Heard>& heard) {
  auto off = std::find_if(heard.begin(), heard.end(), [](const auto& h) { return IsLocalOff(h.bytes); });
  return off == heard.end() ? 0 : static_cast<size_t>(std::count_if(off, heard.end(), [](const auto& h) {
    return IsSysEx(h.bytes);
  }));
}

const Step kSteps[] = {
    {"TheFirstBlock", [](const auto&, QuorelVst&) { return true; }},
    {"TheFirstRequest", [](const auto& h, QuorelVst&) { return Count(h, IsSysEx) >= 1; }},
    {"TheProgramSelected", [](const auto& h, QuorelVst&) { return Count(h, IsProgramChange) >= 1; }},
    {"ThePerformanceSelected", [](const auto& h, QuorelVst&) { return Count(h, IsProgramChange) >= 2; }},
    {"LocalControlOff", [](const auto& h, QuorelVst&) { return Count(h, IsLocalOff) >= 1; }},
    {"TheReception", [](const auto& h, QuorelVst&) { return SysExAfterLocalOff(h) >= 2; }},
    {"Connected", [](const auto& h, QuorelVst& p) { return Count(h, IsLocalOff) >= 1 && !p.IsConnecting(); }},
};

class AtAStep : public ClosingWhileConnecting, public testing::WithParamInterface<Step> {};

// A close at each step of the connection, which switches the synthesizer's
// Local Control off once it has selected its sounds, while the loop thread
// is held past the host's wait by a step of its own: by the time effClose
// returns the synthesizer has its Local Control as before the connection,
// and nothing takes it again after.
TEST_P(AtAStep, TheSynthesizerHasItsLocalControlBackByTheTimeEffCloseReturns) {
  ScopedEnv noDisplay{"DISPLAY", ""};
  SimSynthDevice dev(bus, SimSynthSettings{}, "Vesk");
  dev.With([](SimSynth& s) { s.StoreLocalControl(true); });
  QuorelVst::SetModelFactory(&MakeSlowToDisconnect);
  TestHost host;
  AEffect* e = host.Instantiate(&VSTPluginMain);
  QuorelVst::SetModelFactory(nullptr);
  ASSERT_NE(e, nullptr);
  auto* plugin = static_cast<QuorelVst*>(static_cast<AudioEffect*>(e->object));
  host.Dispatch(effMainsChanged, 0, 1);
  host.Dispatch(effStartProcess);
  bool reached = false;
  {
    Blocks blocks(host);
    // At most 20 s: the whole connection takes a few.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(reached = GetParam().reached(dev.HeardMessages(), *plugin)) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  host.Dispatch(effStopProcess);
  host.Dispatch(effMainsChanged, 0, 0);
  ASSERT_TRUE(reached) << "the connection never reached the step";
  ::testing::internal::CaptureStderr();
  MachineDelay delay;
  host.Close();
  // What the close handed on comes off the wire (the virtual bus is quick:
  // a moment, and the time the machine kept the threads from running).
  const auto wire = std::chrono::steady_clock::now() + std::chrono::milliseconds(100 + delay.Ms());
  const auto localOn = [&] {
    bool now = false;
    dev.With([&](SimSynth& s) { now = s.LocalControlOn(); });
    return now;
  };
  bool on = false;
  while (!(on = localOn()) && std::chrono::steady_clock::now() < wire)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(on) << "the synthesizer's Local Control was off as effClose returned\n" << told;
  // The close finishes on the loop thread (at most 30 s): nothing takes
  // Local Control away again.
  EXPECT_TRUE(CPlugInMainLoop::AwaitLoopsLetGo(30000)) << "the instance never finished closing";
  EXPECT_TRUE(localOn())
      << "the synthesizer's Local Control was off once the close had finished";
}

INSTANTIATE_TEST_SUITE_P(Close, AtAStep, testing::ValuesIn(kSteps),
                         [](const testing::TestParamInfo<Step>& i) { return std::string(i.param.name); });

// The display server stops answering (its process stopped) before the
// progress window of the connection opens a connection to it: the loop
// thread waits there without bound. effClose returns within a second all
// the same, says what the plug-in could not finish, and the instance
// finishes closing by itself once the server answers again; the synthesizer
// hears nothing more of the connection meanwhile.
TEST_F(ClosingWhileConnecting, ADisplayServerThatAnswersNothingHoldsNoClose) {
  const std::string xvfb = FindOnPath("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
  Xvfb server(xvfb);
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  ScopedEnv display{"DISPLAY", server.display()};
  SimSynthDevice dev(bus, SimSynthSettings{}, "Vesk");
  TestHost host;
  const std::string waits = "did not finish closing within 0.7 s: its thread waits for the display server " +
                            server.display() + " to answer";
  // On a loaded machine the connection, and with it the wait, may begin
  // after the close: a later close then, until the errors say it came
  // while the loop thread waited.
  bool waited = false;
  for (const int afterMs : {600, 1500, 3000}) {
    ASSERT_EQ(::kill(server.pid(), SIGSTOP), 0);
    // The server answers again after 15 s at the latest, so that a close
    // that waits for it ends (and fails its bound) rather than hangs.
    std::mutex mutex;
    std::condition_variable closed;
    bool done = false;
    std::thread watchdog([&] {
      std::unique_lock<std::mutex> lock(mutex);
      closed.wait_for(lock, std::chrono::seconds(15), [&] { return done; });
      ::kill(server.pid(), SIGCONT);
    });
    const Closed c = CloseAfter(host, dev, afterMs);
    {
      std::lock_guard<std::mutex> lock(mutex);
      done = true;
    }
    closed.notify_all();
    watchdog.join();
    ASSERT_GT(c.ms + c.lateMs, 0) << "no instance";
    EXPECT_LT(c.ms, 1000 + c.lateMs) << "at " << afterMs << " ms " << c.lateTold << "\n" << c.told;
    EXPECT_TRUE(c.heardAfter.empty()) << "at " << afterMs << " ms the synthesizer heard after the close began:"
                                      << Lines(c.heardAfter);
    // Answering again, the server lets the instance finish closing (at
    // most 30 s).
    EXPECT_TRUE(CPlugInMainLoop::AwaitLoopsLetGo(30000)) << "the instance never finished closing";
    waited = c.told.find(waits) != std::string::npos;
    if (waited) break;
  }
  EXPECT_TRUE(waited) << "no close came while the loop thread waited for the display server";
  // A new instance starts.
  ::testing::internal::CaptureStderr();
  AEffect* again = host.Instantiate(&VSTPluginMain);
  const std::string refused = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(again, nullptr) << refused;
  EXPECT_EQ(host.Close(), 1);
}

}  // namespace
}  // namespace vesk::test
