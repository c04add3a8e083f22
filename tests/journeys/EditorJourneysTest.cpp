// Journeys with `Vesk Editor`: what a person does with the real program and
// the simulated synthesizer, and what they would see or hear come of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "editor/controls/DrawnProgressWindow.h"
#include "editor/shell/OskendBackgroundLayer.h"
#include "model/ChunkRemoteSynth.h"
#include "remote/Persist.h"
#include "tests/journeys/EditorJourney.h"
#include "tests/journeys/JourneyMemory.h"
#include "tests/journeys/LateJourney.h"
#include "tests/support/simsynth/SimSynth.h"

namespace vesk::journey {
namespace {

using Journey = EditorJourney;

constexpr int kPageTop = EditorJourney::kPageTop, kPageBottom = EditorJourney::kPageBottom;

// A click on the performance strip's second tab shows another page, and a
// click on a key of the on-screen keyboard plays a note on the synthesizer:
// the window takes clicks.
void ExpectTheWindowTakesClicks(EditorJourney& j) {
  WindowMap& map = j.Map();
  const int width = j.View().width;
  const EditorJourney::Picture before = j.Shot(0, kPageTop, width, kPageBottom - kPageTop);
  j.Click(map.MainTab(0, 1));
  EXPECT_TRUE(j.WaitForChange(before, 0, kPageTop, width, kPageBottom - kPageTop, 5000))
      << "the page stayed as it was after a click on the second tab";
  const size_t from = j.Received().size();
  j.Click(map.WhiteKey(30));
  EXPECT_TRUE(j.WaitForNote(from, 5000)) << "no note reached the synthesizer";
}

TEST_F(Journey, ClickingATabShowsItsPageAndAKeyOfTheKeyboardSoundsOnTheSynthesizer) {
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  ExpectTheWindowTakesClicks(*this);
}

// However Settings is closed, the window takes clicks again: its tabs
// switch pages and its keyboard plays.
TEST_F(Journey, ClosingSettingsWithCancelOkOrItsCloseBoxLeavesTheWindowWorking) {
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  for (const std::string how : {"Cancel", "OK", "close box"}) {
    SCOPED_TRACE("Settings closed with " + how);
    ASSERT_TRUE(ChooseMenu("Audio", "Settings...")) << "the Audio menu did not open; on the screen:" << stage_.ScreenList();
    os::XDisplayDriver::TopWindow settings;
    ASSERT_TRUE(WaitUntil([&] { return FindWindowSized(WindowMap::SettingsWidth(), WindowMap::SettingsHeight(), &settings); }, 5000))
        << "no Settings window";
    if (how == "close box") {
      stage_.x().CloseBox(settings.id);
    } else {
      const Point b = WindowMap::SettingsButton(how);
      stage_.x().Click(settings.rect.x + b.x, settings.rect.y + b.y);
    }
    EXPECT_TRUE(WaitUntil([&] { return !FindWindowSized(WindowMap::SettingsWidth(), WindowMap::SettingsHeight(), &settings); }, 5000))
        << "the Settings window stayed open";
  }
  ExpectTheWindowTakesClicks(*this);
}

// A settings file cut short: at start the program says why in words and
// keeps its defaults, and its alert closes as every alert does, with a
// click on OK and (started again) with Return, also after the plug-in's
// progress window of the connection came and went over it; the window
// then takes clicks.
TEST_F(Journey, TheStartUpAlertAboutAShortSettingsFileClosesWithOkAndWithReturn) {
  stage_.StoreSettingsFile(std::string(5000, '\0'));
  ASSERT_TRUE(stage_.StartSynth()) << stage_.why();
  for (const std::string how : {"OK", "Return"}) {
    SCOPED_TRACE("the alert answered with " + how);
    stage_.StopEditor();
    const size_t from = Received().size();
    ASSERT_TRUE(StartEditor()) << "no editor window; on the screen:" << stage_.ScreenList() << "\n" << stage_.EditorErrors();
    // Answered once the connection is done and the alert is all that is
    // left over the window: a person answers what they see.
    ASSERT_TRUE(WaitForReceived(EndsTheReception, 20000, from))
        << "the editor did not connect; it received:" << stage_.RecordTail();
    TopWindow alert;
    ASSERT_TRUE(WaitUntil([&] {
      const auto others = OtherWindows();
      if (others.size() != 1 || others[0].name != "Vesk Editor") return false;
      alert = others[0];
      return true;
    }, 15000)) << "not the alert alone over the window:" << stage_.ScreenList();
    const std::string said = stage_.EditorErrors();
    EXPECT_NE(said.find("The settings file could not be read. Default settings are used. "
                        "The file is shorter than a settings file."),
              std::string::npos) << said;
    EXPECT_EQ(said.find(" is not"), std::string::npos) << said;
    if (how == "OK") {
      EXPECT_TRUE(stage_.Answer(alert, true)) << "a click on OK left the alert open";
    } else {
      SettledOnScreen(alert.rect, 3000);
      Key("Return");
      EXPECT_TRUE(WaitForWindowGone(alert, 5000)) << "Return left the alert open";
    }
    ASSERT_TRUE(WaitForOnlyTheEditorWindow(5000)) << "a window stayed open:" << stage_.ScreenList();
  }
  ExpectTheWindowTakesClicks(*this);
}

// Every window of the program bears its name from the moment it shows, as
// the desktop's title bars and task list name them: the first one too, the
// progress window of the connection at start, which the plug-in the
// program hosts opens before it learns in which program it runs.
TEST_F(Journey, EveryWindowOfTheProgramBearsItsNameFromItsFirstShowing) {
  ASSERT_TRUE(stage_.StartSynth()) << stage_.why();
  stage_.LaunchEditor();
  std::set<std::string> names;
  bool progressShown = false;
  const bool connected = WaitUntil([&] {
    for (const TopWindow& w : OtherWindows()) {
      names.insert(w.name);
      progressShown = progressShown || (w.rect.width == DrawnProgressWindow::kWidth &&
                                        w.rect.height == DrawnProgressWindow::kHeight);
    }
    // Taking in the instrument's memory ends with the request for the
    // current sound, and its progress window goes.
    const auto received = Received();
    return std::any_of(received.begin(), received.end(),
                       [](const SynthRecordLine& l) { return l.what == "request-current"; }) &&
           OtherWindows().empty();
  }, 60000);
  ASSERT_TRUE(connected) << "the editor did not connect; it received:" << stage_.RecordTail()
                         << "\non the screen:" << stage_.ScreenList() << "\n" << stage_.EditorErrors();
  Rect window;
  ASSERT_TRUE(stage_.EditorWindow(&window)) << "no editor window:" << stage_.ScreenList();
  EXPECT_TRUE(progressShown) << "no progress window showed while the editor connected";
  EXPECT_EQ(names, std::set<std::string>{"Vesk Editor"});
}

// Started where no JACK server runs, the program says once for each MIDI
// system that is not there why it is not (the plug-in it hosts opens them
// too, in the same process); with the ALSA sequencer missing as well its
// alert says so, and once answered the window shows the plug-in's view.
TEST_F(Journey, EachMissingMIDISystemIsToldOnceAtStart) {
  stage_.LaunchEditor({{"JACK_DEFAULT_SERVER", "vesk-no-server-" + std::to_string(::getpid())}});
  const bool shown = WaitUntil([&] {
    const auto others = OtherWindows();
    if (others.empty()) {
      Rect window, view;
      return stage_.EditorWindow(&window, &view) && view.width > 0;
    }
    if (others.size() == 1 && others[0].name == "Vesk Editor") stage_.Answer(others[0], true);
    return false;
  }, 60000);
  ASSERT_TRUE(shown) << "no editor window with its view; on the screen:" << stage_.ScreenList() << "\n"
                     << stage_.EditorErrors();
  const std::string said = stage_.EditorErrors();
  std::map<std::string, int> told;
  std::istringstream lines(said);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("MIDI: ", 0) == 0) ++told[line];
  EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const auto& t) {
    return t.first.rfind("MIDI: JACK ports are not available: ", 0) == 0;
  })) << said;
  for (const auto& [line, times] : told) EXPECT_EQ(times, 1) << line;
}

// Whether the lines from `from` on hold one of each wanted line (its kind
// and words, as the record writes them).
bool HoldsAll(const std::vector<SynthRecordLine>& lines, size_t from, const std::vector<std::string>& wanted) {
  for (const std::string& w : wanted) {
    bool found = false;
    for (size_t i = from; i < lines.size() && !found; ++i) {
      std::string text = lines[i].what;
      for (const auto& word : lines[i].words) text += " " + word;
      found = text == w;
    }
    if (!found) return false;
  }
  return true;
}

