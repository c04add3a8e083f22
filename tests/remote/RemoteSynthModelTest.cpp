// The model against the simulated synthesizer on the virtual MIDI bus, in
// simulated time: connecting, notices, modes and sounds, received messages.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/ISoundSection.h"
#include "model/InitChunks.h"
#include "os/Alert.h"
#include "os/ProgressWindow.h"
#include "remote/IRTMIDISink.h"
#include "remote/RemoteStatus.h"
#include "tests/remote/ModelTestSupport.h"

namespace vesk::test {
namespace {

using namespace Oskend;
using L = Oskend::RemoteSynthLayout;
using Oskend::SSoundIndex;
using Bytes = std::vector<uint8_t>;

// Each test drives the model that ModelTest supplies, usually after connecting it to a simulated
// instrument, and then compares return values, the raw image, the instrument's memory and the
// notices kept in sink. Notices that the model posts arrive when env.loop() runs, so tests pump
// the loop before they look at sink.
class RemoteSynthModelTest : public ::testing::Test, public ModelTest {};

TEST_F(RemoteSynthModelTest, AFreshModelIsDisconnectedInCombinationModeWithAResetImage) {
  EXPECT_FALSE(model->GetConnected());
  EXPECT_FALSE(model->GetAuditionState());
  EXPECT_EQ(model->GetMasterVolume(), 16383u);
  EXPECT_EQ(model->GetMode(), eMode_Combi);
  EXPECT_EQ(model->GetSoundMode(), 0);
  auto image = model->GetRawChunk();
  // A step of 31 samples programs 0, 31, 62, 93 and 124 of each of the four banks.
  for (int b = 0; b < 4; ++b)
    for (int n = 0; n < 128; n += 31) EXPECT_EQ(image.GetProg(b, n).GetCommon().GetCategory(), 6);
  EXPECT_EQ(std::memcmp(image.GetCombi(19).data(), Oskend::INITCHUNK_COMBI().data(), L::kCombiSize), 0);

  EXPECT_EQ(model->GetEditBuffer(4), nullptr);
  EXPECT_EQ(model->GetAllSounds(4), nullptr);
  EXPECT_NE(model->GetAllSounds(2), nullptr);
  // A marker byte shows whether a call wrote to the buffer: index 7 is refused and must leave 0x77
  // in place. The state saved under index 2 then comes back under index 3, so the two share one
  // slot.
  Oskend::UISTATEDATA ui;
  ui.bytes[0] = 0x77;
  EXPECT_FALSE(model->LoadUIState(7, &ui));
  EXPECT_EQ(ui.bytes[0], 0x77);
  EXPECT_TRUE(model->SaveUIState(2, ui));
  Oskend::UISTATEDATA back;
  EXPECT_TRUE(model->LoadUIState(3, &back));
  EXPECT_EQ(back.bytes[0], 0x77);
  EXPECT_FALSE(model->GetProgramFromStorage(Oskend::eBankID(4), 0));
  // The program number wraps at 128, so 130 in bank B is program 2 of bank 1. Comparing the data
  // pointers also shows that both calls refer to the same storage and not to equal copies.
  EXPECT_EQ(model->GetProgramFromStorage(Oskend::eBankID_B, 130).data(),
            image.GetProg(1, 2).data());
}

TEST_F(RemoteSynthModelTest, SinksHearEachNoticeOnceInTheirOrder) {
  RecordingSynthSink second;
  EXPECT_FALSE(model->AdviseSink(&sink));  // already advised in the fixture
  EXPECT_TRUE(model->AdviseSink(&second));
  EXPECT_FALSE(model->AdviseSink(nullptr));

  // Called directly, OnAsyncEvent delivers before it returns, so no loop run is needed here. The
  // value is packed: in 0x100 the low byte 0 is the connected flag and the next byte 1 is the
  // checked flag.
  model->OnAsyncEvent(CRemoteSynthImpl::kNoticeConnectionState, 0x100);
  // 0x2FFFF splits into 2 above bit 16 and two bytes of 0xFF below it.
  model->OnAsyncEvent(CRemoteSynthImpl::kNoticeBankList, 0x2FFFF);
  // The second argument is cut to 16 bits when packed: 3 << 16 with -1 as 0xFFFF gives the 0x3FFFF
  // expected below.
  model->NeedAutomationAPI(3, -1);
  // An unknown notice number is dropped without reaching a sink, which is why the count stays at
  // three.
  model->OnAsyncEvent(99, 1);
  ASSERT_EQ(sink.notices.size(), 3u);
  EXPECT_EQ(sink.notices[0].what, "conn");
  EXPECT_EQ(sink.notices[0].a, 0);
  EXPECT_EQ(sink.notices[0].b, 1);
  EXPECT_EQ(sink.notices[1].what, "banklist");
  EXPECT_EQ(sink.notices[1].a, 2);
  EXPECT_EQ(sink.notices[1].b, 0xFF);
  EXPECT_EQ(sink.notices[1].c, 0xFF);
  EXPECT_EQ(sink.notices[2].a, 0x3FFFF);
  EXPECT_EQ(second.notices.size(), 3u);

  EXPECT_TRUE(model->UnadviseSink(&second));
  EXPECT_FALSE(model->UnadviseSink(&second));
  // One more notice after the removal: second stays at three entries while the sink still advised
  // hears it.
  model->BeginUtility();
  EXPECT_EQ(second.notices.size(), 3u);
  EXPECT_EQ(sink.notices.back().what, "begin");
}

TEST_F(RemoteSynthModelTest, ASinkThatUnadvisesItselfDuringANoticeLetsTheOthersHearItOnce) {
  // Records the notice first and leaves afterwards, so its own count shows whether it was called
  // again after leaving.
  struct LeavingSink : RecordingSynthSink {
    Oskend::CRemoteSynthImpl* model = nullptr;
    void OnRemoteSynthConnectionStateChanged(IRemoteSynth* s, bool connected,
                                             bool checked) override {
      RecordingSynthSink::OnRemoteSynthConnectionStateChanged(s, connected, checked);
      model->UnadviseSink(this);
    }
    void OnRemoteSynthMIDIIn(IRemoteSynth* s, const void* bytes, unsigned length) override {
      RecordingSynthSink::OnRemoteSynthMIDIIn(s, bytes, length);
      model->UnadviseMIDISink(this);
    }
  };
  // The fixture's sink is taken out so that the leaving sink stands first in both lists. Its
  // removal then moves the sinks behind it while the notice is still going round, the case in
  // which one could be skipped or called twice.
  model->UnadviseSink(&sink);
  model->UnadviseMIDISink(&sink);
  LeavingSink first;
  first.model = model.get();
  RecordingSynthSink second, third;
  // The cast gives the braced list a single element type; with mixed pointer types the loop would
  // not compile.
  for (RecordingSynthSink* s : {static_cast<RecordingSynthSink*>(&first), &second, &third}) {
    ASSERT_TRUE(model->AdviseSink(s));
    ASSERT_TRUE(model->AdviseMIDISink(s));
  }
  // Each kind of notice is sent twice. The first round contains the removal, and the second shows
  // that the leaver is gone and the other two are still advised.
  model->OnAsyncEvent(CRemoteSynthImpl::kNoticeConnectionState, 0x100);
  model->OnAsyncEvent(CRemoteSynthImpl::kNoticeConnectionState, 0x101);
  model->OnAsyncEvent(CRemoteSynthImpl::kNoticeMIDIIn, 0x02007FB0);
  model->OnAsyncEvent(CRemoteSynthImpl::kNoticeMIDIIn, 0x02007FB0);
  EXPECT_EQ(first.Of("conn").size(), 1u);
  EXPECT_EQ(first.Of("midi").size(), 1u);
  for (RecordingSynthSink* s : {&second, &third}) {
    EXPECT_EQ(s->Of("conn").size(), 2u);
    EXPECT_EQ(s->Of("midi").size(), 2u);
  }
}

TEST_F(RemoteSynthModelTest, ConnectingByScanStoresThePortsAndTakesTheGlobalBlock) {
  SimSynthDevice& dev = Connected(TestSynthSettings());
  ASSERT_TRUE(model->GetConnected());
  EXPECT_TRUE(os::HeadlessAlert::Transcript().empty());  // no names stored: no question
  const Bytes memory = dev.Memory();
  // Just the first CHUNK_GLOBAL::kSize bytes are compared, because connecting this way is expected
  // to fetch the global block and not the sounds.
  EXPECT_EQ(std::memcmp(model->GetRawChunk().data(), memory.data(), CHUNK_GLOBAL::kSize), 0);
  env.loop().RunPending();
  auto conn = sink.Of("conn");
  ASSERT_FALSE(conn.empty());
  EXPECT_EQ(conn.back().a, 1);
  EXPECT_EQ(conn.back().b, 1);
  EXPECT_TRUE(conn.back().onMainThread);
  EXPECT_EQ(model->GetGlobalChannel(), 2);

  // Connected already: only the state is reported.
  const size_t handled = dev.MessagesHandled();
  EXPECT_TRUE(model->Connect(false, false));
  EXPECT_EQ(dev.MessagesHandled(), handled);

  model->Disconnect();
  EXPECT_FALSE(model->GetConnected());
  env.loop().RunPending();
  EXPECT_EQ(sink.Of("conn").back().a, 0);
  EXPECT_EQ(sink.Of("conn").back().b, 0);

  // Now by the stored names, without a question.
  EXPECT_TRUE(model->Connect(false, false));
  EXPECT_TRUE(os::HeadlessAlert::Transcript().empty());

  // The names were saved with the settings: the next model starts with them.
  const std::string in = model->GetSetup()->GetParamS(static_cast<int>(0x8000ac00u)).c_str();
  EXPECT_FALSE(in.empty());
  // The first model is still alive here, so the settings must have been written before its
  // destructor runs.
  CRemoteSynthImpl next(nullptr);
  EXPECT_EQ(std::string(next.GetSetup()->GetParamS(static_cast<int>(0x8000ac00u)).c_str()), in);
}

// A progress window that notes the title it shows with: the desktop's
// title bar and task list take the window's name when it appears.
class TitledAtShow : public os::HeadlessProgressWindow {
 public:
  // The list belongs to the caller and must outlive the window; the titles have to survive the
  // window, which exists just for the length of a connection.
  explicit TitledAtShow(std::vector<std::string>* shown) : shown_(shown) {}
  void Show() override {
    // The title is taken before the base class shows the window, so a name set after Show() would
    // be recorded as missing or wrong.
    shown_->push_back(title());
    HeadlessProgressWindow::Show();
  }

