// Receptions of the synthesizer's whole memory on an asynchronous JACK
// server (its cycle 21 ms) whose synthesizer runs a cycle 30 ms late every
// few seconds, in a cycle in which it sends: what it answers then reaches
// the program read twice or not at all, and a dump may keep its size with
// wrong bytes. Receive All, the connection's reception of a synthesizer
// started again with other sounds, Cancel of the question about an edit
// made while the synthesizer was away (the program then receives its
// memory), and the plug-in's reception in a host: every third second each
// ends with the program's image byte for byte the synthesizer's memory;
// every second each ends so or fails in words within 15 s; never a wrong
// image said to be right, never a hang. Before each reception the
// synthesizer's memory differs from the program's image, so a reception
// that took nothing in cannot pass. The image is read as a person can: the
// editor's saved as a data file of all data, the plug-in's as the host
// saves its chunk. With VESK_LATE_TRIES set, each reception is tried that
// many times and a row of figures printed (LateJourney.h).
//
// Graph orders: the program makes both connections itself whenever it
// connects (reading first), and remakes them with the synthesizer that
// comes back; a patchbay can make them anew, writing first, only while the
// program waits: before Receive All and while the question stands open.
// The connection's receptions (the editor's and the plug-in's) run in the
// program's own order.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/controls/DrawnProgressWindow.h"
#include "editor/shell/OskendBackgroundLayer.h"
#include "model/ChunkRemoteSynth.h"
#include "tests/journeys/EditorJourney.h"
#include "tests/journeys/JourneyMemory.h"
#include "tests/journeys/LateJourney.h"
#include "tests/journeys/PlugInJourney.h"

namespace vesk::journey {
namespace {

using L = Oskend::RemoteSynthLayout;
using Clock = std::chrono::steady_clock;
using TopWindow = os::XDisplayDriver::TopWindow;

// The synthesizer late 30 ms, in a cycle in which it sends, every
// `lateEveryMs` once SynthLateFromNow is called, on a server whose cycle is
// 21 ms.
void SetTheStage(JourneyStage& stage, const LateWiring& wiring) {
  stage.SetServerMode({.synchronous = false, .periodFrames = LatePeriodFrames()});
  stage.MakeSynthLateWhileSendingEvery(30, wiring.lateEveryMs);
}

// The try of a reception that ended without words, judged by the image the
// program holds against the synthesizer's memory over `stretches`.
LateTry Compared(const LateTry& end, const std::vector<uint8_t>& memory, const std::vector<uint8_t>& image,
                 const std::vector<Stretch>& stretches) {
  if (memory.empty()) return {LateOutcome::kHang, end.seconds, "the synthesizer did not write its memory"};
  if (image.empty()) return {LateOutcome::kHang, end.seconds, "the program's image could not be read"};
  size_t differ = 0;
  const std::string where = MemoryDifferences(memory, image, &differ, stretches);
  if (differ == 0) return end;
  return {LateOutcome::kWrong, end.seconds,
          " " + std::to_string(differ) + " bytes differ (offset:synthesizer->program):" + where};
}

// Whether the last try did not end.
bool Hung(const std::vector<LateTry>& tries) { return !tries.empty() && tries.back().outcome == LateOutcome::kHang; }

class LateReceivesJourney : public EditorJourney, public ::testing::WithParamInterface<LateWiring> {
 protected:
  void SetUp() override {
    SetTheStage(stage_, GetParam());
    EditorJourney::SetUp();
  }

  LateTry Ended(Clock::time_point start, int firstWindowMs = 5000) {
    return AwaitTheEnd(stage_, {[&] { return OtherWindows(); }, [&] { return stage_.EditorShielded(); }}, start,
                       firstWindowMs);
  }