using L = Oskend::RemoteSynthLayout;

TEST_F(Journey, ReceiveAllThenTransmitAllGiveTheSynthesizerBackItsWholeMemory) {
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  const std::vector<uint8_t> held = stage_.SynthMemory();
  ASSERT_FALSE(held.empty()) << "the synthesizer did not write its memory";

  size_t from = Received().size();
  ASSERT_TRUE(ChooseUtility("Receive All")) << "the UTILITY menu did not open";
  ASSERT_TRUE(AcceptQuestion(5000)) << "no question before Receive All, or it stayed:" << stage_.ScreenList();
  const std::vector<std::string> requests{"request global 0 0", "request program-bank 0 -1", "request program-bank 3 -1",
                                          "request combinations 0 -1"};
  EXPECT_TRUE(WaitUntil([&] { return HoldsAll(Received(), from, requests); }, 15000))
      << "Receive All did not ask for the whole memory; the synthesizer received:" << stage_.RecordTail();
  ASSERT_TRUE(WaitForOnlyTheEditorWindow(15000)) << "a window stayed open after Receive All:" << stage_.ScreenList();

  from = Received().size();
  ASSERT_TRUE(ChooseUtility("Transmit All")) << "the UTILITY menu did not open:" << stage_.ScreenList();
  ASSERT_TRUE(AcceptQuestion(5000)) << "no question before Transmit All";
  const std::vector<std::string> dumps{"dump global 0 0 0", "dump program-bank 0 -1 0", "dump program-bank 1 -1 0",
                                       "dump program-bank 2 -1 0", "dump program-bank 3 -1 0", "dump combinations 0 -1 0"};
  EXPECT_TRUE(WaitUntil([&] { return HoldsAll(Received(), from, dumps); }, 20000))
      << "Transmit All did not send the whole memory; the synthesizer received:" << stage_.RecordTail();
  ASSERT_TRUE(WaitForOnlyTheEditorWindow(15000)) << "a window stayed open after Transmit All:" << stage_.ScreenList();
  const std::vector<uint8_t> now = stage_.SynthMemory();
  ASSERT_EQ(now.size(), held.size());
  size_t differ = 0;
  const std::string where = MemoryDifferences(held, now, &differ);
  EXPECT_EQ(differ, 0u) << "bytes of the synthesizer's memory changed by the round trip (offset:before->after):" << where;
}

// A drag up on timbre 1's volume knob of the performance Play page; the
// knob's place.
Point DragTimbre1Volume(EditorJourney& j) {
  constexpr int kTimbre1Volume = 0x202;
  const Point at = j.Map().OnPage(0, 0, kTimbre1Volume);
  j.Drag(at, {at.x, at.y - 30});
  return at;
}
bool IsParam(const SynthRecordLine& l) { return l.what == "param"; }

// The synthesizer, started after the program, is taken up (asked what it
// holds) within `ms`, and an edit then reaches it.
void ExpectTheSynthesizerStartedNowIsTakenUp(EditorJourney& j, int ms) {
  ASSERT_TRUE(j.stage_.StartSynth()) << j.stage_.why();
  EXPECT_TRUE(j.WaitForReceived(EndsTheReception, ms))
      << "the synthesizer started was not taken up; it received:" << j.stage_.RecordTail();
  ASSERT_TRUE(j.WaitForOnlyTheEditorWindow(15000)) << "a window stayed open:" << j.stage_.ScreenList();
  const size_t from = j.Received().size();
  DragTimbre1Volume(j);
  EXPECT_TRUE(j.WaitForReceived(IsParam, 5000, from))
      << "the edit did not reach the synthesizer; it received:" << j.stage_.RecordTail();
}

// The stored synthesizer is missing at start and the question is declined;
// switched on afterwards, it is connected and synchronised, and takes edits.
TEST_F(Journey, ASynthesizerSwitchedOnAfterTheProgramStartedIsConnectedAndTakesEdits) {
  StoreSynthesizerPorts();
  ASSERT_TRUE(StartEditor()) << "no editor window";
  ASSERT_TRUE(CancelQuestion(20000)) << "the program did not ask about the missing synthesizer";
  ExpectTheSynthesizerStartedNowIsTakenUp(*this, 20000);
}

// On a first start (no ports stored) with the synthesizer not yet running,
// nothing is asked; once it starts, the program connects to it by itself.
TEST_F(Journey, OnAFirstStartASynthesizerStartedAfterTheProgramIsConnected) {
  ASSERT_TRUE(StartEditor()) << "no editor window";
  EXPECT_FALSE(WaitUntil([&] { return !OtherWindows().empty(); }, 3000))
      << "a window opened with no synthesizer there:" << stage_.ScreenList();
  ExpectTheSynthesizerStartedNowIsTakenUp(*this, 30000);
}

// After the synthesizer restarts with its own memory, the page shows what it
// holds again, not the edit made before.
TEST_F(Journey, ASynthesizerThatRestartsIsShownWithItsOwnValuesAgain) {
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  constexpr int kTop = 150, kHeight = 60;  // timbre 1's row of the Play page
  const int width = View().width;
  const Picture held = Shot(0, kTop, width, kHeight);
  const size_t from = Received().size();
  DragTimbre1Volume(*this);
  ASSERT_TRUE(WaitForReceived(IsParam, 5000, from)) << "the edit did not reach the synthesizer";
  ASSERT_TRUE(WaitForChange(held, 0, kTop, width, kHeight, 5000)) << "the edit did not show";
  stage_.StopSynth();
  const size_t restart = Received().size();
  ASSERT_TRUE(stage_.StartSynth()) << stage_.why();
  EXPECT_TRUE(WaitForReceived([](const SynthRecordLine& l) { return l.what == "request-current"; }, 20000, restart))
      << "the restarted synthesizer was not asked what it holds; it received:" << stage_.RecordTail();
  EXPECT_TRUE(WaitUntil([&] { return Shot(0, kTop, width, kHeight).pixels == held.pixels; }, 10000))
      << "the page still shows the edit the restarted synthesizer does not hold";
}

// The synthesizer restarts (in performance mode, on its first sound and
// timbre) while the editor shows a program reached from the sixth timbre,
// then while it shows another performance: each time, taken up again, it
// plays the sound the editor showed, and the display still shows that
// sound's number and name, and the page its values.
TEST_F(Journey, ASynthesizerThatRestartsPlaysTheSoundTheEditorShowsInEveryMode) {
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  Settled(0, 0, View().width, View().height);
  struct Shown {
    std::string how;
    eMode mode;
    std::function<void()> choose;
  };
  const std::vector<Shown> shown{
      {"a program reached from the sixth timbre", eMode_ProgEdit,
       [&] {
         const size_t from = Received().size();
         Click(Map().Panel(OskendBackgroundLayer::kIdModeSwitch + 1));
         Click(Map().Panel(OskendBackgroundLayer::kIdRTSwitch + 5));
         EXPECT_TRUE(WaitForReceived([](const SynthRecordLine& l) { return l.IsParam(l.section, 0x010a) && l.value == 5; }, 5000, from))
             << "the choice of the sixth timbre did not reach the synthesizer";
         EXPECT_TRUE(WaitForReceived([](const SynthRecordLine& l) { return l.what == "mode" && l.words == std::vector<std::string>{"3"}; }, 5000, from))
             << "no program mode";
       }},
      {"another performance", eMode_Combi,
       [&] {
         const size_t from = Received().size();
         Click(Map().Panel(OskendBackgroundLayer::kIdModeSwitch));
         EXPECT_TRUE(WaitForReceived([](const SynthRecordLine& l) { return l.what == "mode" && l.words == std::vector<std::string>{"0"}; }, 5000, from))
             << "no performance mode";
         ASSERT_TRUE(WaitForOnlyTheEditorWindow(10000));
         Map().ToMode(eMode_Combi);
         Settled(0, 0, View().width, View().height);
         const Point number = Map().Panel(OskendBackgroundLayer::kIdProgNumber);
         const Picture first = Settled(number.x - 20, number.y - 6, 40, 12);
         const size_t chosen = Received().size();
         Click(Map().Panel(OskendBackgroundLayer::kIdProgUp));
         EXPECT_TRUE(WaitForReceived([](const SynthRecordLine& l) { return l.what == "program"; }, 5000, chosen))
             << "the next performance was not chosen";
         // The display follows a pause after the change has gone out: what
         // it showed before the restart is the next performance, not the
         // first one still on it for a moment.
         EXPECT_TRUE(WaitForChange(first, number.x - 20, number.y - 6, 40, 12, 10000))
             << "the display did not show the next performance";
       }},
  };
  for (const Shown& s : shown) {
    SCOPED_TRACE(s.how);
    s.choose();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForOnlyTheEditorWindow(10000));
    Map().ToMode(s.mode);
    const Point number = Map().Panel(OskendBackgroundLayer::kIdProgNumber);
    const Point name = Map().Panel(OskendBackgroundLayer::kIdSoundName);
    auto numberShown = [&] { return Settled(number.x - 20, number.y - 6, 40, 12); };
    auto nameShown = [&] { return Settled(name.x - 60, name.y - 6, 120, 12); };
    const Picture numberBefore = numberShown(), nameBefore = nameShown(), pageBefore = SettledPage();
    // What the instrument plays: the edit buffer of the mode.
    const bool program = s.mode != eMode_Combi;
    const size_t at = program ? L::kProgEditBuffer : L::kCombiEditBuffer;
    const size_t size = program ? L::kProgSize : L::kCombiSize;
    const std::vector<uint8_t> before = stage_.SynthMemory();
    ASSERT_FALSE(before.empty());
    const std::vector<uint8_t> played(before.begin() + at, before.begin() + at + size);

    stage_.StopSynth();
    const size_t restart = Received().size();
    ASSERT_TRUE(stage_.StartSynth()) << stage_.why();
    ASSERT_TRUE(WaitForReceived(EndsTheReception, 30000, restart))
        << "the restarted synthesizer was not asked what it holds; it received:" << stage_.RecordTail();
    ASSERT_TRUE(WaitForOnlyTheEditorWindow(15000)) << "a window stayed open:" << stage_.ScreenList();
    // (Back within a second as a rule; the programs of the ThreadSanitizer
    // build on a loaded machine once took more than ten.)
    EXPECT_TRUE(WaitUntil([&] { return numberShown().pixels == numberBefore.pixels && nameShown().pixels == nameBefore.pixels; }, 30000))
        << "the display no longer shows the sound it showed before the restart; the synthesizer received:" << stage_.RecordTail(60)
        << "\nthe editor wrote:" << stage_.EditorErrors();
    EXPECT_TRUE(WaitUntil([&] { return SettledPage().pixels == pageBefore.pixels; }, 5000))
        << "the page no longer shows the values it showed before the restart";
    const std::vector<uint8_t> after = stage_.SynthMemory();
    ASSERT_FALSE(after.empty());
    EXPECT_TRUE(std::equal(played.begin(), played.end(), after.begin() + at))
        << "the restarted synthesizer plays another sound than the one the editor shows; it received:" << stage_.RecordTail(40);
  }
}

