#pragma once
// The plug-in linked into a test, on the test's main loop and simulated
// clock, with a model that records what the plug-in asks of it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "editor/pages/combi_global/CombiGlobalRegistration.h"
#include "editor/pages/program/ProgramMainPages.h"
#include "editor/shell/RootMainPages.h"
#include "os/Alert.h"
#include "os/Clock.h"
#include "os/midi/System.h"
#include "os/midi/VirtualBus.h"
#include "plugin/PlugInEntry.h"
#include "plugin/QuorelVst.h"
#include "remote/CRemoteSynthImpl.h"
#include "tests/plugin/PlugInTestHost.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/simsynth/SimSynthDevice.h"

namespace vesk::test {

struct Sent {
  long long time;
  std::vector<uint8_t> bytes;
  unsigned length;
  eChgSource source;
  std::thread::id thread;
  uint64_t atUs;  // the clock when it was handed over
};

class RecordingModel : public Oskend::CRemoteSynthImpl {
 public:
  using CRemoteSynthImpl::CRemoteSynthImpl;
  ~RecordingModel() override {
    if (onDelete) onDelete();
  }
  static RecordingModel* last;
  // The real output instead of the record (a test with an instrument).
  bool passMidi = false;
  // The real selection of a sound, too.
  bool passSelect = false;
  std::vector<Sent> sent;
  // Each sound whose selection was sent: when its program change was due
  // (-1: now; the time asked when the selection is not passed on), and the
  // clock when the model was asked. The worker records
  // them: a test that reads them meanwhile takes the lock.
  std::mutex selectLock;
  std::vector<Oskend::SSoundIndex> selected;
  std::vector<long long> selectedDueUs;
  std::vector<uint64_t> selectedAtUs;
  std::vector<long long> SelectedDueUs() {
    std::lock_guard<std::mutex> g(selectLock);
    return selectedDueUs;
  }
  // Each sound sent from the host's MIDI that the loop thread then brought
  // the model in step with.
  std::vector<Oskend::SSoundIndex> followed;
  int connects = 0;
  bool throwOnConnect = false;
  bool throwOnDisconnect = false;
  std::optional<int> mode, soundMode;
  std::optional<Oskend::SSoundIndex> current;
  std::function<void()> onDelete;

  // What was handed to the output so far: `sent` holds that many entries
  // once a test thread has read it.
  std::atomic<size_t> handed{0};

  // Run on the thread that hands MIDI to the output (the plug-in's worker)
  // before each message: a test holds it there.
  std::function<void()> beforeOutput;

  bool RTMIDIOut(long long time, const void* bytes, unsigned length, eChgSource source) override {
    if (beforeOutput) beforeOutput();
    const auto* b = static_cast<const uint8_t*>(bytes);
    sent.push_back({time, {b[0], b[1], b[2]}, length, source, std::this_thread::get_id(), os::NowUs()});
    const bool ok = !passMidi || CRemoteSynthImpl::RTMIDIOut(time, bytes, length, source);
    handed.fetch_add(1, std::memory_order_release);
    return ok;
  }
  Oskend::SSoundIndex PutCurSound(const Oskend::SSoundIndex& s) override {
    Select(s, -1);
    return passSelect ? CRemoteSynthImpl::PutCurSound(s) : s;
  }
  Oskend::SSoundSelected SelectSoundAt(int soundMode, const Oskend::SSoundIndex& s, long long timeUs) override {
    if (!passSelect) {
      Select(s, timeUs);
      return {};
    }
    const Oskend::SSoundSelected r = CRemoteSynthImpl::SelectSoundAt(soundMode, s, timeUs);
    if (r.status == 0) Select(s, r.changeUs);
    return r;
  }
  Oskend::SSoundIndex FollowCurSound(std::uint32_t seq, int soundMode, const Oskend::SSoundIndex& s) override {
    followed.push_back(s);
    return passSelect ? CRemoteSynthImpl::FollowCurSound(seq, soundMode, s) : s;
  }
  void Select(const Oskend::SSoundIndex& s, long long dueUs) {
    std::lock_guard<std::mutex> g(selectLock);
    selected.push_back(s);
    selectedDueUs.push_back(dueUs);
    selectedAtUs.push_back(os::NowUs());
  }
  // What the plug-in's worker selects by, with the modes and sound set here.
  Oskend::SSoundSelectState GetSoundSelectState() override {
    Oskend::SSoundSelectState s = CRemoteSynthImpl::GetSoundSelectState();
    if (mode) s.mode = static_cast<uint8_t>(*mode);
    if (soundMode) s.soundMode = static_cast<uint8_t>(*soundMode);
    if (current) s.current = *current;
    return s;
  }
  Oskend::SSoundIndex GetCurSound(bool edit) override {
    return current ? *current : CRemoteSynthImpl::GetCurSound(edit);
  }
  eMode GetMode() override { return mode ? static_cast<eMode>(*mode) : CRemoteSynthImpl::GetMode(); }
  int GetSoundMode() override { return soundMode ? *soundMode : CRemoteSynthImpl::GetSoundMode(); }
  void Disconnect() override {
    if (throwOnDisconnect) throw std::runtime_error("the link is gone");
    CRemoteSynthImpl::Disconnect();
  }
  bool Connect(bool standalone, bool recall) override {
    ++connects;
    if (throwOnConnect) throw std::runtime_error("no");
    return CRemoteSynthImpl::Connect(standalone, recall);
  }
};

Oskend::IRemoteSynth* MakeRecording(AudioEffect* effect);
Oskend::IRemoteSynth* MakeNone(AudioEffect*);

// The editor's strips hold the real edit pages, as in the shared object,
// for the life of the object (the others hold stand-ins).
struct RealEditPages {
  RealEditPages() {
    RegisterProgramMainPages();
    RegisterCombiGlobalMainPages();
  }
  ~RealEditPages() {
    for (eMainStrip s : {eMainStrip::kPerformance, eMainStrip::kProgram, eMainStrip::kGlobal})
      SetMainPagesFactory(s, nullptr);
  }
};

// Holds the thread that hands MIDI to the output (the plug-in's worker) at
// the next message it hands, until Release or its end: a worker the machine
// keeps from running. The test thread makes, waits on and releases it; the
// hook it leaves lets every later message by.
class WorkerHold {
 public:
  explicit WorkerHold(RecordingModel& model) : state_(std::make_shared<State>()) {
    model.beforeOutput = [state = state_, released = state_->release.get_future().share()] {
      if (!state->armed.exchange(false)) return;
      state->held.set_value();
      released.wait();
    };
  }
  ~WorkerHold() { Release(); }
  WorkerHold(const WorkerHold&) = delete;
  WorkerHold& operator=(const WorkerHold&) = delete;
  // Whether the worker is held now, waiting `seconds` of real time at most.
  bool Held(int seconds) { return heldNow_.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready; }
  void Release() {
    if (!std::exchange(released_, true)) state_->release.set_value();
  }