 private:
  std::vector<std::string>* shown_;
};

// The connection's progress window bears the name of the program it runs
// in from the moment it shows: the standalone program's, or the plug-in's
// in a host.
TEST_F(RemoteSynthModelTest, TheConnectionsProgressWindowShowsUnderTheNameOfTheProgramItRunsIn) {
  std::vector<std::string> shown;
  os::ProgressWindow::SetFactory([&shown] { return std::make_unique<TitledAtShow>(&shown); });
  // Removes the factory even when an ASSERT leaves the test early. It is declared after shown and
  // so destroyed before it, which means the factory cannot be left holding a reference to a dead
  // list.
  struct Restore {
    ~Restore() { os::ProgressWindow::SetFactory({}); }
  } restore;
  AddSynth(TestSynthSettings());
  for (const bool standalone : {true, false}) {
    SCOPED_TRACE(standalone ? "standalone" : "in a host");
    shown.clear();
    // A connected model would merely report its state and show no window, so the second pass has
    // to start disconnected.
    model->Disconnect();
    ASSERT_TRUE(model->Connect(standalone, false));
    // Without this check an empty list would let the loop below pass with nothing tested.
    ASSERT_FALSE(shown.empty());
    for (const std::string& title : shown) EXPECT_EQ(title, standalone ? "Vesk Editor" : "Vesk Plug-In Editor");
  }
}

TEST_F(RemoteSynthModelTest, AFailedSynchronisationIsOfferedForRetryAndTheModelStaysConnected) {
  SimSynthSettings s = TestSynthSettings();
  s.dumpRequestStatus = 3;       // every request refused
  // The answers are queued before connecting because the questions come up inside that call. The
  // first failure takes answer 1 and tries again, the second takes answer 2 and stops, which makes
  // two alerts.
  os::HeadlessAlert::Script(1);  // retry once
  os::HeadlessAlert::Script(2);  // then give up
  Connected(s, true);
  EXPECT_TRUE(model->GetConnected());
  auto shown = os::HeadlessAlert::Transcript();
  ASSERT_EQ(shown.size(), 2u);
  // rfind with position 0 matches at the start alone, so this is a "begins with" test.
  EXPECT_EQ(shown[0].request.explanation.rfind("- If you're using a USB hub", 0), 0u);
  EXPECT_NE(shown[0].request.explanation.find(
                "perform \"Receive \nAll\" in the \"Utility\" menu.\n\nRetry?"),
            std::string::npos);
}

TEST_F(RemoteSynthModelTest, StoredPortsNotFoundAsksWhetherToRescan) {
  SimSynthDevice& first = Connected(TestSynthSettings());
  ASSERT_TRUE(model->GetConnected());
  // The first connection stored the port names; unplugging after the disconnect leaves those names
  // pointing at ports that are gone.
  model->Disconnect();
  first.Unplug();

  // Declined: no scan, no connection.
  os::HeadlessAlert::Script(2);
  EXPECT_FALSE(model->Connect(false, false));
  auto shown = os::HeadlessAlert::Transcript();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].request.explanation, "Vesk Hardware not found.\nRescan all the MIDI devices?");
  // The title follows the first argument of Connect: false stands for running in a host.
  EXPECT_EQ(shown[0].request.mainText, "Vesk Plug-In Editor");
  EXPECT_FALSE(model->GetConnected());