// An edit made while the synthesizer is switched off is not overwritten
// unasked when it comes back: the editor asks which side to keep. Kept (the
// default answer), the edit stays on the page and reaches the synthesizer,
// whose stored sounds stay as they were; given up, the page shows the
// synthesizer's own values and nothing is sent to it.
TEST_F(Journey, ASynthesizerThatRestartsAfterAnEditMadeWhileItWasAwayAsksWhichSideToKeep) {
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  constexpr int kTop = 150, kHeight = 60;  // timbre 1's row of the Play page
  const int width = View().width;
  const Picture own = Settled(0, kTop, width, kHeight);
  const std::vector<uint8_t> memory = stage_.SynthMemory();
  ASSERT_FALSE(memory.empty());
  const Point logo = Map().Panel(OskendBackgroundLayer::kIdLogo);
  const std::vector<Stretch> stored{{L::kProgBanks, L::kProgBanksSize}, {L::kCombis, L::kCombisSize}};
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "the edit kept" : "the edit given up");
    const Picture linked = Settled(logo.x - 20, logo.y - 10, 40, 20);
    stage_.StopSynth();
    // The editor has noticed once its logo greys.
    ASSERT_TRUE(WaitForChange(linked, logo.x - 20, logo.y - 10, 40, 20, 10000)) << "the lost synthesizer was not noticed";
    const Picture before = Settled(0, kTop, width, kHeight);
    DragTimbre1Volume(*this);
    ASSERT_TRUE(WaitForChange(before, 0, kTop, width, kHeight, 5000)) << "the edit did not show";
    const Picture edited = Settled(0, kTop, width, kHeight);
    const size_t restart = Received().size();
    ASSERT_TRUE(stage_.StartSynth()) << stage_.why();
    // (The connection's progress window, which may show first, has one line
    // of words; the question has several.)
    const auto isQuestion = [](const TopWindow& w) { return w.rect.height > DrawnProgressWindow::kHeight; };
    ASSERT_TRUE(AnswerQuestion(keep, 30000, isQuestion))
        << "no question about the edit made while the synthesizer was away; it received:" << stage_.RecordTail()
        << "\non the screen:" << stage_.ScreenList();
    ASSERT_TRUE(WaitForReceived(EndsTheReception, 30000, restart))
        << "the synthesizer was not asked what it holds; it received:" << stage_.RecordTail();
    ASSERT_TRUE(WaitForOnlyTheEditorWindow(15000)) << "a window stayed open:" << stage_.ScreenList();
    const auto dumped = [&] {
      const auto lines = Received();
      return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(restart), lines.end(),
                         [](const SynthRecordLine& l) { return l.what == "dump"; });
    };
    if (keep) {
      EXPECT_TRUE(WaitUntil([&] { return Shot(0, kTop, width, kHeight).pixels == edited.pixels; }, 10000))
          << "the page no longer shows the edit that was kept";
      EXPECT_TRUE(WaitForReceived([](const SynthRecordLine& l) { return l.what == "dump" && l.words == std::vector<std::string>{"combination", "0", "0", "1"}; }, 10000, restart))
          << "the edit kept was not sent; the synthesizer received:" << stage_.RecordTail();
      const std::vector<uint8_t> now = stage_.SynthMemory();
      ASSERT_FALSE(now.empty());
      size_t differ = 0;
      MemoryDifferences(memory, now, &differ, {{L::kCombiEditBuffer, L::kCombiSize}});
      EXPECT_NE(differ, 0u) << "the synthesizer's performance does not hold the edit";
      const std::string where = MemoryDifferences(memory, now, &differ, stored);
      EXPECT_EQ(differ, 0u) << "stored sounds of the synthesizer changed (offset:before->after):" << where;
      const auto lines = Received();
      EXPECT_TRUE(std::none_of(lines.begin() + static_cast<std::ptrdiff_t>(restart), lines.end(),
                               [](const SynthRecordLine& l) { return l.what == "write" || l.what == "store"; }))
          << "the synthesizer was told to write into its memory:" << stage_.RecordTail();
    } else {
      EXPECT_TRUE(WaitUntil([&] { return Shot(0, kTop, width, kHeight).pixels == own.pixels; }, 10000))
          << "the page does not show the synthesizer's own values";
      EXPECT_FALSE(dumped()) << "the editor sent data after its edit was given up:" << stage_.RecordTail();
    }
  }
}

