// The plug-in on a main thread of its own, as inside a Linux host, with the
// real clock: a connection that scans silent ports for seconds must not
// hold the host's thread when the host closes the instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/shell/OskendBackgroundLayer.h"
#include "model/ChunkGlobal.h"
#include "hfc/CHfcControl.h"
#include "os/midi/System.h"
#include "os/midi/VirtualBus.h"
#include "plugin/CParameter.h"
#include "plugin/CParameterMirror.h"
#include "plugin/CPlugInMainLoop.h"
#include "plugin/PlugInEntry.h"
#include "plugin/QuorelVst.h"
#include "plugin/VelorVstEditor.h"
#include "remote/CRemoteMIDIImpl.h"
#include "remote/CRemoteSynthImpl.h"
#include "remote/FTYPE.h"
#include "model/CFXSectionImpl.h"
#include "model/ChunkRemoteSynth.h"
#include "model/ISection.h"
#include "model/eMode.h"
#include "tests/plugin/LoopHeld.h"
#include "tests/plugin/PerformanceEdit.h"
#include "tests/plugin/PlugInTestHost.h"
#include "tests/support/MachineDelay.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/simsynth/SimSynthDevice.h"

namespace vesk::test {
namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

long long ElapsedMs(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The path of a host's call into the plug-in, for the time the machine kept
// it from running: the host's thread that makes the call, and the plug-in's
// loop thread, to which the call may hand work.
std::vector<MachineDelay::Thread> OnTheLoop() {
  return {MachineDelay::Current(), MachineDelay::Named(CPlugInMainLoop::kThreadName)};
}

constexpr size_t kBanksSize = Oskend::RemoteSynthLayout::kProgBanksSize;
Bytes BankRegion(const uint8_t* memory) {
  const uint8_t* from = memory + Oskend::RemoteSynthLayout::kProgBanks;
  return Bytes(from, from + kBanksSize);
}

// A row's step as the host sets and reads it, and a step other than the one
// a row holds.
float HostValue(const SParamDesc& d, int step) {
  return CParameter::RegulateFromInt(step, d.max + 1 - d.min, d.min);
}
int AnotherStep(const SParamDesc& d, int held) { return held == d.min ? d.min + 1 : d.min; }

class PlugInOwnThread : public testing::Test {
 protected:
  TempDir folder;
  ScopedEnv lockDir{"VESK_LOCK_DIR", folder.path()};
  ScopedEnv config{"XDG_CONFIG_HOME", folder.path()};
  ScopedEnv noDisplay{"DISPLAY", ""};
  os::midi::VirtualBus bus;

  void SetUp() override { os::midi::System::Install(&bus); }
  void TearDown() override { os::midi::System::Uninstall(&bus); }

  // An instance the host made, once its connection to the synthesizer has
  // ended; null when it did not connect.
  static QuorelVst* Connected(TestHost& host) {
    AEffect* e = host.Instantiate(&VSTPluginMain);
    if (!e) return nullptr;
    auto* plugin = static_cast<QuorelVst*>(static_cast<AudioEffect*>(e->object));
    auto* model = dynamic_cast<Oskend::CRemoteSynthImpl*>(plugin->GetModel());
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (model && !(model->GetConnected() && !model->IsConnecting()) && Clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!model || !model->GetConnected()) return nullptr;
    // The state a save takes is the connection's once the loop thread has
    // taken it, which a loaded machine may delay past a host's save: the
    // loop thread's own save takes it now.
    ChunkOnTheLoop(*plugin, 0);
    return plugin;
  }

  // A host's call made while an instance's loop thread is held: how long
  // it took, and whether the loop thread was still held when it returned.
  // The hold ends after 10 s at the latest, so that a call that waits for
  // the loop thread ends too. `meanwhile` runs after the call, still held;
  // `inTheItem` on the loop thread, in the item that holds it.
  struct HeldCall {
    long long ms = 0;
    bool stillHeld = false;
  };
  static HeldCall CallWhileHeld(QuorelVst& plugin, const std::function<void()>& call,
                                const std::function<void()>& meanwhile = [] {},
                                const std::function<void()>& inTheItem = {}) {
    LoopHeld held(plugin, inTheItem);
    std::thread watchdog([&] { held.ReleaseAfter(10000); });
    const auto start = Clock::now();
    call();
    HeldCall result;
    result.ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    meanwhile();
    result.stillHeld = held.Release();
    watchdog.join();
    return result;
  }

  // The chunk of the kind as the loop thread saves it itself, having taken
  // in what the host set, once the notices of that have run too.
  static std::string ChunkOnTheLoop(QuorelVst& plugin, int32_t preset) {
    std::string bytes;
    const auto save = [&] {
      void* data = nullptr;
      const intptr_t n = plugin.dispatcher(effGetChunk, preset, 0, &data, 0);
      bytes.assign(static_cast<const char*>(data), n > 0 ? static_cast<size_t>(n) : 0);
    };
    plugin.GetMainLoop()->Call(save);
    plugin.GetMainLoop()->Call(save);
    return bytes;
  }
};

// A loop of the plug-in's own tells (on its thread) every change of its
// modal runs, for the host that cannot see them; a loop the program lends
// shares them with the program and tells nothing.
TEST_F(PlugInOwnThread, ALoopOfItsOwnTellsEveryChangeOfItsModalRuns) {
  std::mutex mutex;
  std::vector<std::pair<int, int>> told;
  std::vector<bool> onLoopThread;
  {
    CPlugInMainLoop* self = nullptr;
    CPlugInMainLoop loop([&](const os::Window::ModalState& s) {
      std::lock_guard<std::mutex> g(mutex);
      told.emplace_back(s.runs, s.questions);
      onLoopThread.push_back(self && self->IsMainThread());
    });
    self = &loop;
    ASSERT_TRUE(loop.OwnsThread());
    loop.Call([] {
      os::Window::ModalInput menu;
      os::Window::ModalInput question(os::Window::ModalInput::Kind::kQuestion);
    });
  }
  EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {1, 0}, {0, 0}}));
  EXPECT_EQ(onLoopThread, std::vector<bool>(4, true));
  {
    TestEnvironment env;
    int lentTold = 0;
    CPlugInMainLoop lent([&](const os::Window::ModalState&) { ++lentTold; });
    EXPECT_FALSE(lent.OwnsThread());
    { os::Window::ModalInput question(os::Window::ModalInput::Kind::kQuestion); }
    EXPECT_EQ(lentTold, 0);
  }
}