  // The editor's image as Save... writes it into a data file of all data
  // (of a new name each time, removed once read); empty when none was
  // saved.
  std::vector<uint8_t> EditorImage() {
    const std::string name = "Image" + std::to_string(++saved_) + ".VSKall";
    const TopWindow dialog = OpenFileDialog(*this, "Save...", "Save Data File", kAllData);
    if (dialog.id == 0) return {};
    // The name typed over the proposed one's selected stem; the extension
    // stays.
    if (!stage_.x().Type(name.substr(0, name.find('.')))) return {};
    ClickIn(dialog, WindowMap::FileDialogButton("OK"));
    if (!WaitForWindowGone(dialog, 5000)) return {};
    const std::string path = stage_.files().File("home") + "/" + name;
    std::vector<uint8_t> image;
    // (The program writes the file beside it first, then puts it in place.)
    WaitUntil([&] { return !(image = MemoryInFile(path, kAllData.type)).empty(); }, 5000);
    std::remove(path.c_str());
    return image;
  }

  // A reception that ended without words is right when the editor's image
  // holds the synthesizer's memory, as much of it as a data file holds.
  LateTry Judged(const LateTry& end) {
    if (end.outcome != LateOutcome::kRight) return end;
    const std::vector<uint8_t> memory = stage_.SynthMemory();
    return Compared(end, memory, EditorImage(), kAllData.held);
  }

  // The synthesizer switched off until the editor notices (its logo
  // greys); false when it does not.
  bool StopTheSynthesizerUntilNoticed() {
    const Point logo = Map().Panel(OskendBackgroundLayer::kIdLogo);
    const Picture linked = Settled(logo.x - 20, logo.y - 10, 40, 20);
    stage_.StopSynth();
    return WaitForChange(linked, logo.x - 20, logo.y - 10, 40, 20, 10000);
  }

  // Timbre 1's volume on the Play page dragged up, or down where it stands
  // at the top already (the sounds of some seeds have it there); false when
  // neither shows.
  bool EditTimbre1Volume() {
    constexpr int kTimbre1Volume = 0x202, kRowTop = 150, kRowHeight = 60;
    const Point knob = Map().OnPage(0, 0, kTimbre1Volume);
    const int width = View().width;
    for (const int by : {-30, 30}) {
      const Picture before = Settled(0, kRowTop, width, kRowHeight);
      Drag(knob, {knob.x, knob.y + by});
      if (WaitForChange(before, 0, kRowTop, width, kRowHeight, 3000)) return true;
    }
    return false;
  }

  // The synthesizer's memory changed by hand, then Receive All chosen and
  // its question accepted.
  LateTry ReceiveAll() {
    if (stage_.ChangeSynthMemory().empty()) return {LateOutcome::kHang, 0, "the synthesizer did not change its memory"};
    std::string why;
    if (GetParam().editorWritesFirst && !RewireWritingFirst(&why)) return {LateOutcome::kHang, 0, why};
    if (!ChooseUtility("Receive All")) return {LateOutcome::kHang, 0, "the UTILITY menu did not open"};
    Clock::time_point start;
    if (!AcceptTheTransfer(&start)) return {LateOutcome::kHang, 0, "no question before Receive All, or it stayed"};
    return Judged(Ended(start));
  }