// The synthesizer stops and starts again, 3 s apart, while the question
// about an edit made while it was away stands open. Return (keep) acts on
// the synthesizer running then: no Retry alert about ports that are gone,
// the edit stays on the page and reaches the synthesizer, whose stored
// sounds stay as they were, and an edit made afterwards reaches it too.
TEST_F(Journey, TheAnswerAboutAnEditMadeWhileTheSynthesizerWasAwayGoesToTheOneRunningWhenItIsGiven) {
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  constexpr int kTop = 150, kHeight = 60;  // timbre 1's row of the Play page
  const int width = View().width;
  const std::vector<uint8_t> memory = stage_.SynthMemory();
  ASSERT_FALSE(memory.empty());
  const Point logo = Map().Panel(OskendBackgroundLayer::kIdLogo);
  const Picture linked = Settled(logo.x - 20, logo.y - 10, 40, 20);
  stage_.StopSynth();
  ASSERT_TRUE(WaitForChange(linked, logo.x - 20, logo.y - 10, 40, 20, 10000)) << "the lost synthesizer was not noticed";
  const Picture before = Settled(0, kTop, width, kHeight);
  const Point knob = DragTimbre1Volume(*this);
  ASSERT_TRUE(WaitForChange(before, 0, kTop, width, kHeight, 5000)) << "the edit did not show";
  const Picture edited = Settled(0, kTop, width, kHeight);
  ASSERT_TRUE(stage_.StartSynth()) << stage_.why();
  // (The connection's progress window, which may show first, has one line
  // of words; the question has several.)
  const auto isQuestion = [](const TopWindow& w) { return w.rect.height > DrawnProgressWindow::kHeight; };
  TopWindow question;
  ASSERT_TRUE(WaitUntil([&] {
    for (const auto& w : OtherWindows())
      if (isQuestion(w)) {
        question = w;
        return true;
      }
    return false;
  }, 30000)) << "no question about the edit made while the synthesizer was away:" << stage_.ScreenList()
      << "\nthe editor said:\n" << stage_.EditorErrors() << "\nthe synthesizer received:" << stage_.RecordTail();
  size_t restart = 0;
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    stage_.StopSynth();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    restart = Received().size();
    ASSERT_TRUE(stage_.StartSynth()) << stage_.why();
  }
  const Picture asked = SettledOnScreen(question.rect, 3000);
  Key("Return");
  ASSERT_TRUE(WaitUntil([&] {
    for (const auto& w : OtherWindows())
      if (SameWindow(w, question) && stage_.x().Grab(w.rect).pixels == asked.pixels) return false;
    return true;
  }, 5000)) << "Return left the question open:" << stage_.ScreenList();
  EXPECT_TRUE(WaitForReceived([](const SynthRecordLine& l) { return l.what == "dump" && l.words == std::vector<std::string>{"combination", "0", "0", "1"}; }, 30000, restart))
      << "the edit kept did not reach the synthesizer running at the answer; it received:" << stage_.RecordTail()
      << "\non the screen:" << stage_.ScreenList();
  ASSERT_TRUE(WaitForOnlyTheEditorWindow(15000)) << "a window stayed open:" << stage_.ScreenList();
  EXPECT_TRUE(WaitUntil([&] { return Shot(0, kTop, width, kHeight).pixels == edited.pixels; }, 10000))
      << "the page no longer shows the edit that was kept";
  const std::vector<uint8_t> now = stage_.SynthMemory();
  ASSERT_FALSE(now.empty());
  size_t differ = 0;
  MemoryDifferences(memory, now, &differ, {{L::kCombiEditBuffer, L::kCombiSize}});
  EXPECT_NE(differ, 0u) << "the synthesizer's performance does not hold the edit";
  const std::string where =
      MemoryDifferences(memory, now, &differ, {{L::kProgBanks, L::kProgBanksSize}, {L::kCombis, L::kCombisSize}});
  EXPECT_EQ(differ, 0u) << "stored sounds of the synthesizer changed (offset:before->after):" << where;
  // Connected for real: a new edit goes straight to it.
  const size_t from = Received().size();
  Drag(knob, {knob.x, knob.y + 20});
  EXPECT_TRUE(WaitForReceived(IsParam, 5000, from)) << "an edit after the answer did not reach the synthesizer";
}

// The question about an edit made while the synthesizer was away comes up
// while the About box is open: it takes the keys, Return keeps the edit and
// Escape gives it up, while the About box stays open under it (and then
// takes Escape itself).
TEST_F(Journey, TheQuestionAboutAnEditMadeWhileTheSynthesizerWasAwayTakesTheKeysOverTheAboutBox) {
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  const Point logo = Map().Panel(OskendBackgroundLayer::kIdLogo);
  for (const bool keep : {true, false}) {
    const std::string key = keep ? "Return" : "Escape";
    SCOPED_TRACE("the question answered with " + key);
    const Picture linked = Settled(logo.x - 20, logo.y - 10, 40, 20);
    stage_.StopSynth();
    ASSERT_TRUE(WaitForChange(linked, logo.x - 20, logo.y - 10, 40, 20, 10000)) << "the lost synthesizer was not noticed";
    DragTimbre1Volume(*this);
    ASSERT_TRUE(ChooseMenu("Help", "About Vesk Editor")) << "the Help menu did not open";
    TopWindow about;
    ASSERT_TRUE(WaitForOneOtherWindow(&about, 5000)) << "no About box:" << stage_.ScreenList();
    SettledOnScreen(about.rect, 3000);
    const size_t restart = Received().size();
    ASSERT_TRUE(stage_.StartSynth()) << stage_.why();
    // (The connection's progress window, which may show first, has one line
    // of words; the question has several.)
    TopWindow question;
    ASSERT_TRUE(WaitUntil([&] {
      for (const auto& w : OtherWindows())
        if (!SameWindow(w, about) && w.rect.height > DrawnProgressWindow::kHeight) {
          question = w;
          return true;
        }
      return false;
    }, 30000)) << "no question about the edit made while the synthesizer was away:" << stage_.ScreenList()
        << "\nthe editor said:\n" << stage_.EditorErrors() << "\nthe synthesizer received:" << stage_.RecordTail();
    const Picture asked = SettledOnScreen(question.rect, 3000);
    Key(key);
    EXPECT_TRUE(WaitUntil([&] {
      for (const auto& w : OtherWindows())
        if (SameWindow(w, question) && stage_.x().Grab(w.rect).pixels == asked.pixels) return false;
      return true;
    }, 5000)) << key << " left the question open:" << stage_.ScreenList();
    ASSERT_TRUE(WaitForReceived(EndsTheReception, 30000, restart))
        << "the synthesizer was not asked what it holds; it received:" << stage_.RecordTail();
    // Only the About box is left, and it takes Escape.
    ASSERT_TRUE(WaitUntil([&] {
      const auto others = OtherWindows();
      return others.size() == 1 && SameWindow(others[0], about);
    }, 15000)) << "not the About box alone over the window:" << stage_.ScreenList();
    const auto lines = Received();
    EXPECT_EQ(std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(restart), lines.end(),
                          [](const SynthRecordLine& l) { return l.what == "dump"; }),
              keep)
        << "the edit was " << (keep ? "not sent after Return kept it" : "sent after Escape gave it up") << ":"
        << stage_.RecordTail();
    SettledOnScreen(about.rect, 3000);
    Key("Escape");
    EXPECT_TRUE(WaitForWindowGone(about, 5000)) << "Escape left the About box open";
    ASSERT_TRUE(WaitForOnlyTheEditorWindow(5000)) << "a window stayed open:" << stage_.ScreenList();
  }
}

// The names a folder lists, but for hidden ones.
std::vector<std::string> VisibleNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string()[0] != '.') names.push_back(e.path().filename().string());
  return names;
}

// Saves a file of that kind under its name, makes an edit that the file
// does not hold, and loads the file back: the synthesizer then holds what
// the file holds, which is what it held when the file was saved, and the
// page no longer shows the edit.
void ExpectSavingAndLoadingBackGivesTheSynthesizerTheFilesMemory(EditorJourney& j, const FileKind& kind) {
  ASSERT_NO_FATAL_FAILURE(j.StartConnected());
  const std::vector<uint8_t> held = j.stage_.SynthMemory();
  ASSERT_FALSE(held.empty()) << "the synthesizer did not write its memory";
  const std::string home = j.stage_.files().File("home");

  // Save...: the dialog proposes "Untitled" and the kind's extension in the
  // home folder, "Untitled" selected; the person types a name of their own
  // over it at once, and the extension stays.
  os::XDisplayDriver::TopWindow dialog = OpenFileDialog(j, "Save...", "Save Data File", kind);
  ASSERT_FALSE(::testing::Test::HasFailure());
  ASSERT_TRUE(j.stage_.x().Type(kind.name.substr(0, kind.name.find('.'))));
  j.ClickIn(dialog, WindowMap::FileDialogButton("OK"));
  ASSERT_TRUE(j.WaitForWindowGone(dialog, 5000)) << "the Save Data File dialog stayed open";
  // (The program writes the file beside it first, then puts it in place.)
  EXPECT_TRUE(WaitUntil([&] { return VisibleNames(home) == std::vector<std::string>{kind.name}; }, 5000))
      << "no file saved under the typed name alone in the home folder, which lists: "
      << ::testing::PrintToString(VisibleNames(home));
  const std::vector<uint8_t> inFile = MemoryInFile(home + "/" + kind.name, kind.type);
  ASSERT_FALSE(inFile.empty()) << "the saved file is not of the kind chosen";
  size_t differ = 0;
  std::string where = MemoryDifferences(held, inFile, &differ, kind.held);
  EXPECT_EQ(differ, 0u) << "the file does not hold the synthesizer's memory (offset:synthesizer->file):" << where;

  // An edit after saving: neither the synthesizer nor the program holds
  // the file's memory any more.
  constexpr int kTop = 150, kHeight = 60;  // timbre 1's row of the Play page
  const int width = j.View().width;
  // (Where the dialog was is drawn again after it goes.)
  const EditorJourney::Picture saved = j.Settled(0, kTop, width, kHeight, 5000, 1000);
  const size_t from = j.Received().size();
  DragTimbre1Volume(j);
  ASSERT_TRUE(j.WaitForReceived(IsParam, 5000, from)) << "the edit did not reach the synthesizer";
  ASSERT_TRUE(j.WaitForChange(saved, 0, kTop, width, kHeight, 5000)) << "the edit did not show";
  MemoryDifferences(inFile, j.stage_.SynthMemory(), &differ, kind.held);
  ASSERT_NE(differ, 0u) << "the edit left the synthesizer's memory as the file holds it";

  // Load...: the file chosen in the list (under "..": the home folder
  // holds nothing else to show), OK, and the question answered.
  dialog = OpenFileDialog(j, "Load...", "Load Data File", kind);
  ASSERT_FALSE(::testing::Test::HasFailure());
  j.ClickIn(dialog, WindowMap::FileDialogRow(1));
  j.ClickIn(dialog, WindowMap::FileDialogButton("OK"));
  ASSERT_TRUE(j.WaitForWindowGone(dialog, 5000)) << "the Load Data File dialog stayed open (was the file listed?)";
  const size_t load = j.Received().size();
  ASSERT_TRUE(j.AcceptQuestion(5000)) << "no question before loading:" << j.stage_.ScreenList();
  EXPECT_TRUE(WaitUntil([&] { return HoldsAll(j.Received(), load, kind.sent); }, 20000))
      << "the file was not sent to the synthesizer; it received:" << j.stage_.RecordTail();
  ASSERT_TRUE(j.WaitForOnlyTheEditorWindow(20000)) << "a window stayed open after loading:" << j.stage_.ScreenList();
  where = MemoryDifferences(inFile, j.stage_.SynthMemory(), &differ, kind.held);
  EXPECT_EQ(differ, 0u) << "the synthesizer's memory is not the file's (offset:file->synthesizer):" << where;
  EXPECT_TRUE(WaitUntil([&] { return j.Shot(0, kTop, width, kHeight).pixels == saved.pixels; }, 10000))
      << "the page still shows the edit the loaded file does not hold";
}

