// The synthesizer's panel sends program banks A to D while the MIDI system
// holds its client now and then (an asynchronous server): what a late
// cycle spoiled is asked for again, under the link's windows, while the
// person clicks a page tab or drags a knob. Nothing they do is lost.
//
// VESK_ASK_TRIES=n tries each journey n times and prints a line of figures
// per try (how long the person waited for what they did to take effect).
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/journeys/EditorJourney.h"

namespace vesk::journey {
namespace {

using Clock = std::chrono::steady_clock;

int AskTries() {
  const char* s = std::getenv("VESK_ASK_TRIES");
  return s && std::atoi(s) > 0 ? std::atoi(s) : 1;
}

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

class AskingAgainJourney : public EditorJourney {
 protected:
  void SetUp() override {
    stage_.SetServerMode({.synchronous = false, .periodFrames = 1024});
    // The panel sends banks A to D, with 4 of the cycles that send them
    // held 300 ms (a loaded machine).
    stage_.AddSynthOptions({"--panel-banks", "4", "--panel-holds", "4", "--panel-hold-ms", "300"});
    EditorJourney::SetUp();
  }
  // Waits until the panel's banks and all that was asked for again are
  // over: no window but the editor's for two seconds.
  bool AwaitQuiet(int ms) {
    Clock::time_point quietSince = Clock::now();
    return WaitUntil(
        [&] {
          if (!OtherWindows().empty() || stage_.EditorShielded()) quietSince = Clock::now();
          return SecondsSince(quietSince) >= 2.0;
        },
        ms);
  }
};

// A click on a page tab while a window of the link shows (the panel's
// banks received, or asked for again) is taken.
TEST_F(AskingAgainJourney, AClickOnAPageTabWhileBanksAreAskedForAgainIsTaken) {
  StartConnected();
  for (int t = 0; t < AskTries(); ++t) {
    // Another tab each time: a click taken always changes the page.
    const int tab = 1 + t % 2;
    const Point at = Map().MainTab(0, tab);
    const Picture before = SettledPage();
    const Clock::time_point sent = Clock::now();
    stage_.SignalSynth(SIGTTOU);
    // The person clicks once a window of the link shows, two seconds in.
    bool windowShown = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
          windowShown = windowShown || !OtherWindows().empty();
          return windowShown && SecondsSince(sent) >= 2.0;
        },
        15000))
        << "no window showed for the panel's banks";
    const bool showsAtClick = !OtherWindows().empty();
    const Clock::time_point clicked = Clock::now();
    Click(at);
    const bool taken = WaitForChange(before, 0, kPageTop, View().width, kPageBottom - kPageTop, 10000);
    const double tookS = SecondsSince(clicked);
    ASSERT_TRUE(AwaitQuiet(60000)) << "a window stayed:" << stage_.ScreenList();
    std::printf("| click on a tab | try %d | %.1f s after the panel | window at the click: %s | %s | %.2f s |\n", t + 1,
                std::chrono::duration<double>(clicked - sent).count(), showsAtClick ? "yes" : "no",
                taken ? "taken" : "lost", taken ? tookS : 0.0);
    EXPECT_TRUE(taken) << "the click on tab " << tab << " was lost";
    // Back to the first page for the next try.
    if (taken && t + 1 < AskTries()) {
      Click(Map().MainTab(0, 0));
      SettledPage();
    }
  }
  EXPECT_EQ(stage_.EditorErrors().find("was not taken"), std::string::npos) << stage_.EditorErrors();
}

// A knob dragged while the banks come keeps every step: no window of the
// link shows (and holds the editor off) while the button is held, and the
// synthesizer ends with what the editor shows.
TEST_F(AskingAgainJourney, AKnobDraggedWhileBanksComeKeepsAllItsSteps) {
  StartConnected();
  constexpr int kTimbre1Volume = 0x202, kMoves = 11, kPixels = 4;
  const Point knob = Map().OnPage(0, 0, kTimbre1Volume);
  const Rect v = View();
  auto& x = stage_.x();
  const auto windowHolds = [&] { return !OtherWindows().empty() || stage_.EditorShielded(); };
  for (int t = 0; t < AskTries(); ++t) {
    const size_t from = Received().size();
    const int dir = t % 2 == 0 ? -1 : 1;
    x.MoveTo(v.x + knob.x, v.y + knob.y);
    x.Press();
    x.Sync();
    const Clock::time_point pressed = Clock::now();
    // 11 moves of 4 pixels, 150 ms apart, at the person's pace; a move
    // made while a window of the link holds the editor off is lost. The
    // banks come once the drag has begun (the program has read the press
    // by its first move).
    int heldOff = 0;
    bool windowMeanwhile = false;
    std::string seen;
    for (int i = 1; i <= kMoves; ++i) {
      while (SecondsSince(pressed) < 0.15 * i)
        if (!windowMeanwhile && windowHolds()) {
          windowMeanwhile = true;
          seen = stage_.ScreenList() + (stage_.EditorShielded() ? " (the editor shielded)" : "");
        }
      x.MoveTo(v.x + knob.x, v.y + knob.y + dir * kPixels * i);
      x.Sync();
      if (i == 1) stage_.SignalSynth(SIGTTOU);
      heldOff += windowHolds();
    }
    x.Release();
    x.Sync();
    // The banks go, and what was spoiled is asked for again, after the drag.
    bool afterwards = false;
    WaitUntil(
        [&] {
          afterwards = afterwards || windowHolds();
          return afterwards;
        },
        15000);
    ASSERT_TRUE(AwaitQuiet(60000)) << "a window stayed:" << stage_.ScreenList();
    std::vector<int> heard;
    const std::vector<SynthRecordLine> lines = Received();
    for (size_t i = from; i < lines.size(); ++i)
      if (lines[i].what == "param" && lines[i].id == kTimbre1Volume) heard.push_back(lines[i].value);
    std::printf("| drag on a knob | try %d | moves while a window held the editor off: %d of %d | a window "
                "meanwhile: %s | after the release: %s | volumes heard %zu |\n",
                t + 1, heldOff, kMoves, windowMeanwhile ? "yes" : "no", afterwards ? "yes" : "no", heard.size());
    EXPECT_EQ(heldOff, 0) << "moves of the drag were held off by a window of the link:" << seen;
    EXPECT_FALSE(windowMeanwhile) << "a window of the link showed while the knob was held:" << seen;
    EXPECT_FALSE(heard.empty()) << "the synthesizer heard nothing of the drag";
  }
  EXPECT_EQ(stage_.EditorErrors().find("was not taken"), std::string::npos) << stage_.EditorErrors();
}

}  // namespace
}  // namespace vesk::journey