  // The synthesizer switched off, an edit made meanwhile, the synthesizer
  // switched on again with other sounds (`seed`), and the question about
  // the edit answered with Cancel. The synthesizer is late from that
  // answer on.
  LateTry CancelTheEditMadeWhileAway(uint32_t seed) {
    if (!StopTheSynthesizerUntilNoticed()) return {LateOutcome::kHang, 0, "the lost synthesizer was not noticed"};
    if (!EditTimbre1Volume()) return {LateOutcome::kHang, 0, "the edit did not show"};
    stage_.SetSynthSeed(seed);
    if (!stage_.StartSynth()) return {LateOutcome::kHang, 0, stage_.why()};
    // (The connection's progress window, which may show first, has one line
    // of words; the question has several.)
    TopWindow question;
    if (!WaitUntil([&] {
          for (const auto& w : OtherWindows())
            if (w.rect.height > DrawnProgressWindow::kHeight) {
              question = w;
              return true;
            }
          return false;
        }, 30000))
      return {LateOutcome::kHang, 0, "no question about the edit made while the synthesizer was away:" +
                                         stage_.ScreenList()};
    if (GetParam().editorWritesFirst && !stage_.RewireEditorWritingFirst())
      return {LateOutcome::kHang, 0, "the connections could not be made anew"};
    stage_.SynthLateFromNow();
    if (!stage_.Answer(question, false)) return {LateOutcome::kHang, 0, "Cancel left the question open"};
    const Clock::time_point answered = Clock::now();
    // Answered once its Cancel shows pressed; a loaded machine may take a
    // while to close it, and the question still standing must not be taken
    // for the words of a failure.
    if (!WaitForWindowGone(question, 15000))
      return {LateOutcome::kHang, 0, "the question stayed after Cancel:" + stage_.ScreenList()};
    return Judged(Ended(answered));
  }

  // The synthesizer switched off, then on again with other sounds (`seed`)
  // and late from its first answer on: the editor connects to it and
  // receives its memory.
  LateTry ConnectAgain(uint32_t seed) {
    if (!StopTheSynthesizerUntilNoticed()) return {LateOutcome::kHang, 0, "the lost synthesizer was not noticed"};
    stage_.SetSynthSeed(seed);
    stage_.MakeSynthLateFromItsStart();
    if (!stage_.StartSynth()) return {LateOutcome::kHang, 0, stage_.why()};
    // (The program looks for the synthesizer every few seconds.)
    return Judged(Ended(Clock::now(), 20000));
  }

  void Judge(const std::string& what, const std::vector<LateTry>& tries) {
    JudgeLateTries(GetParam(), what, tries, stage_.EditorErrors());
  }

  int saved_ = 0;
};

TEST_P(LateReceivesJourney, ReceiveAllAndCancelOfTheQuestionAboutAnEditMadeWhileAwayEndRightOrFailInWords) {
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  stage_.SynthLateFromNow();
  std::vector<LateTry> receives, cancels;
  // (A try that did not end leaves the editor in no state for another.)
  for (int i = 0; i < LateTries() && !Hung(receives) && !Hung(cancels); ++i) {
    receives.push_back(ReceiveAll());
    if (Hung(receives)) break;
    // Each time other sounds than the editor's and the last ones'.
    cancels.push_back(CancelTheEditMadeWhileAway(100 + 2 * static_cast<uint32_t>(i)));
  }
  Judge("Receive All", receives);
  Judge("Cancel of the question about an edit made while away", cancels);
}

// The same stage; its rows in the program's own graph order alone.
class LateConnectionJourney : public LateReceivesJourney {};

TEST_P(LateConnectionJourney, TheConnectionsReceptionOfASynthesizerSwitchedOnAgainEndsRightOrFailsInWords) {
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  std::vector<LateTry> connections;
  for (int i = 0; i < LateTries() && !Hung(connections); ++i)
    connections.push_back(ConnectAgain(200 + static_cast<uint32_t>(i)));
  Judge("the connection's reception", connections);
}

// The memory a bank chunk of the plug-in holds (the rest zeros), read as
// the plug-in reads one; empty when it is none or does not hold every
// program bank and performance.
std::vector<uint8_t> MemoryInBankChunk(const std::string& path) {
  // Everything a bank chunk may hold is taken.
  Oskend::FXBFILTERINFO held;
  held.bytes[Oskend::FXBFILTERINFO::kCombiCount] = Oskend::FXBFILTERINFO::kMaxCombis;
  held.bytes[Oskend::FXBFILTERINFO::kBankMask] = Oskend::FXBFILTERINFO::kAllBanks;
  held.bytes[Oskend::FXBFILTERINFO::kProgCount] = Oskend::FXBFILTERINFO::kMaxProgs;
  const std::vector<uint8_t> bytes = MemoryInFile(path, Oskend::FTYPE::Bank, &held);
  if (bytes.empty()) return {};
  for (int b = 0; b < 4; ++b)
    if (!held.HasBank(b)) return {};
  if (held.CombiCount() != Oskend::FXBFILTERINFO::kMaxCombis || held.ProgCount() != Oskend::FXBFILTERINFO::kMaxProgs)
    return {};
  return bytes;
}

class LatePlugInReceivesJourney : public PlugInJourney, public ::testing::WithParamInterface<LateWiring> {
 protected:
  void SetUp() override {
    SetTheStage(stage_, GetParam());
    PlugInJourney::SetUp();
  }