TEST_F(Journey, SavingThePerformanceToAFileAndLoadingItBackGivesTheSynthesizerTheFilesPerformance) {
  // The performance edited (its edit buffer); loading it stores it too.
  ExpectSavingAndLoadingBackGivesTheSynthesizerTheFilesMemory(
      *this, {"Performance (*.VSKpf)", "Evening.VSKpf", Oskend::FTYPE::Combi, {{L::kCombiEditBuffer, L::kCombiSize}},
              {"dump combination 0 0 1", "dump combination 0 0 0"}});
}

TEST_F(Journey, SavingAllDataToAFileAndLoadingItBackGivesTheSynthesizerTheFilesMemory) {
  ExpectSavingAndLoadingBackGivesTheSynthesizerTheFilesMemory(*this, kAllData);
}

// `held` with another instrument's banks and performances (`seed`), written
// as the data file kAllData; empty when it could not be written.
std::vector<uint8_t> WriteAnotherInstrumentsBanks(EditorJourney& j, const std::vector<uint8_t>& held, uint32_t seed) {
  vesk::test::SimSynth other;
  other.FillPattern(seed);
  other.ShapeAsInstrument();
  std::vector<uint8_t> image = held;
  std::copy(other.Memory().begin() + L::kProgBanks, other.Memory().begin() + L::kCombis + L::kCombisSize,
            image.begin() + L::kProgBanks);
  Oskend::PERSISTPARAMS params;
  params.type = Oskend::FTYPE::All;
  params.image = Oskend::CHUNK_REMOTESYNTH(image.data());
  if (!Oskend::PersistSaveStream((j.stage_.files().File("home") + "/" + kAllData.name).c_str(), 0, &params))
    return {};
  return image;
}

// A data file of the person's own is in the home folder. Saving all data
// under its name asks first: Cancel goes back to the dialog and leaves the
// file as it was; Replace writes the synthesizer's memory over it.
TEST_F(Journey, SavingUnderTheNameOfAnExistingFileAsksBeforeReplacingIt) {
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  const std::vector<uint8_t> held = stage_.SynthMemory();
  ASSERT_FALSE(held.empty()) << "the synthesizer did not write its memory";
  const std::string home = stage_.files().File("home");
  const std::string path = home + "/" + kAllData.name;
  const std::vector<uint8_t> theirs = WriteAnotherInstrumentsBanks(*this, held, 41);
  ASSERT_FALSE(theirs.empty()) << "the person's data file was not written";
  auto bytes = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string before = bytes();
  const std::string question = "\"" + kAllData.name + "\" already exists. Replace it?";
  auto isQuestion = [&](const TopWindow& w) { return w.name == question; };

  const TopWindow dialog = OpenFileDialog(*this, "Save...", "Save Data File", kAllData);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(stage_.x().Type(kAllData.name.substr(0, kAllData.name.find('.'))));
  ASSERT_TRUE(Key("Return"));
  ASSERT_TRUE(AnswerQuestion(false, 5000, isQuestion))
      << "no question naming the file before replacing it:" << stage_.ScreenList();
  // Back in the dialog, which takes the keys again; the file is as it was.
  const auto others = OtherWindows();
  ASSERT_TRUE(std::any_of(others.begin(), others.end(), [&](const TopWindow& w) { return SameWindow(w, dialog); }))
      << "Cancel closed the Save Data File dialog:" << stage_.ScreenList();
  EXPECT_EQ(bytes(), before) << "Cancel changed the file";
  ASSERT_TRUE(Key("Return"));
  ASSERT_TRUE(AnswerQuestion(true, 5000, isQuestion))
      << "no question the second time:" << stage_.ScreenList();
  ASSERT_TRUE(WaitForWindowGone(dialog, 5000)) << "the Save Data File dialog stayed open after Replace";
  // (The program writes the file beside it first, then puts it in place.)
  EXPECT_TRUE(WaitUntil([&] { return VisibleNames(home) == std::vector<std::string>{kAllData.name}; }, 5000))
      << "the home folder lists " << ::testing::PrintToString(VisibleNames(home));
  std::vector<uint8_t> inFile;
  EXPECT_TRUE(WaitUntil([&] { return bytes() != before && !(inFile = MemoryInFile(path, kAllData.type)).empty(); }, 5000))
      << "Replace left the file as it was";
  size_t differ = 0;
  const std::string where = MemoryDifferences(held, inFile, &differ, kAllData.held);
  EXPECT_EQ(differ, 0u) << "the replaced file does not hold the synthesizer's memory (offset:synthesizer->file):"
                        << where;
  ASSERT_TRUE(WaitForOnlyTheEditorWindow(5000)) << "a window stayed open:" << stage_.ScreenList();
}