  // Two instruments now: the stored name fits neither; the scan finds one.
  AddSynth(TestSynthSettings(), "Vesk A");
  AddSynth(TestSynthSettings(), "Vesk B");
  // Clears the transcript, so that the count of one below belongs to the second attempt alone.
  os::HeadlessAlert::Reset();
  os::HeadlessAlert::Script(1);
  EXPECT_TRUE(model->Connect(true, false));
  EXPECT_EQ(os::HeadlessAlert::Transcript().size(), 1u);
  EXPECT_TRUE(model->GetConnected());
}

TEST_F(RemoteSynthModelTest, ReceiveAllMakesTheImageTheSynthesizersMemory) {
  SimSynthDevice& dev = Connected(TestSynthSettings());
  ASSERT_TRUE(model->GetConnected());
  // Drops the notices left from connecting, so the bank lists counted below come from the command.
  sink.notices.clear();
  EXPECT_TRUE(model->ExecCommand(kCmdReceiveAll, 0, 0, 0, 0, nullptr));
  // The command finishes the transfer before it returns, so the image can be compared at once; the
  // notices still wait for the loop.
  EXPECT_EQ(ImageBody(), MemoryBody(dev.Memory()));
  env.loop().RunPending();
  auto lists = sink.Of("banklist");
  ASSERT_GE(lists.size(), 5u);  // four banks and the combinations
  for (const auto& n : lists) EXPECT_TRUE(n.onMainThread);
  // The progress window must be gone once the command has ended.
  EXPECT_EQ(os::HeadlessProgressWindow::Current(), nullptr);
}

