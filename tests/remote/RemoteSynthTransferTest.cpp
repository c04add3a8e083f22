// Whole transfers of the model against the simulated synthesizer: failures
// in the middle, resuming, cancelling, unplugging, and the recall of data
// at connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "os/Alert.h"
#include "os/ProgressWindow.h"
#include "remote/RemoteStatus.h"
#include "remote/SXLateRuns.h"
#include "remote/SynthSysEx.h"
#include "tests/remote/ModelTestSupport.h"

namespace vesk::test {
namespace {

using namespace Oskend;
using L = Oskend::RemoteSynthLayout;
using Bytes = std::vector<uint8_t>;
using S = Oskend::SynthSysEx;

Bytes Region(const Bytes& b, size_t offset, size_t size) {
  return Bytes(b.begin() + offset, b.begin() + offset + size);
}

constexpr size_t kBank = L::kProgBankSize;

class RemoteSynthTransferTest : public ::testing::Test, public ModelTest {
 protected:
  void SetSynth(SimSynthDevice& dev, const std::function<void(SimSynthSettings&)>& fn) {
    dev.With([&](SimSynth& s) { fn(s.Settings()); });
  }
  // Makes the instrument go silent once it has handled `count` more messages.
  void SilentAfter(SimSynthDevice& dev, size_t count) {
    const size_t target = dev.MessagesHandled() + count;
    auto done = std::make_shared<bool>(false);
    env.loop().AddTimer(1, 1, [this, &dev, target, done] {
      if (*done || dev.MessagesHandled() < target) return;
      *done = true;
      SetSynth(dev, [](auto& s) { s.silent = true; });
    });
  }
  // Connected over a wire of 200 KB/s, on which a bank's answer lasts long
  // enough for late cycles to fall where a test puts them.
  SimSynthDevice& ConnectedOverASlowWire() {
    SimSynthSettings settings = TestSynthSettings();
    settings.slowWire = true;
    settings.bytesPerSecond = 200'000;
    return Connected(settings);
  }
};

TEST_F(RemoteSynthTransferTest, ATimeOutInBankCEndsTheReceiveAndAResumeStartsThere) {
  SimSynthDevice& dev = Connected(TestSynthSettings());
  ASSERT_TRUE(model->GetConnected());
  // The progress window's all-sound-off, the global block, banks A and B
  // are answered; bank C meets silence.
  SilentAfter(dev, 4);
  int step = 0;
  EXPECT_EQ(model->HandleReceiveAll("Receiving...", &step, false), kRemoteTimeout);
  EXPECT_EQ(step, 2);
  Bytes memory = dev.Memory();
  Bytes image = ImageBody();
  EXPECT_EQ(Region(image, L::kProgBanks, 2 * kBank), Region(memory, L::kProgBanks, 2 * kBank));
  EXPECT_NE(Region(image, L::kProgBanks + 2 * kBank, kBank), Region(memory, L::kProgBanks + 2 * kBank, kBank));
  EXPECT_EQ(os::HeadlessProgressWindow::Current(), nullptr);

  // The instrument answers again; bank A changes meanwhile on its side, and
  // the resume does not ask for it again.
  SimSynthDevice* d = &dev;
  env.loop().RunPending();
  d->With([](SimSynth& s) {
    s.Settings().silent = false;
    s.Memory()[L::kProgBanks] ^= 0xFF;
  });
  EXPECT_GE(model->HandleReceiveAll("Receiving...", &step, false), 0);
  EXPECT_EQ(step, 0);
  memory = MemoryBody(dev.Memory());
  image = ImageBody();
  EXPECT_NE(image[L::kProgBanks], memory[L::kProgBanks]);
  const size_t from = L::kProgBanks + 2 * kBank;
  EXPECT_EQ(Region(image, from, image.size() - from), Region(memory, from, memory.size() - from));
}

TEST_F(RemoteSynthTransferTest, ResumeStepsAndFilterChooseWhatIsRequested) {
  SimSynthDevice& dev = Connected(TestSynthSettings());
  ASSERT_TRUE(model->GetConnected());
  const Bytes before = ImageBody();
  int step = 5;  // the combinations and the current combination only
  EXPECT_GE(model->HandleReceiveAll("x", &step, false), 0);
  const Bytes memory = dev.Memory();
  const Bytes image = ImageBody();
  EXPECT_EQ(Region(image, L::kProgBanks, 4 * kBank), Region(before, L::kProgBanks, 4 * kBank));
  EXPECT_EQ(Region(image, L::kCombis, L::kCombisSize), Region(memory, L::kCombis, L::kCombisSize));

  // Filter on, programs off: no bank and no current program.
  ISection* setup = model->GetSetup();
  setup->PutParamI(static_cast<int>(0x80008100u), 0);  // Filter.AllSw
  setup->PutParamI(static_cast<int>(0x80008200u), 0);  // Filter.ProgSw
  dev.With([](SimSynth& s) {
    s.FillPattern(5);
    s.Memory()[1728] = s.Settings().channel;
  });
  step = 0;
  EXPECT_GE(model->HandleReceiveAll("x", &step, true), 0);
  const Bytes after = ImageBody();
  const Bytes memory2 = dev.Memory();
  EXPECT_EQ(Region(after, L::kProgBanks, 4 * kBank), Region(image, L::kProgBanks, 4 * kBank));
  EXPECT_EQ(Region(after, L::kCombis, L::kCombisSize), Region(memory2, L::kCombis, L::kCombisSize));
}

TEST_F(RemoteSynthTransferTest, CancellingTheProgressWindowEndsTheReceive) {
  SimSynthSettings s = TestSynthSettings();
  s.slowWire = true;
  Connected(s);
  ASSERT_TRUE(model->GetConnected());
  std::string caption;
  At(5000, [&] {
    auto* w = os::HeadlessProgressWindow::Current();
    ASSERT_NE(w, nullptr);
    caption = w->text();
    w->PressCancel();
  });
  int step = 0;
  EXPECT_EQ(model->HandleReceiveAll("Receiving...", &step, false), kRemoteAborted);
  EXPECT_EQ(step, 0);  // bank A was in transfer
  EXPECT_EQ(caption.rfind("PROGRAM A Receiving...", 0), 0u) << caption;
  EXPECT_EQ(os::HeadlessProgressWindow::Current(), nullptr);
}

TEST_F(RemoteSynthTransferTest, UnpluggingDuringTheReceiveFailsItAtOnce) {
  SimSynthSettings s = TestSynthSettings();
  s.slowWire = true;
  SimSynthDevice& dev = Connected(s);
  ASSERT_TRUE(model->GetConnected());
  const uint64_t start = NowMs();
  At(3000, [&] { dev.Unplug(); });
  int step = 0;
  const int r = model->HandleReceiveAll("Receiving...", &step, false);
  EXPECT_EQ(r, kRemoteFailed) << std::hex << r;
  EXPECT_LT(NowMs() - start, 3000u + 500u);
  EXPECT_EQ(step, 0);
  EXPECT_FALSE(model->ExecCommand(kCmdReceiveAll, 0, 0, 0, 0, nullptr));
}

TEST_F(RemoteSynthTransferTest, SendingAllLeavesTheCallersImageAndReportsTheFirstFailure) {
  SimSynthDevice& dev = Connected(TestSynthSettings());
  ASSERT_TRUE(model->GetConnected());
  SimSynth source(TestSynthSettings());
  Pattern(source, 42);
  const Bytes image = source.Memory();
  EXPECT_GE(model->HandleSendAll(CHUNK_REMOTESYNTH_CONST(image.data()), "T", false, false), 0);
  EXPECT_EQ(Bytes(image), source.Memory());  // untouched, byte 1733 included
  const Bytes memory = dev.Memory();
  EXPECT_EQ(memory[1733], 0x5A);
  EXPECT_EQ(Region(memory, L::kProgBanks, 4 * kBank), Region(image, L::kProgBanks, 4 * kBank));

  // Write-protected: the first data step fails and its status is returned,
  // while the closing mode change still runs.
  SetSynth(dev, [](auto& st) { st.statusByte = 2; });
  dev.With([](SimSynth& s) { s.ClearLog(); });
  EXPECT_EQ(model->HandleSendAll(CHUNK_REMOTESYNTH_CONST(image.data()), "T", false, false),
            kSynthStatus2);
  auto log = dev.Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().kind, SimSynthEvent::kModeChange);
  EXPECT_FALSE(model->ExecCommand(kCmdTransmitAll, 0, 0, 0, 0, nullptr));
}

// The dumps of program banks the instrument took in and refused, by bank.
std::vector<int> BankDumps(const std::vector<SimSynthEvent>& log, SimSynthEvent::Kind kind) {
  std::vector<int> banks;
  for (const SimSynthEvent& e : log)
    if (e.kind == kind && e.dumpKind == 0x0F) banks.push_back(e.bank);
  return banks;
}

constexpr size_t kBankOnWire = 215346;

// A cycle that the MIDI system runs late in the middle of bank C hands a
// packet of it over twice (and, in the second case, loses the next): the
// bank stops there, as the rest of it would only keep its rerun waiting,
// the instrument drops what came of it, and the bank goes once more and
// arrives whole. What came of it is refused at its end, or, when the
// packet lost is the end that closed it (the link had withdrawn every
// block still queued by then), cut off unread by the next message.
TEST_F(RemoteSynthTransferTest, ABankALateCycleSpoiledOnItsWayGoesAgainAndArrivesWhole) {
  SimSynthDevice& dev = Connected(TestSynthSettings());
  ASSERT_TRUE(model->GetConnected());
  for (const bool losesNext : {false, true}) {
    SCOPED_TRACE(losesNext ? "a packet doubled, the next lost" : "a packet doubled");
    SimSynth source(TestSynthSettings());
    Pattern(source, losesNext ? 43 : 42);
    const Bytes image = source.Memory();
    dev.With([](SimSynth& s) { s.ClearLog(); });
    const size_t cutBefore = dev.MessagesCutOff();
    // Past the global block and banks A and B.
    dev.RunLateAfterReceiving(2 * kBankOnWire + 100'000, losesNext);
    EXPECT_GE(model->HandleSendAll(CHUNK_REMOTESYNTH_CONST(image.data()), "T", false, false), 0);
    EXPECT_EQ(Region(dev.Memory(), L::kProgBanks, 4 * kBank), Region(image, L::kProgBanks, 4 * kBank));
    const auto log = dev.Log();
    const auto refused =
        std::count_if(log.begin(), log.end(), [](const SimSynthEvent& e) { return e.kind == SimSynthEvent::kDumpRefused; });
    EXPECT_EQ(static_cast<size_t>(refused) + dev.MessagesCutOff() - cutBefore, 1u)
        << refused << " refused, " << dev.MessagesCutOff() - cutBefore << " cut off";
    EXPECT_EQ(BankDumps(log, SimSynthEvent::kDumpReceived), std::vector<int>({0, 1, 2, 3}));
  }
}

// The same on the way back: bank B arrives with a block twice, the editor
// refuses it and asks for it again.
TEST_F(RemoteSynthTransferTest, ABankALateCycleDoubledOnItsWayBackIsAskedForAgain) {
  SimSynthDevice& dev = Connected(TestSynthSettings());
  ASSERT_TRUE(model->GetConnected());
  dev.With([](SimSynth& s) { Pattern(s, 9); });
  // Past the global block and bank A.
  dev.RunLateAfterSending(kBankOnWire + 100'000);
  int step = 0;
  EXPECT_GE(model->HandleReceiveAll("Receiving...", &step, false), 0);
  const Bytes memory = MemoryBody(dev.Memory());
  const Bytes image = ImageBody();
  EXPECT_EQ(Region(image, L::kProgBanks, 4 * kBank), Region(memory, L::kProgBanks, 4 * kBank));
}

// A dump that comes on another thread while nobody on the main thread
// waits for it (the link's own thread asking again for an answer that came
// too late, or one the synthesizer sent of itself) reaches the image on
// the main thread, where the pages read it: in the order the dumps came,
// and before one the main thread takes after them.
TEST_F(RemoteSynthTransferTest, ADumpThatComesOnAnotherThreadReachesTheImageOnTheMainThreadInItsOrder) {
  Connected(TestSynthSettings());
  ASSERT_TRUE(model->GetConnected());
  env.loop().RunPending();
  constexpr size_t kB005 = L::kProgBanks + kBank + 5 * L::kProgSize;
  const Bytes first(L::kProgSize, 0x11), second(L::kProgSize, 0x22), own(L::kProgSize, 0x44);
  const Bytes edit(L::kCombiSize, 0x33);
  const Bytes before = ImageBody();
  std::thread([&] {
    model->OnRcvProgDump(nullptr, eBankID_B, 5, first.data(), L::kProgSize);
    model->OnRcvCurCombiDump(nullptr, edit.data(), L::kCombiSize);
    model->OnRcvProgDump(nullptr, eBankID_B, 5, second.data(), L::kProgSize);
  }).join();
  EXPECT_EQ(ImageBody(), before) << "the image was written on another thread";
  env.loop().RunPending();
  EXPECT_EQ(Region(ImageBody(), kB005, L::kProgSize), second);
  EXPECT_EQ(Region(ImageBody(), L::kCombiEditBuffer, L::kCombiSize), edit);

  // Handed over, then the main thread's own answer for the same program:
  // the newer stays.
  std::thread([&] { model->OnRcvProgDump(nullptr, eBankID_B, 5, first.data(), L::kProgSize); }).join();
  model->OnRcvProgDump(nullptr, eBankID_B, 5, own.data(), L::kProgSize);
  env.loop().RunPending();
  EXPECT_EQ(Region(ImageBody(), kB005, L::kProgSize), own);
}

// On the way back over a wire of 200 KB a second, as JACK carries, so that
// a bank's answer takes a second and a run that a late cycle ends at once
// leaves its answer still arriving. Each mark is a late cycle in an answer
// (a piece doubled, and with losesNext the next one lost: the bank keeps
// its size and holds wrong bytes), counted from the start of Receive All:
// past the global block, into a program bank's answer, one bank's answer
// after another. A bank whose answer was spoiled is asked for again, and
// only an answer known whole reaches the image: Receive All ends with the
// synthesizer's banks, or fails for the late MIDI system with the bank it
// gave up on as the image held it.
struct LateAnswers {
  const char* what;
  std::vector<size_t> marks;  // in answers to bank requests, counted in bank answers from A
  bool losesNext;
  bool receives;
};

void PrintTo(const LateAnswers& c, std::ostream* os) { *os << c.what; }

class LateReceives : public RemoteSynthTransferTest, public ::testing::WithParamInterface<LateAnswers> {};

TEST_P(LateReceives, OnlyAnAnswerKnownWholeReachesTheImage) {
  const LateAnswers& c = GetParam();
  SimSynthDevice& dev = ConnectedOverASlowWire();
  ASSERT_TRUE(model->GetConnected());
  dev.With([](SimSynth& s) {
    Pattern(s, 9);
    s.ClearLog();
  });
  const Bytes before = ImageBody();
  const size_t global = S::DumpWireSize(false, S::kGlobalSize);
  for (const size_t n : c.marks) dev.RunLateAfterSending(global + n * kBankOnWire + 100'000, c.losesNext);
  int step = 0;
  const uint64_t start = NowMs();
  const int r = model->HandleReceiveAll("Receiving...", &step, false);
  const Bytes memory = MemoryBody(dev.Memory());
  const Bytes image = ImageBody();
  if (c.receives) {
    EXPECT_GE(r, 0);
    EXPECT_EQ(Region(image, L::kProgBanks, 4 * kBank), Region(memory, L::kProgBanks, 4 * kBank))
        << "a bank the late cycle spoiled reached the image";
  } else {
    EXPECT_EQ(r, kRemoteLate);
    EXPECT_EQ(Region(image, L::kProgBanks, kBank), Region(memory, L::kProgBanks, kBank));
    EXPECT_EQ(Region(image, L::kProgBanks + kBank, kBank), Region(before, L::kProgBanks + kBank, kBank))
        << "the bank the receive gave up on is not what the image held";
  }
  EXPECT_LE(NowMs() - start, 15000u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LateReceives,
    ::testing::Values(
        // Bank B's answer doubled in the middle; its run ends at once, and
        // the next run does not take that answer, still arriving, as its own.
        LateAnswers{"BankBDoubled", {1}, false, true},
        // Every bank's first answer with a piece doubled and the next lost.
        LateAnswers{"EveryBankDoubledAndLostOnce", {0, 2, 4, 6}, true, true},
        // Bank B's answer spoiled in every run the link allows.
        LateAnswers{"BankBSpoiledEachTime", {1, 2, 3, 4, 5, 6, 7, 8}, true, false}),
    [](const ::testing::TestParamInfo<LateAnswers>& i) { return std::string(i.param.what); });

// Bank B's answer is spoiled in every run (a piece doubled, the next lost)
// a little before its end, and each late cycle becomes known only two
// cycles and a wake-up after the bytes it met, as when JACK runs the
// editor's input before the writer: what is left of the answer completes
// while the run waits for its verdict. The receive gives up in words, and
// bank B stays the image's old bytes: the spoiled answer never reaches it.
struct VerdictWait {
  size_t beforeEnd;  // where each late cycle falls, counted back from the answer's end
  uint64_t noticeUs;
};

void PrintTo(const VerdictWait& c, std::ostream* os) {
  *os << c.beforeEnd << " bytes before the end, known after " << c.noticeUs << " us";
}

class SpoiledNearTheEnd : public RemoteSynthTransferTest, public ::testing::WithParamInterface<VerdictWait> {};

TEST_P(SpoiledNearTheEnd, TheAnswerCompletingWhileItsRunAwaitsItsVerdictNeverReachesTheImage) {
  const VerdictWait& c = GetParam();
  SimSynthDevice& dev = ConnectedOverASlowWire();
  ASSERT_TRUE(model->GetConnected());
  bus.DelayLateNotices(c.noticeUs);
  dev.With([](SimSynth& s) { Pattern(s, 9); });
  const Bytes before = ImageBody();
  const size_t global = S::DumpWireSize(false, S::kGlobalSize);
  for (size_t n = 1; n <= size_t(SXLateRuns::kMaxRuns); ++n)
    dev.RunLateAfterSending(global + (n + 1) * kBankOnWire - c.beforeEnd, true);
  int step = 0;
  const int r = model->HandleReceiveAll("Receiving...", &step, false);
  EXPECT_EQ(r, kRemoteLate) << RemoteStatusReason(r);
  EXPECT_NE(RemoteStatusReason(r).find("ran late"), std::string::npos) << RemoteStatusReason(r);
  EXPECT_EQ(step, 1);
  const Bytes memory = MemoryBody(dev.Memory());
  const Bytes image = ImageBody();
  EXPECT_EQ(Region(image, L::kProgBanks, kBank), Region(memory, L::kProgBanks, kBank));
  EXPECT_EQ(Region(image, L::kProgBanks + kBank, 3 * kBank), Region(before, L::kProgBanks + kBank, 3 * kBank))
      << "a spoiled answer reached the image";
}

INSTANTIATE_TEST_SUITE_P(Answers, SpoiledNearTheEnd,
                         ::testing::Values(VerdictWait{25'000, 41'000}, VerdictWait{28'000, 41'000},
                                           VerdictWait{31'000, 41'000}));

TEST_F(RemoteSynthTransferTest, AFailedRecallStaysPendingAndIsReportedAndRetried) {
  SimSynthSettings s = TestSynthSettings();
  s.statusByte = 2;  // write-protected: every dump to it fails
  model->SetRecallPending(true);
  SimSynthDevice& dev = Connected(s, true);
  ASSERT_TRUE(model->GetConnected());
  EXPECT_TRUE(model->GetRecallPending());
  auto shown = os::HeadlessAlert::Transcript();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].request.explanation, "Transmitting... Error!\nWrite Protected.");

  // The synthesizer's other refusals read as those of the menu commands.
  const std::pair<uint8_t, const char*> refusals[] = {
      {1, "Transmitting... Error\nThe synthesizer refused the request (its status 0x01)."},
      {3, "Transmitting... Error\nThe synthesizer refused the request (its status 0x03)."},
      {4, "Transmitting... Error!\nMode is Wrong"},
  };
  for (auto [status, text] : refusals) {
    model->Disconnect();
    os::HeadlessAlert::Reset();
    SetSynth(dev, [status = status](auto& st) { st.statusByte = status; });
    EXPECT_TRUE(model->Connect(false, true));
    EXPECT_TRUE(model->GetRecallPending());
    shown = os::HeadlessAlert::Transcript();
    ASSERT_EQ(shown.size(), 1u) << int(status);
    EXPECT_EQ(shown[0].request.explanation, text);
  }

  model->Disconnect();
  SetSynth(dev, [](auto& st) { st.statusByte = 0; });
  EXPECT_TRUE(model->Connect(false, true));
  EXPECT_FALSE(model->GetRecallPending());
  // The image reached the instrument (its global block carries the
  // hardware's own byte 1733).
  Bytes memory = dev.Memory();
  Bytes image = ImageBody();
  memory[1733] = image[1733];
  EXPECT_EQ(Region(memory, L::kProgBanks, 4 * kBank), Region(image, L::kProgBanks, 4 * kBank));
}

TEST_F(RemoteSynthTransferTest, ConnectingWithRecallReceivesEverything) {
  SimSynthDevice& dev = Connected(TestSynthSettings(), true);
  ASSERT_TRUE(model->GetConnected());
  EXPECT_EQ(ImageBody(), MemoryBody(dev.Memory()));
}

// Receive All over a wire of 200 KB a second, late cycles falling at random
// on both ways (a piece of an answer doubled and, or not, the next lost; a
// piece of a request doubled or lost), as a loaded machine runs them: the
// receive may succeed or fail, but each region of the image (the global
// block, each bank, the combinations, each edit buffer) ends either as it
// was or as the synthesizer holds it, never a mix. (Rounds whose dumps a
// late cycle spoiled after an exchange that went again had their spoiled
// bytes reach the image.)
TEST_F(RemoteSynthTransferTest, ReceiveAllAmidRandomLateCyclesLeavesEachRegionWholeOrAsItWas) {
  struct RegionOf {
    const char* name;
    size_t at, size;
  };
  const RegionOf regions[] = {{"global", 0, S::kGlobalSize},
                              {"bank A", L::kProgBanks, kBank},
                              {"bank B", L::kProgBanks + kBank, kBank},
                              {"bank C", L::kProgBanks + 2 * kBank, kBank},
                              {"bank D", L::kProgBanks + 3 * kBank, kBank},
                              {"combinations", SimSynth::kCombisOffset, S::kAllCombisSize},
                              {"program edit buffer", SimSynth::kProgEditOffset, S::kProgSize},
                              {"combination edit buffer", SimSynth::kCombiEditOffset, S::kCombiSize}};
  for (const uint32_t seed : {48u, 56u}) {
    SCOPED_TRACE(seed);
    SimSynthDevice& dev = ConnectedOverASlowWire();
    ASSERT_TRUE(model->GetConnected());
    dev.With([&](SimSynth& s) { Pattern(s, 100 + seed); });
    const Bytes before = ImageBody();
    uint32_t x = seed * 2654435761u;
    size_t at = 0;
    for (int i = 0; i < 60; ++i) {
      x = x * 1664525u + 1013904223u;
      at += 60'000 + (x >> 8) % 300'000;
      dev.RunLateAfterSending(at, true);
      if (i % 4 == 0) dev.RunLateAfterReceiving(1 + (x >> 4) % 40 + i * 30, (x & 1) != 0);
    }
    int step = 0;
    const int r = model->HandleReceiveAll("Receiving...", &step, false);
    EXPECT_TRUE(r >= 0 || r == kRemoteLate) << RemoteStatusReason(r);
    const Bytes memory = MemoryBody(dev.Memory());
    const Bytes image = ImageBody();
    for (const RegionOf& g : regions) {
      SCOPED_TRACE(g.name);
      const Bytes now = Region(image, g.at, g.size);
      EXPECT_TRUE(now == Region(before, g.at, g.size) || now == Region(memory, g.at, g.size))
          << "the region holds bytes that are neither the image's nor the synthesizer's";
    }
    model->Disconnect();
    dev.Unplug();
  }
}

}  // namespace
}  // namespace vesk::test