 private:
  struct State {
    std::promise<void> held, release;
    std::atomic<bool> armed{true};
  };
  std::shared_ptr<State> state_;
  std::future<void> heldNow_ = state_->held.get_future();
  bool released_ = false;
};

using Events = std::vector<std::pair<std::vector<uint8_t>, int32_t>>;

class InProcess : public testing::Test {
 protected:
  TempDir folder;
  ScopedEnv lockDir{"VESK_LOCK_DIR", folder.path()};
  ScopedEnv config{"XDG_CONFIG_HOME", folder.path()};
  ScopedEnv noDisplay{"DISPLAY", ""};
  TestEnvironment env;
  os::midi::VirtualBus bus;
  TestHost host;

  void SetUp() override {
    os::midi::System::Install(&bus);
    QuorelVst::SetModelFactory(&MakeRecording);
  }
  void TearDown() override {
    ForgetMoments();
    if (host.effect) host.Close();
    QuorelVst::SetModelFactory(nullptr);
    QuorelVst::SetManagersForTest(nullptr, 0);
    os::midi::System::Uninstall(&bus);
    // The scripted answers live as long as the process: one a test left
    // unasked would answer the next test's first question, in a run of
    // several tests in one process (the ThreadSanitizer job's shards).
    os::HeadlessAlert::Reset();
  }
  QuorelVst* Make() {
    AEffect* e = host.Instantiate(&VSTPluginMain);
    return e ? static_cast<QuorelVst*>(static_cast<AudioEffect*>(e->object)) : nullptr;
  }
  RecordingModel& model() { return *RecordingModel::last; }
  // One block, then what the worker thread and the main loop do with it.
  void Process(const Events& events) {
    host.Process(events);
    env.loop().RunFor(5);
  }
  static uint64_t WholeMsUs() { return (os::NowUs() / 1000) * 1000; }
  // Runs act once at the first millisecond at which reached holds: now,
  // or later on the loop, inside the connection's modal runs too.
  void When(std::function<bool()> reached, std::function<void()> act) {
    if (reached()) {
      act();
      return;
    }
    auto fired = std::make_shared<bool>(false);
    moments_.push_back(env.loop().AddTimer(1, 1, [fired, reached, act] {
      if (*fired || !reached()) return;
      *fired = true;
      act();
    }));
  }
  // The moments still looked for are not any more.
  void ForgetMoments() {
    for (os::MainLoop::TimerId id : moments_) env.loop().RemoveTimer(id);
    moments_.clear();
  }

 private:
  std::vector<os::MainLoop::TimerId> moments_;
};

// The plug-in connected to a simulated synthesizer, whose port hears what
// the link sends, and passing what the host gives on to it.
class ConnectedInProcess : public InProcess {
 protected:
  std::unique_ptr<SimSynthDevice> device;

  void SetUp() override {
    InProcess::SetUp();
    device = std::make_unique<SimSynthDevice>(bus);
    ASSERT_NE(Make(), nullptr);
    env.loop().RunFor(5000);
    ASSERT_TRUE(model().GetConnected());
    model().passMidi = true;
  }
  void TearDown() override {
    InProcess::TearDown();
    device.reset();
  }

  // Waits until done() holds, as the host's audio thread and the
  // synthesizer's cable would have in the time the block took: at most
  // 20 s of real time, then false. The test's thread keeps running
  // meanwhile, so the simulated clock stays where the block put it.
  static bool Await(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done())
      if (std::chrono::steady_clock::now() > giveUp)
        return false;
      else
        std::this_thread::yield();
    return true;
  }
};

}  // namespace vesk::test