  // The synthesizer switched on with other sounds (`seed`) and late from
  // its first answer on, then a host opened with the plug-in, which
  // connects to it and receives its memory; the host then saves the
  // plug-in's bank chunk, and ends.
  LateTry OpenTheHost(uint32_t seed) {
    stage_.StopSynth();
    stage_.SetSynthSeed(seed);
    stage_.MakeSynthLateFromItsStart();
    if (!stage_.StartSynth()) return {LateOutcome::kHang, 0, stage_.why()};
    if (!StartHostAlone()) return {LateOutcome::kHang, 0, "the host did not show the plug-in's editor"};
    const Clock::time_point start = Clock::now();
    LateTry t = AwaitTheEnd(stage_, {[&] { return PlugInWindows(); }, [] { return false; }}, start, 20000);
    if (t.outcome == LateOutcome::kRight) {
      std::remove(ChunkFile().c_str());
      const size_t lines = HostLines();
      SignalHost(SIGUSR1);
      const bool saved = WaitForHostLine("getchunk", 10000, lines) >= 0;
      const std::vector<uint8_t> memory = stage_.SynthMemory();
      t = Compared(t, memory, saved ? MemoryInBankChunk(ChunkFile()) : std::vector<uint8_t>(),
                   {{L::kProgBanks, L::kProgBanksSize}, {L::kCombis, L::kCombisSize},
                    {L::kCombiEditBuffer, L::kCombiSize}});
    }
    EXPECT_TRUE(StopHost()) << "the host did not close the plug-in and end in order:\n" << HostErrors();
    return t;
  }
};

TEST_P(LatePlugInReceivesJourney, ThePlugInsReceptionInAHostEndsRightOrFailsInWords) {
  std::vector<LateTry> receptions;
  for (int i = 0; i < LateTries(); ++i) receptions.push_back(OpenTheHost(300 + static_cast<uint32_t>(i)));
  std::string errors = HostErrors();
  if (errors.size() > 2000) errors = errors.substr(errors.size() - 2000);
  JudgeLateTries(GetParam(), "the plug-in's reception", receptions, errors);
}

const LateWiring kReadsFirstEvery3s{"EditorReadsFirstLateEvery3s", false, 3000};
const LateWiring kWritesFirstEvery3s{"EditorWritesFirstLateEvery3s", true, 3000};
const LateWiring kReadsFirstEverySecond{"EditorReadsFirstLateEverySecond", false, 1000};
const LateWiring kWritesFirstEverySecond{"EditorWritesFirstLateEverySecond", true, 1000};
std::string RowName(const ::testing::TestParamInfo<LateWiring>& i) { return i.param.name; }

INSTANTIATE_TEST_SUITE_P(Wirings, LateReceivesJourney,
                         ::testing::Values(kReadsFirstEvery3s, kWritesFirstEvery3s, kReadsFirstEverySecond,
                                           kWritesFirstEverySecond),
                         RowName);
INSTANTIATE_TEST_SUITE_P(Wirings, LateConnectionJourney, ::testing::Values(kReadsFirstEvery3s, kReadsFirstEverySecond),
                         RowName);
INSTANTIATE_TEST_SUITE_P(Wirings, LatePlugInReceivesJourney, ::testing::Values(kReadsFirstEvery3s, kReadsFirstEverySecond),
                         RowName);

}  // namespace
}  // namespace vesk::journey