TEST_F(RemoteSynthModelTest, TransmitAllPutsTheImageIntoTheSynthesizer) {
  SimSynthDevice& dev = Connected(TestSynthSettings());
  ASSERT_TRUE(model->GetConnected());
  // This second synthesizer is never connected. It serves to build a well-formed image with a
  // pattern different from the one in dev, so that a transfer that did nothing would be noticed.
  SimSynth other(TestSynthSettings());
  Pattern(other, 99);
  uint8_t* img = model->GetRawChunk().data();
  // The image and the simulated memory share their layout from the start to the end of the
  // combination edit buffer, so one copy covers that whole stretch.
  std::memcpy(img, other.Memory().data(), SimSynth::kCombiEditOffset + L::kCombiSize);
  const Bytes before = ImageBody();

  EXPECT_TRUE(model->ExecCommand(kCmdTransmitAll, 0, 0, 0, 0, nullptr));
  Bytes memory = MemoryBody(dev.Memory());
  // The hardware's own byte is sent as the hardware reported it.
  EXPECT_EQ(memory[1733], 0x5A);
  // Byte 1733 has been checked on its own, so it is levelled here to let the rest be compared in
  // one go.
  memory[1733] = before[1733];
  EXPECT_EQ(memory, before);
  // The sender's image is left as it was.
  EXPECT_EQ(ImageBody(), before);
}

// Called on the MIDI input thread: the test reads what it got under the lock.
class RecordingRTSink : public Oskend::IRTMIDISink {
 public:
  bool onMainThread = false;
  void OnRTMIDIIn(long long, const void* bytes, unsigned length) override {
    const auto* p = static_cast<const uint8_t*>(bytes);
    std::lock_guard<std::mutex> g(lock_);
    got_.emplace_back(p, p + length);
    // The flag latches: one call on the main thread is enough to keep it true. It is written under
    // the same lock as the list.
    onMainThread |= std::this_thread::get_id() == main_;
  }
  void SetMIDIOUTtoDAW(bool) override {}
  void SetAudioOutCh(int) override {}
  // Returns a copy, since the input thread may append to the list while the test reads it.
  std::vector<Bytes> Got() {
    std::lock_guard<std::mutex> g(lock_);
    return got_;
  }