TEST_F(PlugInOwnThread, AnInstanceClosedWhileItsConnectionScansEndsPromptly) {
  // Instruments that never answer: every probe waits for its time-out.
  std::deque<std::unique_ptr<SimSynthDevice>> silent;
  SimSynthSettings quiet;
  quiet.silent = true;
  for (int i = 0; i < 3; ++i)
    silent.push_back(std::make_unique<SimSynthDevice>(bus, quiet, "Vesk " + std::to_string(i)));

  TestHost host;
  // The bounds sit well below the three silent probes' time-outs (three
  // seconds of scan) and leave room for a sanitizer build; each is widened
  // by the time the machine kept the threads from running meanwhile.
  std::optional<MachineDelay> delay;
  delay.emplace(OnTheLoop());
  const auto start = Clock::now();
  AEffect* e = host.Instantiate(&VSTPluginMain);
  const long long madeMs = ElapsedMs(start);
  ASSERT_NE(e, nullptr);
  auto* plugin = static_cast<QuorelVst*>(static_cast<AudioEffect*>(e->object));
  EXPECT_LT(madeMs, 1500 + delay->Ms()) << delay->Told();
  // The host's queries meanwhile do not wait for the scan. (Waits for the
  // loop thread to begin the connection: at most 10 s, then the test
  // fails, as a connection that never begins.)
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (!plugin->IsConnecting() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(plugin->IsConnecting());
  delay.emplace(OnTheLoop());
  const auto queried = Clock::now();
  EXPECT_EQ(host.Text(effGetEffectName), "Vesk Plug-In Editor");
  EXPECT_EQ(host.Text(effGetParamName, 0), "APiano Vol(M)   ");
  const long long queriedMs = ElapsedMs(queried);
  EXPECT_LT(queriedMs, 500 + delay->Ms()) << delay->Told();

  delay.emplace(OnTheLoop());
  const auto closing = Clock::now();
  EXPECT_EQ(host.Close(), 1);
  const long long closeMs = ElapsedMs(closing);
  EXPECT_LT(closeMs, 1500 + delay->Ms()) << delay->Told();
}

// Inside the entry the host cannot tell which plug-in calls it back. The
// loop thread runs from the entry on and starts its work as soon as it is
// posted, while the host's thread is still on its way out of the entry:
// tried many times, no call but the version query reaches the host before
// the entry has returned, and the host is asked who it is once it has the
// instance.
TEST_F(PlugInOwnThread, NoCallReachesTheHostBeforeTheEntryHasReturned) {
  SimSynthDevice device(bus);
  TestHost host;
  host.productString = "A Host";
  for (int round = 0; round < 25; ++round) {
    host.ClearCalls();
    AEffect* e = host.Enter(&VSTPluginMain);
    ASSERT_NE(e, nullptr);
    auto* plugin = static_cast<QuorelVst*>(static_cast<AudioEffect*>(e->object));
    // Whatever the loop thread would do by itself has had its time.
    plugin->GetMainLoop()->Call([] {});
    EXPECT_EQ(host.CallsInsideTheEntry(), 0) << round;
    host.Dispatch(effOpen);
    int asked = 0;
    for (const TestHost::Call& c : host.Calls()) asked += c.opcode == audioMasterGetProductString;
    EXPECT_EQ(asked, 1) << round;
    EXPECT_EQ(host.Close(), 1);
  }
  EXPECT_EQ(host.CallsInsideTheEntry(), 0);
}

TEST_F(PlugInOwnThread, AScanningHostsCycleStaysQuickWhileSilentPortsExist) {
  SimSynthSettings quiet;
  quiet.silent = true;
  SimSynthDevice device(bus, quiet, "Vesk");
  TestHost host;
  for (int round = 0; round < 5; ++round) {
    MachineDelay delay(OnTheLoop());
    const auto start = Clock::now();
    ASSERT_NE(host.Instantiate(&VSTPluginMain), nullptr);
    EXPECT_EQ(host.Close(), 1);
    const long long ms = ElapsedMs(start);
    // Under the one silent probe's second, with room for a sanitizer build
    // and for the time the machine kept the threads from running.
    EXPECT_LT(ms, 900 + delay.Ms()) << round << " " << delay.Told();
  }
}

// A host's threads call the plug-in while its connection runs, with the
// receive of the instrument's whole memory in it: the audio thread
// processes MIDI and sets parameters, the GUI thread sets, reads and shows
// parameters, switches programs and saves chunks, and the editor is open.
// Nothing of that waits for the connection, the chunk calls included,
// every value reads back as set, and (in the thread-sanitizer build) no
// call races with the main thread.
TEST_F(PlugInOwnThread, HostThreadsCallThroughTheConnectionAndItsReceiveAll) {
  SimSynthDevice device(bus);
  // Program banks of the instrument's own, unlike the editor's initial ones.
  device.With([](SimSynth& s) {
    for (size_t i = SimSynth::kProgBanksOffset; i < SimSynth::kProgBanksOffset + kBanksSize; ++i)
      s.Memory()[i] = static_cast<uint8_t>((i * 37 + 11) & 0x7F);
  });
  TestHost host;
  AEffect* e = host.Instantiate(&VSTPluginMain);
  ASSERT_NE(e, nullptr);
  auto* plugin = static_cast<QuorelVst*>(static_cast<AudioEffect*>(e->object));
  host.Dispatch(effOpen);
  host.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
  host.Dispatch(effMainsChanged, 0, 1);
  // The editor, whose idle reads the image on the main thread all along.
  ASSERT_EQ(host.Dispatch(effEditOpen, 0, 0, nullptr), 1);
  for (int i = 0; i < 200 && !plugin->IsConnecting(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(plugin->IsConnecting());

  // Each thread owns its rows; the value set last is i's step.
  auto value = [](int row, int i) { return static_cast<float>((row * 7 + i) % 100) / 99.0f; };
  auto expected = [&](int row, int i) {
    const int n = row < 12 ? 128 : 199;
    const int base = row < 12 ? 0 : -99;
    return CParameter::RegulateFromInt(CParameter::QuantizeToInt(value(row, i), n, base), n, base);
  };
  std::atomic<bool> connected{false};
  std::atomic<int> wrong{0};
  // The longest chunk call made while the connection was under way, less
  // the time the machine kept the threads from running meanwhile.
  std::atomic<int64_t> longestChunkMs{0}, longestChunkLateMs{0};
  // Rounds made while the connection was under way.
  std::atomic<int> audioRounds{0}, guiRounds{0};
  int lastAudio = 0, lastGui = 0;
  // The keys of the notes played once the connection had ended.
  std::vector<uint8_t> keysAfter;
  std::thread audio([&] {
    // The link drops what it is given while the connection's transfer
    // runs, so the rounds go on until notes have followed the connection.
    for (int i = 0, after = 0; !connected || i < 50 || after <= 60; ++i) {
      const bool ended = connected;
      if (ended) ++after;
      // MIDI now and then (the simulated instrument takes its time over
      // every message), silent blocks in between.
      if (i % 20 == 0) {
        const uint8_t key = static_cast<uint8_t>(60 + (i / 20) % 12);
        host.Process({{{0x90, key, 100}, 0}, {{0xB0, 74, static_cast<uint8_t>(i % 128)}, 32}});
        if (ended) keysAfter.push_back(key);
      } else {
        host.Process({});
      }
      for (int row = 0; row < 12; ++row) {
        e->setParameter(e, row, value(row, i));
        if (e->getParameter(e, row) != expected(row, i)) ++wrong;
      }
      lastAudio = i;
      if (plugin->IsConnecting()) ++audioRounds;
      // A block's time, as a host's audio thread keeps it.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  std::thread gui([&] {
    for (int i = 0; !connected || i < 50; ++i) {
      for (int row = 12; row < 24; ++row) {
        e->setParameter(e, row, value(row, i));
        if (e->getParameter(e, row) != expected(row, i)) ++wrong;
        if (host.Text(effGetParamDisplay, row).empty()) ++wrong;
        if (host.Text(effGetParamName, row).empty()) ++wrong;
      }
      host.Dispatch(effSetProgram, 0, i % 2);
      if (host.Dispatch(effGetProgram) != i % 2) ++wrong;
      if (plugin->IsConnecting()) ++guiRounds;
      void* chunk = nullptr;
      if (i % 20 == 19) {
        const bool during = plugin->IsConnecting();
        MachineDelay delay(OnTheLoop());
        const auto start = Clock::now();
        if (host.Dispatch(effGetChunk, 0, 0, &chunk) <= 0) ++wrong;
        const long long ms = ElapsedMs(start), late = delay.Ms();
        if (during && ms - late > longestChunkMs) {
          longestChunkMs = ms - late;
          longestChunkLateMs = late;
        }
      }
      lastGui = i;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  // The main thread of the test: until the connection has finished.
  while (plugin->IsConnecting()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  connected = true;
  audio.join();
  gui.join();
  auto* model = dynamic_cast<Oskend::CRemoteSynthImpl*>(plugin->GetModel());
  ASSERT_TRUE(model && model->GetConnected())
      << "the connection ended without the synthesizer (its probes wait on the real clock, a second for an answer)";
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(audioRounds, 0);
  EXPECT_GT(guiRounds, 0);
  // Taken between two steps of the connection, not after it (its receive
  // lasts seconds): at worst after the paced steps that bring the
  // instrument into step (1.1 s), with room for a sanitizer build on a
  // loaded machine.
  EXPECT_LT(longestChunkMs, 2500) << "ms, besides " << longestChunkLateMs
                                  << " ms in which the machine kept the threads from running";
  void* chunk = nullptr;
  // The connection received the instrument's whole memory: its program
  // banks, which nothing else here writes, are the instrument's.
  const Bytes banks = BankRegion(device.Memory().data());
  Bytes image;
  plugin->GetMainLoop()->Call([&] {
    auto* model = dynamic_cast<Oskend::CRemoteSynthImpl*>(plugin->GetModel());
    if (model) image = BankRegion(model->GetRawChunk().data());
  });
  EXPECT_TRUE(image == banks) << "the program banks are not the instrument's";
  // Every note played once the connection had ended went on to the
  // instrument, in order: the worker hands them to the link, which sends
  // each at its time, so the last ones may still be on their way.
  ASSERT_GE(keysAfter.size(), 3u);
  std::vector<uint8_t> keysArrived;
  auto arrived = [&] {
    keysArrived.clear();
    for (const auto& m : device.ShortMessages())
      if (m.size() == 3 && m[0] == 0x90) keysArrived.push_back(m[1]);
    return keysArrived.size() >= keysAfter.size() &&
           std::equal(keysAfter.begin(), keysAfter.end(), keysArrived.end() - keysAfter.size());
  };
  for (int i = 0; i < 1000 && !arrived(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(arrived()) << keysArrived.size() << " notes arrived; the last " << keysAfter.size()
                         << " were played after the connection";
  // A chunk call holds every setting; the values read back as set.
  EXPECT_GT(host.Dispatch(effGetChunk, 0, 0, &chunk), 0);
  for (int row = 0; row < 12; ++row) EXPECT_EQ(e->getParameter(e, row), expected(row, lastAudio)) << row;
  for (int row = 12; row < 24; ++row) EXPECT_EQ(e->getParameter(e, row), expected(row, lastGui)) << row;
  host.Dispatch(effEditClose);
  EXPECT_EQ(host.Close(), 1);
}

// The synthesizer went away and came back: while the reconnection brings it
// into step (paced steps during which the loop thread waits on the
// synthesizer and takes no call) and receives its memory, a host saving its
// session gets back at once the chunk it got last, and once the exchange
// is over the memory the reconnection received.
TEST_F(PlugInOwnThread, AChunkGotDuringTheReconnectionsExchangeDoesNotWaitForIt) {
  auto device = std::make_unique<SimSynthDevice>(bus);
  TestHost host;
  AEffect* e = host.Instantiate(&VSTPluginMain);
  ASSERT_NE(e, nullptr);
  auto* plugin = static_cast<QuorelVst*>(static_cast<AudioEffect*>(e->object));
  host.Dispatch(effOpen);
  auto* model = dynamic_cast<Oskend::CRemoteSynthImpl*>(plugin->GetModel());
  ASSERT_NE(model, nullptr);
  auto until = [](const std::function<bool()>& done, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!done() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
  };
  ASSERT_TRUE(until([&] { return model->GetConnected() && !model->IsConnecting(); }, 30000));
  // Once the loop thread has taken the connection's state (see Connected).
  ChunkOnTheLoop(*plugin, 0);
  const std::string saved = host.Chunk(0);
  ASSERT_FALSE(saved.empty());
  // Paced four times as long, the steps hold the loop thread for 2 s after
  // the first program change.
  plugin->GetMainLoop()->Call([&] { model->SetPacing(400); });
  device->Unplug();
  ASSERT_TRUE(until([&] { return !model->GetConnected(); }, 10000)) << "the synthesizer gone was not noticed";
  device.reset();
  device = std::make_unique<SimSynthDevice>(bus);
  device->With([](SimSynth& s) {
    for (size_t i = SimSynth::kProgBanksOffset; i < SimSynth::kProgBanksOffset + kBanksSize; ++i)
      s.Memory()[i] = static_cast<uint8_t>((i * 41 + 3) & 0x7F);
  });
  auto stepped = [&] {
    const std::vector<SimSynthEvent> log = device->Log();
    return std::any_of(log.begin(), log.end(), [](const SimSynthEvent& ev) { return ev.kind == SimSynthEvent::kProgramChange; });
  };
  ASSERT_TRUE(until(stepped, 10000)) << "no reconnection";
  ASSERT_TRUE(model->IsExchanging());
  // The call's path is the host's thread alone: it must not wait for the
  // loop thread, whose steps hold it for 2 s.
  MachineDelay delay;
  const auto start = Clock::now();
  const std::string during = host.Chunk(0);
  const long long ms = ElapsedMs(start);
  // Room for a sanitizer build, and for the time the machine kept the
  // host's thread from running.
  EXPECT_LT(ms, 1000 + delay.Ms()) << "effGetChunk waited for the reconnection's steps " << delay.Told();
  EXPECT_TRUE(during == saved) << "the chunk got during the exchange is not the one got before";

  ASSERT_TRUE(until([&] { return model->GetConnected() && !model->IsExchanging() && !model->IsConnecting(); }, 60000));
  // What the host saves once the loop thread has taken the state (at its
  // next turn, which a loaded machine may delay) is what the reconnection
  // received.
  Bytes read;
  const auto savedHoldsTheSynthesizersPrograms = [&] {
    const std::string after = host.Chunk(0);
    plugin->GetMainLoop()->Call([&] {
      Oskend::CRemoteSynthImpl reader(nullptr);
      std::istringstream in(after, std::ios::binary);
      if (reader.LoadStreamFromHost(in, false, false)) read = BankRegion(reader.GetRawChunk().data());
    });
    return read == BankRegion(device->Memory().data());
  };
  EXPECT_TRUE(until(savedHoldsTheSynthesizersPrograms, 10000))
      << "the chunk saved after the reconnection does not hold the synthesizer's programs";
  EXPECT_EQ(host.Close(), 1);
}

// Outside an exchange too the loop thread may be held (a port scan, the
// handshake with a synthesizer that came back, a long redraw on a loaded
// machine): a host saving its session gets back, without waiting for it,
// the chunk it got last, and the call the loop thread did not take in time
// is not made later.
TEST_F(PlugInOwnThread, AChunkGotWhileTheLoopThreadIsHeldComesBackWithoutWaitingForIt) {
  SimSynthDevice device(bus);
  TestHost host;
  QuorelVst* plugin = Connected(host);
  ASSERT_NE(plugin, nullptr);
  const std::string saved = host.Chunk(0);
  ASSERT_FALSE(saved.empty());

  std::string during;
  const HeldCall held = CallWhileHeld(*plugin, [&] { during = host.Chunk(0); });
  EXPECT_TRUE(held.stillHeld) << "effGetChunk waited " << held.ms << " ms for the loop thread";
  EXPECT_TRUE(during == saved) << "the chunk got while the loop thread was held is not the one got before";
  // The loop thread goes on; the call it was too late for is not made.
  const std::string after = host.Chunk(0);
  EXPECT_TRUE(after == saved);
  EXPECT_EQ(host.Close(), 1);
}

// An edit the kept chunk was not built with yet is not lost to a save made
// while the loop thread is held: the host's thread builds the chunk from
// the state taken, as for any state the kept chunk lacks.
TEST_F(PlugInOwnThread, AChunkGotWhileTheLoopThreadIsHeldRightAfterAnEditHoldsTheEdit) {
  SimSynthDevice device(bus);
  TestHost host;
  QuorelVst* plugin = Connected(host);
  ASSERT_NE(plugin, nullptr);
  auto* model = dynamic_cast<Oskend::CRemoteSynthImpl*>(plugin->GetModel());
  const std::string saved = host.Chunk(0);
  ASSERT_FALSE(saved.empty());

  // The edit made again until the loop thread has noticed it and not yet
  // built it into the kept chunk (right after the connection's exchange it
  // builds at once).
  for (int tries = 0; tries < 20 && !plugin->KeptChunkLacksAnEdit(false); ++tries) {
    plugin->GetMainLoop()->Loop()->Post([model] { EditPerformanceVolume(*model); });
    const auto seen = Clock::now() + std::chrono::milliseconds(300);
    while (!plugin->KeptChunkLacksAnEdit(false) && Clock::now() < seen)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(plugin->KeptChunkLacksAnEdit(false)) << "the edit was never noticed";

  std::string during;
  {
    LoopHeld held(*plugin);
    std::thread releaser([&] { held.ReleaseAfter(300); });
    during = host.Chunk(0);
    releaser.join();
  }
  EXPECT_FALSE(during == saved) << "the chunk got while the loop thread was held lost the edit";
  EXPECT_TRUE(during == host.Chunk(0)) << "the chunk got then is not the image's";
  EXPECT_EQ(host.Close(), 1);
}

// An edit on the loop thread, and a hold of the loop thread (a long redraw
// on a loaded machine, a wait for the synthesizer) right after its item or
// still inside it: a host saving meanwhile gets, without waiting for the
// hold, the state with the edit, whoever made it (the editor, the
// synthesizer's own panel, a sound selected), in the bank and in the
// preset chunk.
TEST_F(PlugInOwnThread, ASaveWhileTheLoopThreadIsHeldHoldsEveryEditMadeBeforeIt) {
  SimSynthDevice device(bus);
  TestHost host;
  QuorelVst* plugin = Connected(host);
  ASSERT_NE(plugin, nullptr);
  auto* model = dynamic_cast<Oskend::CRemoteSynthImpl*>(plugin->GetModel());
  struct Edit {
    const char* name;
    std::function<void()> make;
  };
  const Edit edits[] = {
      {"the editor's edit of a timbre's volume", [model] { EditPerformanceVolume(*model); }},
      {"the synthesizer's panel moving a timbre's volume",
       [model] {
         Oskend::ISection* performance = nullptr;
         if (!model->GetEditBuffer(eMode_Combi)->FindSectionByPID(kTimbre2Volume, &performance)) return;
         const int v = performance->GetParamI(kTimbre2Volume) == 40 ? 41 : 40;
         model->OnRcvParamChange(nullptr, eMode_Combi, kTimbre2Volume, v);
       }},
      {"another performance selected",
       [model] {
         const Oskend::SSoundIndex now = model->GetCurSound(true);
         model->PutCurSound({now.bank, static_cast<uint8_t>(now.number == 3 ? 4 : 3)});
       }},
  };
  for (const Edit& edit : edits) {
    for (const int32_t preset : {0, 1}) {
      for (const bool inTheItem : {false, true}) {
        SCOPED_TRACE(edit.name);
        SCOPED_TRACE(preset ? "the preset chunk" : "the bank chunk");
        SCOPED_TRACE(inTheItem ? "held inside the item of the edit" : "held right after the item of the edit");
        const std::string before = ChunkOnTheLoop(*plugin, preset);
        ASSERT_FALSE(before.empty());
        // The edit and the hold back to back on the loop thread.
        if (!inTheItem) plugin->GetMainLoop()->Loop()->Post(edit.make);
        std::string during;
        const HeldCall held = CallWhileHeld(
            *plugin, [&] { during = host.Chunk(preset); }, [] {}, inTheItem ? edit.make : std::function<void()>());
        EXPECT_TRUE(held.stillHeld) << "effGetChunk waited " << held.ms << " ms for the loop thread";
        const std::string after = ChunkOnTheLoop(*plugin, preset);
        EXPECT_FALSE(after == before) << "the edit is not in the chunk the loop thread saves";
        EXPECT_TRUE(during == after) << "the chunk got while the loop thread was held lacks the edit";
      }
    }
  }
  EXPECT_EQ(host.Close(), 1);
}

// The host sets parameters of its own while the loop thread is held (a
// port scan, a handshake, a long redraw) and saves at once: the save waits
// for no loop thread, and its chunk holds every value set, byte for byte
// as the loop thread writes them into the image once it goes on, for rows
// of each kind: a timbre's volume, filter and envelope, a master effect's
// type (which lays the type's defaults over the effect's parameters) and
// its parameters (described as the type in the image has them, held to
// their range there), and the equaliser.
TEST_F(PlugInOwnThread, AHostsSettingsMadeWhileTheLoopThreadIsHeldAreInTheChunkAsTheLoopThreadWritesThem) {
  SimSynthDevice device(bus);
  TestHost host;
  QuorelVst* plugin = Connected(host);
  ASSERT_NE(plugin, nullptr);
  AEffect* e = host.effect;
  // A step of the row's to set: another than the image holds (a master
  // effect's type: another effect), the one it holds, or one given.
  constexpr int kAnother = INT_MIN;
  constexpr int kHeld = INT_MIN + 1;
  struct Setting {
    int row;
    int step;
  };
  struct Case {
    const char* name;
    std::vector<Setting> settings;
  };
  const Case cases[] = {
      {"a timbre's volume", {{0, kAnother}}},
      {"filters, a resonance and envelopes of timbres of both layers",
       {{13, kAnother}, {31, kAnother}, {42, kAnother}, {59, kAnother}}},
      {"a master effect's type", {{60, kAnother}}},
      {"a master effect's parameters, then its type", {{61, kAnother}, {62, kAnother}, {60, kAnother}}},
      {"a master effect's type, then its parameters, one past its range",
       {{64, kAnother}, {65, 1024}, {66, kAnother}, {67, kAnother}}},
      {"the equaliser at both ends of its range", {{68, -36}, {70, 36}, {69, kAnother}}},
      {"a row moved and set back, beside one moved", {{1, kAnother}, {1, kHeld}, {0, kAnother}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The values the host sets, from the rows as the image holds them now.
    std::vector<std::pair<int, float>> values;
    plugin->GetMainLoop()->Call([&] {
      Oskend::ISection* automation = plugin->GetModel()->GetAutomation();
      for (const Setting& s : c.settings) {
        SParamDesc d{};
        if (!automation->GetParamDescByIndex(static_cast<unsigned>(s.row), &d)) return;
        const int held = automation->GetParamI(d.id);
        const bool type = s.row == 60 || s.row == 64;
        const int another = type ? (held == 1 ? 2 : 1) : AnotherStep(d, held);
        const int step = s.step == kAnother ? another : s.step == kHeld ? held : s.step;
        values.emplace_back(s.row, HostValue(d, step));
      }
    });
    ASSERT_EQ(values.size(), c.settings.size());
    const std::string before = ChunkOnTheLoop(*plugin, 0);
    std::string bank, preset;
    const HeldCall held = CallWhileHeld(*plugin, [&] {
      for (const auto& [row, value] : values) e->setParameter(e, row, value);
      bank = host.Chunk(0);
      preset = host.Chunk(1);
    });
    EXPECT_TRUE(held.stillHeld) << "the save waited " << held.ms << " ms for the loop thread";
    EXPECT_FALSE(bank == before) << "the chunk saved lacks the host's settings";
    EXPECT_TRUE(bank == ChunkOnTheLoop(*plugin, 0)) << "the bank saved is not the one the loop thread writes";
    EXPECT_TRUE(preset == ChunkOnTheLoop(*plugin, 1)) << "the preset saved is not the one the loop thread writes";
  }
  EXPECT_EQ(host.Close(), 1);
}

// In performance mode the editor gives the master effects a type, and the
// host sets a row and saves while the loop thread is held right after that
// item or still inside it: the chunk holds the setting as the loop thread
// writes it once it goes on, in the bank and the preset chunk. For each row
// of each master effect under each of its types at both ends of the host's
// range (held inside the item: at its top), and for all other rows at once
// under each type. A
// type is given from one whose defaults it shares wherever there is one:
// the effect's block then stays as the type's first notice found it, while
// the effect takes up its new type after that notice.
TEST_F(PlugInOwnThread, EveryRowSetRightAfterAnEffectTypeIsGivenIsInTheChunkAsTheLoopThreadWritesIt) {
  SimSynthDevice device(bus);
  TestHost host;
  QuorelVst* plugin = Connected(host);
  ASSERT_NE(plugin, nullptr);
  AEffect* e = host.effect;
  auto* model = dynamic_cast<Oskend::CRemoteSynthImpl*>(plugin->GetModel());
  Oskend::ISection* automation = nullptr;
  // Each master effect: its type's id, and for each type the type it is
  // given from.
  struct Slot {
    int typeId;
    std::vector<int> from;
  };
  std::vector<Slot> slots;
  std::vector<int> ids(QuorelVst::kNumParams, -1);
  plugin->GetMainLoop()->Call([&] {
    model->PutMode(eMode_Combi);
    automation = model->GetAutomation();
    for (int row = 0; row < QuorelVst::kNumParams; ++row) {
      SParamDesc d{};
      if (automation->GetParamDescByIndex(static_cast<unsigned>(row), &d)) ids[static_cast<size_t>(row)] = d.id;
    }
    for (const CParameterMirror::Followers& f : CParameterMirror::kFollowers) {
      SParamDesc type{};
      Oskend::ISection* owner = nullptr;
      if (!automation->GetParamDescByIndex(static_cast<unsigned>(f.row), &type) ||
          !model->GetEditBuffer(eMode_Combi)->FindSectionByPID(ids[static_cast<size_t>(f.first)], &owner))
        return;
      auto* fx = dynamic_cast<CFXSectionImpl*>(owner);
      if (!fx) return;
      Slot slot{type.id, {}};
      for (int t = type.min; t <= type.max; ++t) {
        int from = t == type.max ? type.min : t + 1;
        for (int other = type.min; other <= type.max; ++other)
          if (other != t && std::ranges::equal(fx->DefaultsOfType(static_cast<unsigned>(other)),
                                               fx->DefaultsOfType(static_cast<unsigned>(t))))
            from = other;
        slot.from.push_back(from);
      }
      slots.push_back(std::move(slot));
    }
  });
  ASSERT_EQ(slots.size(), std::size(CParameterMirror::kFollowers));
  ASSERT_TRUE(std::ranges::none_of(ids, [](int id) { return id < 0; }));
  ChunkOnTheLoop(*plugin, 0);

  struct Case {
    std::string what;
    std::vector<int> rows;
    float value;
    std::vector<size_t> slots;  // the master effects given the type
    int type;
    bool inTheItem;
  };
  std::vector<Case> cases;
  const auto ends = [](float v) { return std::string(v == 1.0f ? "at its top" : "at its bottom"); };
  std::vector<int> others;
  for (int row = 0; row < QuorelVst::kNumParams; ++row)
    if (std::ranges::none_of(CParameterMirror::kFollowers, [row](const CParameterMirror::Followers& f) {
          return row >= f.row && row <= f.last;
        }))
      others.push_back(row);
  for (size_t s = 0; s < slots.size(); ++s) {
    const CParameterMirror::Followers& f = CParameterMirror::kFollowers[s];
    for (int t = 0; t < static_cast<int>(slots[s].from.size()); ++t)
      for (int row = f.row; row <= f.last; ++row)
        for (const float value : {1.0f, 0.0f})
          for (const bool inTheItem : {false, true})
            if (!inTheItem || value == 1.0f)
              cases.push_back({"row " + std::to_string(row) + " " + ends(value) + " under type " + std::to_string(t),
                               {row}, value, {s}, t, inTheItem});
  }
  for (int t = 0; t < static_cast<int>(slots[0].from.size()); ++t)
    for (const float value : {1.0f, 0.0f})
      cases.push_back({"every other row " + ends(value) + " under type " + std::to_string(t), others, value,
                       {0, 1}, t, false});

  int moved = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(c.inTheItem ? "held inside the item" : "held right after the item");
    std::vector<int> before(c.rows.size());
    const std::function<void()> giveType = [&] {
      for (const size_t s : c.slots) {
        automation->PutParamI(slots[s].typeId, slots[s].from[static_cast<size_t>(c.type)]);
        automation->PutParamI(slots[s].typeId, c.type);
      }
      for (size_t i = 0; i < c.rows.size(); ++i) before[i] = automation->GetParamI(ids[static_cast<size_t>(c.rows[i])]);
    };
    if (!c.inTheItem) plugin->GetMainLoop()->Loop()->Post(giveType);
    std::string bank, preset;
    const HeldCall held = CallWhileHeld(
        *plugin,
        [&] {
          for (const int row : c.rows) e->setParameter(e, row, c.value);
          bank = host.Chunk(0);
          preset = host.Chunk(1);
        },
        [] {}, c.inTheItem ? giveType : std::function<void()>());
    EXPECT_TRUE(held.stillHeld) << "the save waited " << held.ms << " ms for the loop thread";
    EXPECT_TRUE(bank == ChunkOnTheLoop(*plugin, 0)) << "the bank saved is not the one the loop thread writes";
    EXPECT_TRUE(preset == ChunkOnTheLoop(*plugin, 1)) << "the preset saved is not the one the loop thread writes";
    plugin->GetMainLoop()->Call([&] {
      for (size_t i = 0; i < c.rows.size(); ++i)
        if (automation->GetParamI(ids[static_cast<size_t>(c.rows[i])]) != before[i]) {
          ++moved;
          break;
        }
    });
  }
  // (A setting that moves nothing tells nothing.)
  EXPECT_GT(moved, static_cast<int>(cases.size()) / 2) << "the settings moved rows in " << moved << " cases";
  EXPECT_EQ(host.Close(), 1);
}

// A host sets every parameter while the loop thread is held (a port scan, a
// handshake, a long redraw), saves and reads every parameter back before the
// loop thread has taken them in: an instance given that chunk (its rows set
// to other values first) reads back the same values, while the chunk waits
// to go in and once it is in; for the bank and the preset chunk, with an
// effect's parameters past the range of its type and a type set after its
// parameters, whose defaults then replace them.
TEST_F(PlugInOwnThread, WhatTheHostReadsBackAfterASaveWhileTheLoopThreadIsHeldIsWhatTheChunkRestores) {
  constexpr int kRows = QuorelVst::kNumParams;
  struct Setting {
    const char* name;
    std::vector<float> values;
    bool reverse;  // from the last row down: each effect's type after its parameters
  };
  std::vector<Setting> sets{{"every row at its top", std::vector<float>(kRows, 1.0f), false},
                            {"rows spread over their ranges, the last row first", std::vector<float>(kRows), true}};
  for (int i = 0; i < kRows; ++i) sets[1].values[static_cast<size_t>(i)] = static_cast<float>((i * 37) % 101) / 100.0f;
  struct Saved {
    std::string what;
    int32_t preset;
    std::vector<float> setFrom;
    std::string chunk;
    std::vector<float> read;
  };
  std::vector<Saved> saved;
  {
    SimSynthDevice device(bus);
    TestHost host;
    QuorelVst* plugin = Connected(host);
    ASSERT_NE(plugin, nullptr);
    AEffect* e = host.effect;
    for (const Setting& set : sets) {
      for (const int32_t preset : {0, 1}) {
        Saved s{std::string(set.name) + (preset ? ", the preset" : ", the bank"), preset, set.values, {}, {}};
        const HeldCall held = CallWhileHeld(*plugin, [&] {
          for (int k = 0; k < kRows; ++k) {
            const int i = set.reverse ? kRows - 1 - k : k;
            e->setParameter(e, i, set.values[static_cast<size_t>(i)]);
          }
          s.chunk = host.Chunk(preset);
          for (int i = 0; i < kRows; ++i) s.read.push_back(e->getParameter(e, i));
        });
        EXPECT_TRUE(held.stillHeld) << "the save waited " << held.ms << " ms for the loop thread";
        saved.push_back(std::move(s));
      }
    }
    EXPECT_EQ(host.Close(), 1);
    device.Unplug();
  }
  // Into an instance with no synthesizer (nothing is asked of it).
  TestHost host;
  AEffect* e = host.Instantiate(&VSTPluginMain);
  ASSERT_NE(e, nullptr);
  auto* plugin = static_cast<QuorelVst*>(static_cast<AudioEffect*>(e->object));
  for (const Saved& s : saved) {
    SCOPED_TRACE(s.what);
    ASSERT_FALSE(s.chunk.empty());
    for (int i = 0; i < kRows; ++i) e->setParameter(e, i, 1.0f - s.setFrom[static_cast<size_t>(i)]);
    std::vector<float> waiting;
    const HeldCall held = CallWhileHeld(*plugin, [&] {
      EXPECT_EQ(host.Dispatch(effSetChunk, s.preset, static_cast<intptr_t>(s.chunk.size()),
                              const_cast<char*>(s.chunk.data())),
                1);
      for (int i = 0; i < kRows; ++i) waiting.push_back(e->getParameter(e, i));
    });
    EXPECT_TRUE(held.stillHeld) << "effSetChunk waited " << held.ms << " ms for the loop thread";
    // Once the loop thread has taken it in.
    ChunkOnTheLoop(*plugin, s.preset);
    for (int i = 0; i < kRows; ++i) {
      const auto r = static_cast<size_t>(i);
      EXPECT_EQ(waiting[r], s.read[r]) << "row " << i << ", read while the chunk waits to go in";
      EXPECT_EQ(e->getParameter(e, i), s.read[r]) << "row " << i << ", read once it is in";
    }
  }
  EXPECT_EQ(host.Close(), 1);
}

// A session restored while the loop thread is held (a connection's paced
// steps, a port scan, a long redraw): effSetChunk returns without waiting
// for it, the host gets the chunk back meanwhile, and the chunk is in the
// image once the loop thread goes on.
TEST_F(PlugInOwnThread, AChunkSetWhileTheLoopThreadIsHeldReturnsWithoutWaitingForIt) {
  SimSynthDevice device(bus);
  device.With([](SimSynth& s) {
    for (size_t i = SimSynth::kProgBanksOffset; i < SimSynth::kProgBanksOffset + kBanksSize; ++i)
      s.Memory()[i] = static_cast<uint8_t>((i * 37 + 11) & 0x7F);
  });
  TestHost host;
  QuorelVst* plugin = Connected(host);
  ASSERT_NE(plugin, nullptr);
  auto* model = dynamic_cast<Oskend::CRemoteSynthImpl*>(plugin->GetModel());
  const std::string received = host.Chunk(0);
  // Another state to restore: the initial image's banks, from an instance
  // of the plug-in's model that never connected.
  std::string other;
  plugin->GetMainLoop()->Call([&] {
    Oskend::CRemoteSynthImpl initial(nullptr);
    std::istringstream in(received, std::ios::binary);
    if (!initial.LoadStreamFromHost(in, false, false)) return;
    using L = Oskend::RemoteSynthLayout;
    uint8_t* banks = initial.GetRawChunk().data() + L::kProgBanks;
    for (size_t i = 0; i < L::kProgBanksSize; ++i) banks[i] = static_cast<uint8_t>((i * 13 + 5) & 0x7F);
    std::ostringstream out(std::ios::binary);
    if (initial.SaveStream(out, Oskend::FTYPE::Bank, 0)) other = std::move(out).str();
  });
  ASSERT_FALSE(other.empty());
  ASSERT_FALSE(other == received);

  intptr_t result = 0;
  std::string during;
  const HeldCall held = CallWhileHeld(
      *plugin, [&] { result = host.Dispatch(effSetChunk, 0, static_cast<intptr_t>(other.size()), other.data()); },
      [&] { during = host.Chunk(0); });
  EXPECT_TRUE(held.stillHeld) << "effSetChunk waited " << held.ms << " ms for the loop thread";
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(during == other) << "the chunk got while the one set waited is not the one set";
  // The loop thread takes it in at its next turn, and sends it.
  Bytes banks(kBanksSize);
  for (size_t i = 0; i < kBanksSize; ++i) banks[i] = static_cast<uint8_t>((i * 13 + 5) & 0x7F);
  Bytes image;
  const auto end = Clock::now() + std::chrono::seconds(60);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    plugin->GetMainLoop()->Call([&] {
      image = model->IsExchanging() ? Bytes() : BankRegion(model->GetRawChunk().data());
    });
  } while (image != banks && Clock::now() < end);
  EXPECT_TRUE(image == banks) << "the image does not hold the chunk set";
  EXPECT_TRUE(BankRegion(device.Memory().data()) == banks) << "the synthesizer does not hold the chunk set";
  EXPECT_TRUE(host.Chunk(0) == other) << "the chunk set is not the plug-in's state";
  EXPECT_EQ(host.Close(), 1);
}

// A host reopening a session while the loop thread is held sets the chunk
// and the values it stored with it, in its own order, and saves at once:
// those values are the chunk's own, which the chunk still waiting to go in
// restores, so the save waits for no loop thread and gets the chunk set.
// Once the loop thread goes on, the chunk is in the image and nothing the
// host set is written over it. Two states set in turn (each row another
// value in each, the master effects' types too), so that no value is the
// one restored before.
TEST_F(PlugInOwnThread, AChunksOwnValuesSetWhileItWaitsAreNoEditForASave) {
  SimSynthDevice device(bus);
  TestHost host;
  QuorelVst* plugin = Connected(host);
  ASSERT_NE(plugin, nullptr);
  AEffect* e = host.effect;
  constexpr int kRows = QuorelVst::kNumParams;
  struct Session {
    std::string chunk;
    std::vector<float> values;  // as the host reads and stores them
  };
  // The state as received, and the same with every row moved. Taken as the
  // loop thread saves it: a save right after the connection ended may still
  // get the state from before it, which is not the image.
  Session sessions[2];
  sessions[0].chunk = ChunkOnTheLoop(*plugin, 0);
  plugin->GetMainLoop()->Call([&] {
    for (int moved = 0; moved < 2; ++moved) {
      Oskend::CRemoteSynthImpl state(nullptr);
      std::istringstream in(sessions[0].chunk, std::ios::binary);
      if (!state.LoadStreamFromHost(in, false, false)) return;
      Oskend::ISection* automation = state.GetAutomation();
      for (int i = 0; i < kRows; ++i) {
        SParamDesc d{};
        if (!automation->GetParamDescByIndex(static_cast<unsigned>(i), &d)) return;
        if (moved) automation->PutParamI(d.id, AnotherStep(d, automation->GetParamI(d.id)));
        sessions[moved].values.push_back(HostValue(d, automation->GetParamI(d.id)));
      }
      std::ostringstream out(std::ios::binary);
      if (moved && state.SaveStream(out, Oskend::FTYPE::Bank, 0)) sessions[1].chunk = std::move(out).str();
    }
  });
  ASSERT_FALSE(sessions[1].chunk.empty());
  ASSERT_EQ(sessions[0].values.size(), static_cast<size_t>(kRows));
  ASSERT_EQ(sessions[1].values.size(), static_cast<size_t>(kRows));
  for (int i = 0; i < kRows; ++i) ASSERT_NE(sessions[0].values[i], sessions[1].values[i]) << "row " << i;

  enum class Order { kAfter, kBefore, kBoth, kFromAnotherThread };
  const std::pair<Order, const char*> orders[] = {{Order::kAfter, "values after the chunk"},
                                                  {Order::kBefore, "values before the chunk"},
                                                  {Order::kBoth, "values before and after the chunk"},
                                                  {Order::kFromAnotherThread, "values after, half from another thread"}};
  int round = 0;
  for (const auto& [order, name] : orders) {
    SCOPED_TRACE(name);
    const Session& session = sessions[++round % 2];
    const auto setValues = [&](int from, int to) {
      for (int i = from; i < to; ++i) e->setParameter(e, i, session.values[static_cast<size_t>(i)]);
    };
    intptr_t result = 0;
    std::string during;
    std::vector<float> read(kRows);
    const HeldCall held = CallWhileHeld(*plugin, [&] {
      if (order == Order::kBefore || order == Order::kBoth) setValues(0, kRows);
      result = host.Dispatch(effSetChunk, 0, static_cast<intptr_t>(session.chunk.size()),
                             const_cast<char*>(session.chunk.data()));
      for (int i = 0; i < kRows; ++i) read[static_cast<size_t>(i)] = e->getParameter(e, i);
      if (order == Order::kAfter || order == Order::kBoth) setValues(0, kRows);
      if (order == Order::kFromAnotherThread) {
        std::thread other([&] { setValues(kRows / 2, kRows); });
        setValues(0, kRows / 2);
        other.join();
      }
      during = host.Chunk(0);
    });
    EXPECT_TRUE(held.stillHeld) << "the save waited " << held.ms << " ms for the loop thread";
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(during == session.chunk) << "the chunk saved is not the one set";
    // The host reads the chunk's values while it waits, those an effect's
    // type in it gives its parameters included.
    for (int i = 0; i < kRows; ++i) EXPECT_EQ(read[static_cast<size_t>(i)], session.values[static_cast<size_t>(i)]) << i;
    // The loop thread takes the chunk in and judges the host's values.
    std::string after;
    const auto end = Clock::now() + std::chrono::seconds(60);
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      bool quiet = false;
      plugin->GetMainLoop()->Call([&] {
        auto* model = dynamic_cast<Oskend::CRemoteSynthImpl*>(plugin->GetModel());
        quiet = model && !model->IsExchanging() && plugin->HostParametersApplied();
      });
      after = quiet ? host.Chunk(0) : std::string();
    } while (after != session.chunk && Clock::now() < end);
    EXPECT_TRUE(after == session.chunk) << "what the host set was written over the chunk";
    for (int i = 0; i < kRows; ++i) EXPECT_EQ(e->getParameter(e, i), session.values[static_cast<size_t>(i)]) << i;
  }
  EXPECT_EQ(host.Close(), 1);
}

// A drag on a panel knob is made on the plug-in's loop thread; the host
// hears of it only inside its next idle call of the editor, on its own
// thread, in order and with each value read back as told. A call the host
// makes from another thread (its audio thread, a thread that never opened
// the plug-in) takes nothing; with the editor closed, the host's next call
// from its GUI thread takes what waits.
TEST_F(PlugInOwnThread, CallsForTheHostReachItOnlyOnItsGuiThreadInsideItsOwnCalls) {
  SimSynthDevice device(bus);
  TestHost host;
  AEffect* e = host.Instantiate(&VSTPluginMain);
  ASSERT_NE(e, nullptr);
  auto* plugin = static_cast<QuorelVst*>(static_cast<AudioEffect*>(e->object));
  ASSERT_TRUE(plugin->GetMainLoop()->OwnsThread());
  std::thread::id loopThread;
  plugin->GetMainLoop()->Call([&] { loopThread = std::this_thread::get_id(); });
  const std::thread::id gui = std::this_thread::get_id();
  ASSERT_EQ(host.Dispatch(effEditOpen, 0, 0, nullptr), 1);
  bool connected = false;
  for (int i = 0; i < 4000 && !connected; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    plugin->GetMainLoop()->Call([&] { connected = plugin->GetModel()->GetConnected() && !plugin->IsConnecting(); });
  }
  ASSERT_TRUE(connected) << "the synthesizer was not connected";
  host.Dispatch(effEditIdle);
  const size_t before = host.Calls().size();

  // EQ knob 3 of the panel drives row 70: pressed, turned two steps,
  // released.
  constexpr int kRow = 70;
  plugin->GetMainLoop()->Call([&] {
    auto* root = dynamic_cast<OskendBackgroundLayer*>(plugin->GetVstEditor()->GetLayerByIndex(0));
    ASSERT_NE(root, nullptr);
    CHfcControl* knob = root->GetControlById(OskendBackgroundLayer::kIdEqKnob + 2);
    ASSERT_NE(knob, nullptr);
    const int now = knob->GetIntValue();
    root->OnHfcCtrlBeginEdit(knob);
    root->OnHfcCtrlIntValueChanged(knob, now == 10 ? 12 : 10);
    root->OnHfcCtrlIntValueChanged(knob, 11);
    root->OnHfcCtrlEndEdit(knob);
  });
  auto gestures = [&] {
    std::vector<TestHost::Call> out;
    const std::vector<TestHost::Call> all = host.Calls();
    for (size_t i = before; i < all.size(); ++i)
      if ((all[i].opcode == audioMasterBeginEdit || all[i].opcode == audioMasterAutomate ||
           all[i].opcode == audioMasterEndEdit) &&
          all[i].index == kRow)
        out.push_back(all[i]);
    return out;
  };
  EXPECT_TRUE(gestures().empty()) << "the host heard of the drag on the plug-in's thread";
  // The host's audio thread and a thread of the host's that never opened
  // the plug-in call it: they take nothing.
  std::thread([&] {
    host.Process({{{0x90, 60, 100}, 0}});
    host.Text(effGetParamDisplay, kRow);
  }).join();
  EXPECT_TRUE(gestures().empty()) << "the host heard of the drag on another thread";

  host.Dispatch(effEditIdle);
  const std::vector<TestHost::Call> heard = gestures();
  ASSERT_EQ(heard.size(), 4u) << "not one begin, two values and one end";
  EXPECT_EQ(heard.front().opcode, audioMasterBeginEdit);
  EXPECT_EQ(heard[1].opcode, audioMasterAutomate);
  EXPECT_EQ(heard[2].opcode, audioMasterAutomate);
  EXPECT_EQ(heard.back().opcode, audioMasterEndEdit);
  for (const TestHost::Call& c : heard) {
    EXPECT_EQ(c.thread, gui) << "opcode " << c.opcode;
    EXPECT_EQ(c.within, effEditIdle) << "opcode " << c.opcode;
    if (c.opcode == audioMasterAutomate) {
      EXPECT_EQ(c.readBack, c.opt) << "read back another value than told";
    }
  }
  EXPECT_NE(heard[1].opt, heard[2].opt) << "two steps, two values";
  EXPECT_EQ(heard[2].opt, e->getParameter(e, kRow)) << "the last value told is the row's";

  // With the editor closed, a notice of the model's (a program's oscillator
  // mode changed) asks the host to read every parameter again: that waits
  // for the host's next call from its GUI thread.
  host.Dispatch(effEditClose);
  const size_t closed = host.Calls().size();
  plugin->GetMainLoop()->Call([&] { plugin->OnRemoteSynthProgOSCModeChanged(plugin->GetModel(), 0); });
  EXPECT_GT(plugin->HostCalls().Waiting(), 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(host.Calls().size(), closed) << "a call reached the host outside the host's calls";
  host.Text(effGetParamName, 0);
  std::vector<TestHost::Call> after = host.Calls();
  after.erase(after.begin(), after.begin() + static_cast<long>(closed));
  EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const TestHost::Call& c) {
    return c.opcode == audioMasterUpdateDisplay && c.within == effGetParamName;
  })) << "the display update did not come inside the host's next call";

  // No call at all came on a thread of the plug-in's own.
  for (const TestHost::Call& c : host.Calls()) {
    EXPECT_NE(c.thread, loopThread) << "opcode " << c.opcode << " came on the plug-in's loop thread";
    if (c.opcode != audioMasterProcessEvents) {
      EXPECT_EQ(c.thread, gui) << "opcode " << c.opcode;
    }
  }
}

}  // namespace
}  // namespace vesk::test

namespace vesk::test {
namespace {

// The synthesizer's panel sends a bank a late cycle spoiled, which the
// plug-in asks for again; while that answer awaits its verdict, which
// never comes (a JACK server that stopped its cycles never tells of a late
// one), the panel sends programs, which wait behind it. The host closes
// the plug-in then: effClose returns within a second, and what waited is
// told by name.
TEST_F(PlugInOwnThread, AHostsCloseWhileAnAnswerAskedAgainAwaitsItsVerdictReturnsWithinASecond) {
  SimSynthDevice dev(bus, SimSynthSettings{}, "Vesk");
  // (Its global block holds the channel it answers on, as an instrument's
  // does: the link talks on that channel once it has the block.)
  dev.With([](SimSynth& s) {
    s.FillPattern(3);
    s.Memory()[Oskend::CHUNK_GLOBAL::kMIDIChannel] = s.Settings().channel;
  });
  TestHost host;
  QuorelVst* plugin = Connected(host);
  ASSERT_NE(plugin, nullptr);
  auto* model = dynamic_cast<Oskend::CRemoteSynthImpl*>(plugin->GetModel());
  ASSERT_NE(model, nullptr);
  auto* link = dynamic_cast<Oskend::CRemoteMIDIImpl*>(model->GetRemoteMidi());
  ASSERT_NE(link, nullptr);
  Bytes bank;
  std::vector<Bytes> programs;
  dev.With([&](SimSynth& s) {
    bank = s.PanelDump(0x0F, 2, -1);
    for (int n = 0; n < 4; ++n) {
      // (Changed on the panel since the plug-in took them in: not what
      // the model holds.)
      s.Memory()[SimSynth::ProgOffset(3, 20 + n) + 100] ^= 0x11;
      programs.push_back(s.PanelDump(0x00, 3, 20 + n));
    }
  });
  bus.StopLateNotices();
  ::testing::internal::CaptureStderr();
  dev.RunLateAfterSending(300, true);
  dev.Emit(bank);
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (!link->AskingAgain() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(link->AskingAgain()) << "the bank was not asked for again";
  // (Its answer crosses the bus at once, and waits for its verdict.)
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (const Bytes& p : programs) dev.Emit(p);
  // They wait behind it once the MIDI system has handed them over: what
  // it still holds as the port closes never reaches the plug-in.
  ASSERT_TRUE(dev.Device().WaitHandedOver(20'000)) << "the bus did not hand the programs over in 20 s";
  MachineDelay delay(OnTheLoop());
  const auto closing = Clock::now();
  EXPECT_EQ(host.Close(), 1);
  const long long closeMs = ElapsedMs(closing), lateMs = delay.Ms();
  const std::string told = ::testing::internal::GetCapturedStderr();
  // A second, and the time the machine kept the threads from running.
  EXPECT_LT(closeMs, 1000 + lateMs) << "effClose waited for verdicts that never come " << delay.Told();
  for (int n = 0; n < 4; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "program D%03d", 20 + n);
    EXPECT_NE(told.find(name), std::string::npos) << "not told: " << name << "\n" << told;
  }
}

}  // namespace
}  // namespace vesk::test