// On an asynchronous JACK server, as most people's and the ones hosts start
// are, the synthesizer's process cycle runs 60 ms late once in each whole
// transfer, in the middle of a dump (some 879 KB into the journey, in
// Transmit All, and 1.8 MB, in Load All Data: on a quiet machine the last
// dump, the performances; on a loaded one, where the machine runs clients
// late as well and dumps go again, whichever holds that byte). The server
// runs its missed cycles back to back, the synthesizer reads a block twice,
// and it refuses the dump, or takes it with wrong bytes when a block went
// missing as well. The dump goes again, and both transfers end with the
// synthesizer holding every bank. The server's cycle lasts 21 ms, four
// times the usual, since with 5 ms a loaded machine runs a client late by
// itself every few seconds.
class LateSynthesizerJourney : public EditorJourney {
 protected:
  void SetUp() override {
    stage_.SetServerMode({.synchronous = false, .periodFrames = 1024});
    stage_.MakeSynthLate(60, {879'000, 1'804'000});
    EditorJourney::SetUp();
  }

  // Chosen, asked and answered; then every dump of the whole memory reaches
  // the synthesizer and no window but the editor's stays.
  void TransmitAll() {
    const size_t from = Received().size();
    ASSERT_TRUE(ChooseUtility("Transmit All")) << "the UTILITY menu did not open:" << stage_.ScreenList();
    ASSERT_TRUE(AcceptQuestion(5000)) << "no question before Transmit All";
    EXPECT_TRUE(WaitUntil([&] { return HoldsAll(Received(), from, kWholeMemoryDumps); }, 60000))
        << "Transmit All did not send the whole memory; the synthesizer received:" << stage_.RecordTail();
    ASSERT_TRUE(WaitForOnlyTheEditorWindow(15000))
        << "a window stayed open after Transmit All:" << stage_.ScreenList() << stage_.EditorErrors();
    ExpectADumpWentAgain(from);
  }

  // The late cycle met the transfer: a dump of the whole memory's reached
  // the synthesizer again, refused, taken or cut short the first time.
  void ExpectADumpWentAgain(size_t from) {
    size_t sent = 0;
    const auto lines = Received();
    for (size_t i = from; i < lines.size(); ++i)
      if ((lines[i].what == "dump" || lines[i].what == "refused" || lines[i].what == "cut") && !lines[i].words.empty() &&
          (lines[i].words[0] == "global" || lines[i].words[0] == "program-bank" || lines[i].words[0] == "combinations"))
        ++sent;
    EXPECT_GT(sent, kWholeMemoryDumps.size())
        << "the late cycle met no dump, or the dump it met did not go again; the synthesizer received:"
        << stage_.RecordTail();
  }

  const std::vector<std::string> kWholeMemoryDumps{
      "dump global 0 0 0",        "dump program-bank 0 -1 0", "dump program-bank 1 -1 0",
      "dump program-bank 2 -1 0", "dump program-bank 3 -1 0", "dump combinations 0 -1 0"};
};

TEST_F(LateSynthesizerJourney, TransmitAllAndLoadAllDataLeaveEveryBankInTheSynthesizer) {
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  const std::vector<uint8_t> held = stage_.SynthMemory();
  ASSERT_FALSE(held.empty()) << "the synthesizer did not write its memory";
  ASSERT_NO_FATAL_FAILURE(TransmitAll());
  size_t differ = 0;
  std::string where = MemoryDifferences(held, stage_.SynthMemory(), &differ);
  EXPECT_EQ(differ, 0u) << "bytes of the synthesizer's memory changed by Transmit All (offset:before->after):" << where;

  // A data file with another instrument's banks and performances, loaded.
  const std::vector<uint8_t> image = WriteAnotherInstrumentsBanks(*this, held, 77);
  ASSERT_FALSE(image.empty()) << "the data file was not written";
  const os::XDisplayDriver::TopWindow dialog = OpenFileDialog(*this, "Load...", "Load Data File", kAllData);
  ASSERT_FALSE(HasFailure());
  ClickIn(dialog, WindowMap::FileDialogRow(1));
  ClickIn(dialog, WindowMap::FileDialogButton("OK"));
  ASSERT_TRUE(WaitForWindowGone(dialog, 5000)) << "the Load Data File dialog stayed open (was the file listed?)";
  const size_t load = Received().size();
  ASSERT_TRUE(AcceptQuestion(5000)) << "no question before loading:" << stage_.ScreenList();
  EXPECT_TRUE(WaitUntil([&] { return HoldsAll(Received(), load, kWholeMemoryDumps); }, 60000))
      << "the file was not sent to the synthesizer; it received:" << stage_.RecordTail();
  ASSERT_TRUE(WaitForOnlyTheEditorWindow(20000)) << "a window stayed open after loading:" << stage_.ScreenList()
                                                 << stage_.EditorErrors();
  ExpectADumpWentAgain(load);
  where = MemoryDifferences(image, stage_.SynthMemory(), &differ,
                            {{L::kProgBanks, L::kProgBanksSize}, {L::kCombis, L::kCombisSize}});
  EXPECT_EQ(differ, 0u) << "the synthesizer's banks are not the file's (offset:file->synthesizer):" << where;
}

// Long transfers on an asynchronous JACK server whose other client, the
// synthesizer, runs a cycle 30 ms late every few seconds (whenever bytes
// reach it), with the two connections made in either order: the editor
// reading first from the synthesizer (it then runs after it in each cycle)
// or writing first to it (as a patchbay restoring the connections may make
// them: the synthesizer then runs after the editor and only the server's
// notice tells the editor it was late). Every third second, each Transmit
// All and each Load All Data ends with the synthesizer holding every bank
// byte for byte; every second, each ends so or fails in words within 15 s.
// Never a wrong memory said to be right, never a hang. With VESK_LATE_TRIES
// set, each transfer is tried that many times and a row of figures printed
// (the closing table of a measurement; its last three figures are the
// slowest failure, and the median and slowest transfers that ended right).
class LateTransfersJourney : public EditorJourney, public ::testing::WithParamInterface<LateWiring> {
 protected:
  using Outcome = LateOutcome;
  using Try = LateTry;

  void SetUp() override {
    // A cycle of 21 ms, as many people's servers run (and 5 ms at a
    // measurement's request: VESK_LATE_PERIOD=256).
    stage_.SetServerMode({.synchronous = false, .periodFrames = LatePeriodFrames()});
    stage_.MakeSynthLateEvery(30, GetParam().lateEveryMs);
    EditorJourney::SetUp();
  }

  // Once the transfer has been asked for: until its window goes (then the
  // synthesizer's memory tells right from wrong) or a question takes its
  // place (the failure in words, answered).
  // Times run from `start`, when the question before it was answered.
  Try Await(const std::vector<uint8_t>& expected, const std::vector<Stretch>& stretches,
            std::chrono::steady_clock::time_point start) {
    const Try end =
        AwaitTheEnd(stage_, {[&] { return OtherWindows(); }, [&] { return stage_.EditorShielded(); }}, start);
    if (end.outcome != Outcome::kRight) return end;
    size_t differ = 0;
    const std::string where = MemoryDifferences(expected, stage_.SynthMemory(), &differ, stretches);
    return {differ == 0 ? Outcome::kRight : Outcome::kWrong, end.seconds, where};
  }

  Try TransmitAll(const std::vector<uint8_t>& held) {
    if (!ChooseUtility("Transmit All")) return {Outcome::kHang, 0, "the UTILITY menu did not open"};
    std::chrono::steady_clock::time_point start;
    if (!AcceptTheTransfer(&start)) return {Outcome::kHang, 0, "no question before Transmit All, or it stayed"};
    return Await(held, kWholeMemory, start);
  }

  // A data file of another instrument's banks and performances (seed),
  // loaded; the editor then holds it (*image), unless the load failed.
  Try LoadAllData(std::vector<uint8_t>* holds, uint32_t seed) {
    const std::vector<uint8_t> image = WriteAnotherInstrumentsBanks(*this, *holds, seed);
    if (image.empty()) return {Outcome::kHang, 0, "the file was not written"};
    const os::XDisplayDriver::TopWindow dialog = OpenFileDialog(*this, "Load...", "Load Data File", kAllData);
    if (HasFailure()) return {Outcome::kHang, 0, "no Load Data File dialog"};
    ClickIn(dialog, WindowMap::FileDialogRow(1));
    ClickIn(dialog, WindowMap::FileDialogButton("OK"));
    if (!WaitForWindowGone(dialog, 5000)) return {Outcome::kHang, 0, "the Load Data File dialog stayed open"};
    std::chrono::steady_clock::time_point start;
    if (!AcceptTheTransfer(&start)) return {Outcome::kHang, 0, "no question before loading, or it stayed"};
    const Try t = Await(image, {{L::kProgBanks, L::kProgBanksSize}, {L::kCombis, L::kCombisSize}}, start);
    if (t.outcome == Outcome::kRight) *holds = image;
    return t;
  }

  // The row of the measurement, and what each try must have been.
  void Judge(const std::string& what, const std::vector<Try>& tries) {
    JudgeLateTries(GetParam(), what, tries, stage_.EditorErrors());
  }
};

TEST_P(LateTransfersJourney, TransmitAllAndLoadAllDataEndRightOrFailInWords) {
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  if (GetParam().editorWritesFirst) {
    std::string why;
    ASSERT_TRUE(RewireWritingFirst(&why)) << why;
  }
  // What the editor holds, which Transmit All sends.
  std::vector<uint8_t> holds = stage_.SynthMemory();
  ASSERT_FALSE(holds.empty()) << "the synthesizer did not write its memory";
  stage_.SynthLateFromNow();
  std::vector<Try> transmits, loads;
  for (int i = 0; i < LateTries(); ++i) {
    transmits.push_back(TransmitAll(holds));
    // Two files in turn: a spoiled load left as it was cannot pass for the
    // one before it.
    loads.push_back(LoadAllData(&holds, i % 2 ? 78 : 77));
  }
  Judge("Transmit All", transmits);
  Judge("Load All Data", loads);
}

INSTANTIATE_TEST_SUITE_P(
    Wirings, LateTransfersJourney,
    ::testing::Values(LateWiring{"EditorReadsFirstLateEvery3s", false, 3000},
                      LateWiring{"EditorWritesFirstLateEvery3s", true, 3000},
                      LateWiring{"EditorReadsFirstLateEverySecond", false, 1000},
                      LateWiring{"EditorWritesFirstLateEverySecond", true, 1000}),
    [](const ::testing::TestParamInfo<LateWiring>& i) { return std::string(i.param.name); });

// While the start-up question is open, a tab click changes no page and the
// UTILITY menu (with its Receive All) does not open.
TEST_F(Journey, WhileTheStartUpQuestionIsOpenTheWindowTakesNoClicksAndNoSecondQuestionOpens) {
  StoreSynthesizerPorts();
  ASSERT_TRUE(StartEditor()) << "no editor window";
  ASSERT_TRUE(WaitUntil([&] { return !OtherWindows().empty(); }, 20000)) << "no start-up question";
  const auto question = OtherWindows();
  const int width = View().width;
  // On a loaded machine the page may be drawn only after the question is
  // up: its first drawing is no answer to a click.
  ASSERT_TRUE(WaitForPageDrawn(10000)) << "the page was never drawn";
  const Picture page = SettledPage();
  Click(Map().MainTab(0, 1));
  // What must not come: a bounded look for a change.
  EXPECT_FALSE(WaitForChange(page, 0, kPageTop, width, kPageBottom - kPageTop, 1500))
      << "a tab switched the page behind the question";
  stage_.x().Click(View().x + Map().Panel(OskendBackgroundLayer::kIdUtility).x,
                   View().y + Map().Panel(OskendBackgroundLayer::kIdUtility).y);
  EXPECT_FALSE(WaitUntil([&] { return OtherWindows().size() > question.size(); }, 1500))
      << "a second window opened over the question:" << stage_.ScreenList();
}

// What Lock Window or Unlock Window does to the page the person is on.
void ExpectTheWindowCommandKeepsThePage(EditorJourney& j, const std::string& command) {
  // From the Play page, whatever the page is now, to MFX.
  j.Click(j.Map().MainTab(0, 0));
  const int width = j.View().width;
  const EditorJourney::Picture start = j.SettledPage();
  j.Click(j.Map().MainTab(0, 2));
  ASSERT_TRUE(j.WaitForChange(start, 0, kPageTop, width, kPageBottom - kPageTop, 5000)) << "the MFX tab did not open";
  const EditorJourney::Picture mfx = j.SettledPage();
  const auto view = j.ViewWindows();
  ASSERT_TRUE(j.ChooseMenu("Window", command)) << "the Window menu did not open";
  ASSERT_TRUE(j.WaitForOnlyTheEditorWindow(5000));
  // The command makes the view anew (when the lock changes).
  WaitUntil([&] { return j.ViewWindows() != view; }, 3000);
  ASSERT_TRUE(WaitUntil([&] {
    const auto p = j.Shot(0, kPageTop, width, kPageBottom - kPageTop).pixels;
    return std::any_of(p.begin(), p.end(), [](uint32_t c) { return c != 0; });
  }, 5000)) << "the new view was never drawn";
  EXPECT_EQ(j.SettledPage().pixels, mfx.pixels) << command << " left the MFX page";
}

TEST_F(Journey, LockWindowAndUnlockWindowKeepThePageThePersonIsOn) {
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  ASSERT_NO_FATAL_FAILURE(ExpectTheWindowCommandKeepsThePage(*this, "Lock Window"));
  ASSERT_NO_FATAL_FAILURE(ExpectTheWindowCommandKeepsThePage(*this, "Unlock Window"));
}

// A second copy of the program is refused, in words, and its message is
// answered with Return sent to it by a tool whose release never comes (the
// tool fails on the window gone at the press): the server repeats the held
// Return to whichever window has the focus. The running copy's Settings and
// About open and stay open all the same: a key held before a window took
// the focus is no press of its default button.
TEST_F(Journey, AReturnHeldSinceASecondCopyWasRefusedLeavesSettingsAndAboutOpen) {
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  std::unique_ptr<JourneyProcess> second = stage_.LaunchSecondEditor();
  TopWindow message;
  ASSERT_TRUE(WaitForOneOtherWindow(&message, 30000)) << "the second copy said nothing:" << stage_.ScreenList();
  SettledOnScreen(message.rect, 3000);
  struct Held {
    os::XDisplayDriver& x;
    ~Held() { x.Hold("Return", false); }
  } held{stage_.x()};
  ASSERT_TRUE(stage_.x().Hold("Return", true));
  ASSERT_TRUE(WaitUntil([&] { return !second->Running(); }, 10000)) << "the second copy did not end:" << stage_.ScreenList();
  ASSERT_TRUE(WaitForOnlyTheEditorWindow(5000)) << "a window stayed open:" << stage_.ScreenList();

  ASSERT_TRUE(ChooseMenu("Audio", "Settings...")) << "the Audio menu did not open:" << stage_.ScreenList();
  TopWindow settings;
  ASSERT_TRUE(WaitUntil([&] { return FindWindowSized(WindowMap::SettingsWidth(), WindowMap::SettingsHeight(), &settings); }, 5000))
      << "no Settings window:" << stage_.ScreenList();
  EXPECT_FALSE(WaitUntil([&] { return !FindWindowSized(WindowMap::SettingsWidth(), WindowMap::SettingsHeight(), &settings); }, 1500))
      << "the Settings window closed by itself";
  const Point cancel = WindowMap::SettingsButton("Cancel");
  stage_.x().Click(settings.rect.x + cancel.x, settings.rect.y + cancel.y);
  ASSERT_TRUE(WaitForOnlyTheEditorWindow(5000)) << "the Settings window stayed open:" << stage_.ScreenList();

  ASSERT_TRUE(ChooseMenu("Help", "About Vesk Editor")) << "the Help menu did not open:" << stage_.ScreenList();
  TopWindow about;
  ASSERT_TRUE(WaitForOneOtherWindow(&about, 5000)) << "no About box:" << stage_.ScreenList();
  EXPECT_FALSE(WaitUntil([&] { return OtherWindows().empty(); }, 1500)) << "the About box closed by itself";
  stage_.x().CloseBox(about.id);
  EXPECT_TRUE(WaitForOnlyTheEditorWindow(5000)) << "the About box stayed open:" << stage_.ScreenList();
}

// A menu chosen with one press, the way most people choose: pressed on
// "Audio", held until the menu shows, dragged down to "Settings..." and let
// go there. The Settings window opens, and the menu has gone.
TEST_F(Journey, PressingAudioDraggingToSettingsAndLettingGoOpensTheSettingsWindow) {
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  const Rect w = Window();
  const Point audio = WindowMap::MenuTitle("Audio");
  TopWindow menu;
  ASSERT_TRUE(PressDragAndRelease(w.x + audio.x, w.y + audio.y, WindowMap::MenuItem("Audio", "Settings..."), &menu))
      << "the Audio menu did not open:" << stage_.ScreenList();
  TopWindow settings;
  ASSERT_TRUE(WaitUntil([&] { return FindWindowSized(WindowMap::SettingsWidth(), WindowMap::SettingsHeight(), &settings); }, 5000))
      << "letting go on Settings... opened no Settings window:" << stage_.ScreenList();
  EXPECT_TRUE(WaitForWindowGone(menu, 5000)) << "the menu stayed open:" << stage_.ScreenList();
  const Point cancel = WindowMap::SettingsButton("Cancel");
  ClickIn(settings, cancel);
  EXPECT_TRUE(WaitForOnlyTheEditorWindow(5000)) << "the Settings window stayed open:" << stage_.ScreenList();
}

// An open menu (of the menu strip, UTILITY's, the logo's) closes on a press
// outside it, on the page or beside the window. That press only closes it:
// the tab it lands on is not chosen; and the window takes the clicks that
// follow, which an open menu would have taken for its items.
TEST_F(Journey, APressOutsideAnOpenMenuClosesItAndTheWindowTakesTheClicksThatFollow) {
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  const Point file = WindowMap::MenuTitle("File");
  const Point utility = Map().Panel(OskendBackgroundLayer::kIdUtility);
  const Point logo = Map().Panel(OskendBackgroundLayer::kIdLogo);
  struct Opener {
    const char* menu;
    std::function<bool(TopWindow*)> open;
  } openers[] = {
      {"File", [&](TopWindow* m) { return PopUp(Window().x + file.x, Window().y + file.y, m); }},
      {"UTILITY", [&](TopWindow* m) { return PopUp(View().x + utility.x, View().y + utility.y, m); }},
      {"the logo's", [&](TopWindow* m) { return PopUp(View().x + logo.x, View().y + logo.y, m); }},
  };
  const int width = View().width;
  for (const std::string where : {"on the page", "beside the window"}) {
    for (const Opener& o : openers) {
      SCOPED_TRACE(std::string(o.menu) + " menu, a press " + where);
      const Picture page = SettledPage();
      TopWindow menu;
      ASSERT_TRUE(o.open(&menu)) << "the menu did not open:" << stage_.ScreenList();
      if (where == "on the page") {
        Click(Map().MainTab(0, 1));
      } else {
        const Rect w = Window();
        stage_.x().Click(w.x + w.width + 40, w.y + w.height / 2);
      }
      ASSERT_TRUE(WaitForWindowGone(menu, 5000)) << "the menu stayed open:" << stage_.ScreenList();
      ASSERT_TRUE(WaitForOnlyTheEditorWindow(5000)) << "a window stayed open:" << stage_.ScreenList();
      // The place the menu left is drawn again a moment after it goes (a
      // loaded machine holds that a while): the page as before, then no
      // change for a second.
      const auto shown = [&] { return Shot(0, kPageTop, width, kPageBottom - kPageTop).pixels; };
      EXPECT_TRUE(WaitUntil([&] { return shown() == page.pixels; }, 5000) &&
                  !WaitForChange(page, 0, kPageTop, width, kPageBottom - kPageTop, 1000))
          << "the press that closed the menu switched the page";
    }
  }
  ExpectTheWindowTakesClicks(*this);
}

// A performance chosen in the sound browser plays at once, without being
// loaded into the editor; the display, refreshed meanwhile, names the
// performance whose number it shows: during the audition the name it shows
// after OK, not the one it showed before. (The open browser shades the
// window: the names are compared with a browser open each time.)
TEST_F(Journey, TheDisplayNamesThePerformanceAuditionedInTheSoundBrowser) {
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  const Point number = Map().Panel(OskendBackgroundLayer::kIdProgNumber);
  const Point name = Map().Panel(OskendBackgroundLayer::kIdSoundName);
  auto numberShown = [&] { return Settled(number.x - 20, number.y - 6, 40, 12); };
  auto nameShown = [&] { return Settled(name.x - 60, name.y - 6, 120, 12); };
  const Point browser = Map().OpenSoundBrowser();
  auto openBrowser = [&] {
    // Once a browser that just closed has been drawn over: that change is
    // not the browser opening.
    const Picture whole = Settled(0, 0, View().width, View().height);
    Click(browser);
    EXPECT_TRUE(WaitForChange(whole, 0, 0, View().width, View().height, 5000)) << "no sound browser";
    Settled(0, 0, View().width, View().height);
  };
  openBrowser();
  const Picture numberBefore = numberShown(), nameBefore = nameShown();
  const size_t from = Received().size();
  Click(Map().PickerRow(7));
  ASSERT_TRUE(WaitForReceived([](const SynthRecordLine& l) { return l.what == "program"; }, 5000, from))
      << "the chosen performance did not play:" << stage_.RecordTail();
  // The display follows at its next refresh.
  ASSERT_TRUE(WaitUntil([&] { return numberShown().pixels != numberBefore.pixels; }, 5000))
      << "the display did not show the chosen performance's number";
  const Picture during = nameShown();
  EXPECT_NE(during.pixels, nameBefore.pixels) << "the display kept the name of the performance before";

  Click(Map().PickerOk());
  ASSERT_TRUE(WaitForOnlyTheEditorWindow(10000)) << "a window stayed open:" << stage_.ScreenList();
  openBrowser();
  EXPECT_EQ(during.pixels, nameShown().pixels)
      << "during the audition the display named another performance than after OK";
  Click(Map().PickerCancel());
  EXPECT_TRUE(WaitForOnlyTheEditorWindow(10000)) << "the sound browser stayed open:" << stage_.ScreenList();
}

// PROG, then a timbre switch while the switches flash: program mode edits
// that timbre's program (its name on the display) and its insert effect
// (the fourth timbre has none, and its page says so).
TEST_F(Journey, ProgramModeFollowsTheTimbreChosenAfterProg) {
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  // The current performance taken in and shown (which timbres play, so
  // which switches may be chosen) before the first PROG.
  Settled(0, 0, View().width, View().height);
  constexpr int kIfxPage = 7;
  struct Seen {
    Picture name, ifx;
  };
  // The display's name and the insert effect page of program mode as they
  // stand after PROG and the choice of timbre switch `timbre` (0-based).
  auto afterChoosing = [&](int timbre) {
    Seen seen;
    const size_t from = Received().size();
    Click(Map().Panel(OskendBackgroundLayer::kIdModeSwitch + 1));
    Click(Map().Panel(OskendBackgroundLayer::kIdRTSwitch + timbre));
    EXPECT_TRUE(WaitForReceived([&](const SynthRecordLine& l) { return l.IsParam(l.section, 0x010a) && l.value == timbre; }, 5000, from))
        << "the choice of timbre " << timbre + 1 << " did not reach the synthesizer";
    EXPECT_TRUE(WaitForReceived([](const SynthRecordLine& l) { return l.what == "mode"; }, 5000, from)) << "no mode change";
    EXPECT_TRUE(WaitForOnlyTheEditorWindow(10000));
    Map().ToMode(eMode_ProgEdit);
    const Point name = Map().Panel(OskendBackgroundLayer::kIdSoundName);
    seen.name = Settled(name.x - 60, name.y - 6, 120, 12);
    Click(Map().MainTab(1, kIfxPage));
    seen.ifx = SettledPage();
    // Back to performance mode for the next choice.
    Click(Map().Panel(OskendBackgroundLayer::kIdModeSwitch));
    Map().ToMode(eMode_Combi);
    EXPECT_TRUE(WaitForReceived([](const SynthRecordLine& l) { return l.what == "mode" && l.words == std::vector<std::string>{"0"}; }, 5000, from));
    EXPECT_TRUE(WaitForOnlyTheEditorWindow(10000));
    return seen;
  };
  const Seen first = afterChoosing(0);
  const Seen second = afterChoosing(1);
  const Seen fourth = afterChoosing(3);
  // Timbres 1 and 2 play different programs, each shown by its own name.
  EXPECT_NE(first.name.pixels, second.name.pixels) << "timbre 2's program shows timbre 1's name";
  // Timbres 1 and 2 have an insert effect, timbre 4 none: their pages differ.
  EXPECT_NE(first.ifx.pixels, fourth.ifx.pixels) << "timbre 1's insert effect page shows what timbre 4's does";
  EXPECT_NE(second.ifx.pixels, fourth.ifx.pixels) << "timbre 2's insert effect page shows what timbre 4's does";
}

// A timbre switched on again takes its program's insert effect and sends,
// on the screen and in the synthesizer alike: Receive Current Performance
// afterwards leaves the screen as it was, and the synthesizer holds the
// program's sends for the timbre.
TEST_F(Journey, ATimbreSwitchedOnAgreesWithTheSynthesizerAfterReceiveCurrentPerformance) {
  ASSERT_NO_FATAL_FAILURE(StartConnected());
  constexpr int kTimbre = 2, kSwitch = 0x22B + 0x100 * kTimbre, kSend1 = 0x236 + 0x100 * kTimbre;
  constexpr size_t kCombiEdit = 783512, kTimbreRecord = kCombiEdit + 628 + 44 * kTimbre;
  // The row's insert effect and sends (not its switch, which shows on and
  // off by itself).
  const Point send1 = Map().OnPage(0, 0, kSend1);
  auto effects = [&] { return Settled(send1.x - 180, send1.y - 20, 250, 40); };
  const Picture before = effects();
  auto toggle = [&](int value) {
    const size_t from = Received().size();
    Click(Map().OnPage(0, 0, kSwitch));
    return WaitForReceived([&](const SynthRecordLine& l) { return l.IsParam(0, kSwitch) && l.value == value; }, 5000, from);
  };
  ASSERT_TRUE(toggle(0)) << "timbre 3 was not switched off";
  ASSERT_TRUE(toggle(1)) << "timbre 3 was not switched on";
  // The window shows it after the synthesizer has it, later still on a
  // loaded machine: a settled area is no proof of a redrawn one.
  EXPECT_TRUE(WaitForChange(before, send1.x - 180, send1.y - 20, 250, 40, 5000))
      << "switched on, timbre 3 kept its insert effect and sends";
  const Picture on = effects();
  EXPECT_NE(on.pixels, before.pixels) << "switched on, timbre 3 kept its insert effect and sends";

  const size_t from = Received().size();
  ASSERT_TRUE(ChooseUtility("Receive Current Performance")) << "the UTILITY menu did not open";
  ASSERT_TRUE(AcceptQuestion(5000)) << "no question before Receive Current Performance";
  EXPECT_TRUE(WaitForReceived([](const SynthRecordLine& l) { return l.what == "request-current"; }, 5000, from))
      << "the current performance was not asked for:" << stage_.RecordTail();
  ASSERT_TRUE(WaitForOnlyTheEditorWindow(10000));
  EXPECT_EQ(effects().pixels, on.pixels) << "what came back from the synthesizer is not what the screen showed";

  const std::vector<uint8_t> memory = stage_.SynthMemory();
  ASSERT_FALSE(memory.empty());
  const int program = (memory[kTimbreRecord + 1] << 7) | (memory[kTimbreRecord] & 0x7F);
  const size_t stored = 1736 + size_t(program) * 1472;
  EXPECT_EQ(memory[kTimbreRecord + 15], memory[stored + 94]) << "send 1";
  EXPECT_EQ(memory[kTimbreRecord + 16], memory[stored + 95]) << "send 2";
}

}  // namespace
}  // namespace vesk::journey