 private:
  std::mutex lock_;
  std::vector<Bytes> got_;
  // Taken when the sink is constructed, so the sink has to be created on the main thread for the
  // comparison to mean anything.
  std::thread::id main_ = std::this_thread::get_id();
};

TEST_F(RemoteSynthModelTest, ShortMessagesGoToTheRealTimeSinkAtOnceAndToMIDISinksOnTheMainThread) {
  RecordingRTSink rt;
  // Set before connecting, so the exact count of two below also shows that the replies received
  // while connecting do not reach this sink.
  EXPECT_TRUE(model->SetRTMIDISink(&rt));
  SimSynthDevice& dev = Connected(TestSynthSettings());
  ASSERT_TRUE(model->GetConnected());
  sink.notices.clear();
  dev.Emit({0x92, 60, 100});
  dev.Emit({0xFE});  // one byte: real-time sink only
  EXPECT_TRUE(env.loop().RunUntil([&] { return rt.Got().size() >= 2; }, 1000));
  env.loop().RunPending();
  // Got() takes the lock under which onMainThread was written, so reading the flag after it is in
  // order.
  const std::vector<Bytes> got = rt.Got();
  EXPECT_FALSE(rt.onMainThread);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (Bytes{0x92, 60, 100}));
  auto midi = sink.Of("midi");
  ASSERT_EQ(midi.size(), 1u);
  // The notice carries the length 3, the status byte, and both data bytes in one number: 60 * 256
  // + 100 = 15460.
  EXPECT_EQ(midi[0].a, 3);
  EXPECT_EQ(midi[0].b, 0x92);
  EXPECT_EQ(midi[0].c, (60 << 8) | 100);
  EXPECT_TRUE(midi[0].onMainThread);
  // The sink is a local that dies before the fixture's model, so the model must let go of it
  // first.
  model->SetRTMIDISink(nullptr);
}

TEST_F(RemoteSynthModelTest, LocalControlIsSwitchedOffInsideAHostAndRestoredAtDisconnect) {
  // The synthesizer is added without connecting, because its memory has to be changed before the
  // model reads it.
  SimSynthDevice& real = AddSynth(TestSynthSettings());
  real.With([](SimSynth& s) {
    Pattern(s, 3);
    s.Memory()[1730] |= 1;  // the instrument's Local Control is on
  });
  ASSERT_TRUE(model->Connect(false, false));
  // Looks through the raw byte stream for controller 122, Local Control in the MIDI standard,
  // where 0 is off and 127 is on. The bound i + 2 keeps the three-byte window inside the data,
  // also when nothing has arrived.
  auto hasCC122 = [&](uint8_t value) {
    const Bytes got = real.Device().ReceivedBytes();
    for (size_t i = 0; i + 2 < got.size(); ++i)
      if (got[i] == 0xB2 && got[i + 1] == 122 && got[i + 2] == value) return true;
    return false;
  };
  EXPECT_TRUE(real.Device().WaitReceivedBytes(1, 1000));
  env.loop().RunFor(100);
  EXPECT_TRUE(hasCC122(0));
  // The received bytes accumulate, so 127 must be absent before the disconnect; otherwise finding
  // it afterwards would prove nothing.
  EXPECT_FALSE(hasCC122(127));
  model->Disconnect();
  env.loop().RunFor(100);
  EXPECT_TRUE(hasCC122(127));
}

TEST_F(RemoteSynthModelTest, ProgramModeFromThePanelLoadsTheActiveTimbresProgram) {
  SimSynthDevice& dev = Connected(TestSynthSettings(), true);
  ASSERT_TRUE(model->GetConnected());
  // Timbre 1's program is bank B, program 4.
  ISection* timbre = nullptr;
  ASSERT_TRUE(model->GetEditBuffer(0)->FindSectionByPID(0x200, &timbre));
  // Bank and number are packed as bank * 128 + number, so 128 + 4 = 132 is program 4 of bank 1.
  // The checks after the mode change expect it split the same way.
  timbre->PutParamIEx(0x200, 128 + 4, 0x1 | 0x8000, eChgSource_Editor);
  ASSERT_EQ(timbre->GetParamI(0x200), 132);
  dev.With([](SimSynth& s) { s.ClearLog(); });
  // The message is built inside With and sent after it has returned.
  Bytes msg;
  dev.With([&](SimSynth& s) { msg = s.PanelModeChange(3); });
  // Counted before sending, so that the wait below ends on a new notice and not on one from
  // connecting.
  const size_t modeNotices = sink.Of("mode").size();
  dev.Emit(msg);
  // The mode notice comes last, after the receiving thread has set the image.
  EXPECT_TRUE(env.loop().RunUntil([&] { return sink.Of("mode").size() > modeNotices; }, 1000));
  EXPECT_EQ(model->GetSoundMode(), 2);
  // The pointer is taken before the program arrives and read afterwards, which relies on the model
  // updating its image in place.
  const uint8_t* img = model->GetRawChunk().data();
  EXPECT_EQ(model->GetRawChunk().GetCurProg().GetBank(), 1);
  EXPECT_EQ(model->GetRawChunk().GetCurProg().GetNumber(), 4);
  // The current program is asked for 100 ms later, from the main thread.
  env.loop().RunFor(300);
  const Bytes memory = dev.Memory();
  // The program edit buffer has its own offset in the image and another constant for the simulated
  // memory, so each side uses its own.
  EXPECT_EQ(std::memcmp(img + L::kProgEditBuffer, memory.data() + SimSynth::kProgEditOffset, L::kProgSize), 0);
  EXPECT_EQ(model->GetVirtualMode(), eMode_ProgEdit);
  env.loop().RunPending();
  EXPECT_EQ(sink.Of("mode").back().a, 3);
}

// While the connection brings the instrument into step it follows the
// instrument's mode changes; while a whole transfer switches the
// instrument's mode itself, the answers are not the user's and are not
// followed. Both run with the program-change protection on.
TEST_F(RemoteSynthModelTest, ModeChangesAreFollowedWhileConnectingButNotDuringATransfer) {
  Connected(TestSynthSettings(), true);
  ASSERT_TRUE(model->GetConnected());
  env.loop().RunPending();
  // The mode expected afterwards is program edit where the change is followed and still
  // combination where it is ignored.
  struct Case {
    bool connecting;
    int modeAfter;
  } cases[] = {{true, eMode_ProgEdit}, {false, eMode_Combi}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connecting ? "connecting" : "transfer");
    ASSERT_EQ(model->GetMode(), eMode_Combi);
    const size_t modeNotices = sink.Of("mode").size();
    model->SetDumpProgramChangeProtect(true);
    // The protection is on in both cases, so this flag is the one thing that differs between them.
    model->Set_NowInitializing(c.connecting);
    model->OnRcvModeChange(model->GetRemoteMidi(), eMode_ProgEdit);  // on the main thread: at once
    model->Set_NowInitializing(false);
    model->SetDumpProgramChangeProtect(false);
    env.loop().RunPending();
    EXPECT_EQ(model->GetMode(), c.modeAfter);
    // A change that is followed gives exactly one notice; an ignored one must give none.
    EXPECT_EQ(sink.Of("mode").size(), modeNotices + (c.connecting ? 1 : 0));
    // Back to combination mode with both flags off, so the next case meets the starting mode it
    // asserts. The 300 ms let work delayed by the change run out before then.
    model->OnRcvModeChange(model->GetRemoteMidi(), eMode_Combi);
    env.loop().RunFor(300);
  }
}

TEST_F(RemoteSynthModelTest, AProgramChangeDuringAnAuditionEndsItAndSelectsTheSound) {
  SimSynthDevice& dev = Connected(TestSynthSettings(), true);
  ASSERT_TRUE(model->GetConnected());
  env.loop().RunPending();
  // The audition has to be running before the program change arrives, or the wait for its end
  // would succeed at once.
  ASSERT_TRUE(model->BeginAudition(2));
  std::vector<Bytes> msgs;
  dev.With([&](SimSynth& s) { msgs = s.PanelProgramChange(0, 11); });
  // One program change from the panel can be several messages; they are sent in the order the
  // simulator gives them.
  for (const Bytes& m : msgs) dev.Emit(m);
  EXPECT_TRUE(env.loop().RunUntil([&] { return !model->GetAuditionState(); }, 1000));
  // The end of the audition may be seen before the new sound is in place, so the loop runs on
  // before the number is checked.
  env.loop().RunFor(500);
  EXPECT_EQ(model->GetCurSound(true).number, 11);
}

}  // namespace
}  // namespace vesk::test
