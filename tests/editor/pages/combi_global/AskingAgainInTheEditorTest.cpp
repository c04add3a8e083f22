// The synthesizer's panel sends program banks that a late cycle of the MIDI
// system spoils on their way, so the link asks the synthesizer for them
// again, while the person works in the editor's window: the progress
// window as the editor draws it (on headless windows), the real pages, the
// model over the virtual bus, all on simulated time. The person's input is
// never lost to asking again, and what they cancel is named.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/controls/CTabControl.h"
#include "editor/controls/DrawnForm.h"
#include "editor/controls/DrawnProgressWindow.h"
#include "editor/shell/CTabPageLayer.h"
#include "hfc/CHfcVstEditor.h"
#include "model/ISection.h"
#include "model/ISoundSection.h"
#include "os/Alert.h"
#include "os/Clock.h"
#include "os/MainLoop.h"
#include "os/ProgressWindow.h"
#include "os/window/HeadlessWindow.h"
#include "remote/CRemoteMIDIImpl.h"
#include "remote/CRemoteMIDIImplDetail.h"
#include "remote/SynthSysEx.h"
#include "tests/support/pageharness/PageHarness.h"
#include "tests/support/pageharness/TabMiddle.h"
#include "tests/support/rootharness/RealPagesRoot.h"

namespace {

using vesk::test::PageHarness;
using vesk::test::SimSynth;
using S = Oskend::SynthSysEx;
using Bytes = std::vector<uint8_t>;

constexpr int kTimbre1Volume = 0x202;

class AskingAgainInTheEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    // The drawn progress window, with its modal run, on headless windows.
    DrawnForm::SetWindowMaker([this](const DrawnForm::WindowPlacement& p) -> std::unique_ptr<os::Window> {
      auto w = os::HeadlessWindow::Create(p.width, p.height, p.x, p.y);
      // (The panel's banks, received unasked, have windows of their own.)
      if (p.width == DrawnProgressWindow::kWidth && p.height == DrawnProgressWindow::kHeight && Link()->AskingAgain()) {
        ++progressWindows_;
        progress_ = w.get();
      }
      return w;
    });
    os::ProgressWindow::SetFactory([] { return std::make_unique<DrawnProgressWindow>(); });
    ASSERT_TRUE(root_.Open());
  }
  void TearDown() override {
    os::ProgressWindow::SetFactory(nullptr);
    DrawnForm::SetWindowMaker(nullptr);
  }

  Oskend::CRemoteMIDIImpl* Link() { return dynamic_cast<Oskend::CRemoteMIDIImpl*>(h_.model().GetRemoteMidi()); }
  os::HeadlessWindow* Editor() { return static_cast<os::HeadlessWindow*>(h_.window().GetPlatformWindow()); }
  os::MainLoop& Loop() { return h_.env().loop(); }
  uint64_t NowMs() { return os::NowUs() / 1000; }

  // The panel sends program banks A.. (`banks` of them), each met by a
  // late cycle halfway (a piece doubled and the next lost); what the
  // synthesizer holds is not what the editor had.
  void PanelSendsSpoiledBanks(int banks) {
    std::vector<Bytes> dumps;
    h_.device().With([&](SimSynth& s) {
      for (int b = 0; b < banks; ++b) {
        dumps.push_back(s.PanelDump(S::kKindProgBank, b, -1));
        s.Memory()[SimSynth::ProgOffset(b, 3) + 40] ^= 0x15;
      }
    });
    for (const Bytes& dump : dumps) {
      h_.device().RunLateAfterSending(dump.size() / 2, true);
      h_.device().Emit(dump);
    }
  }
  // Runs fn at `ms` from now on the loop, also inside a modal run.
  void At(uint64_t ms, std::function<void()> fn) { Loop().AddTimer(ms, 0, std::move(fn)); }
  // Runs fn on the loop once asking again waits for the synthesizer's
  // answer under its window.
  void WhileAskingAgain(std::function<void()> fn) {
    At(5, [this, fn] {
      if (Link()->AskingAgain() && Loop().ModalDepth() > 0)
        fn();
      else
        WhileAskingAgain(fn);
    });
  }
  // Asking again has ended, with nothing left to ask for.
  bool Settled() {
    return !Link()->AskingAgain() && Loop().ModalDepth() == 0 && !h_.model().GetRemoteMidi()->UIIsActive();
  }
  // Each bank in the image as the synthesizer holds it.
  void ExpectBanksAsTheSynthesizerHoldsThem(int banks) {
    const Bytes memory = h_.device().Memory();
    const uint8_t* image = h_.model().GetRawChunk().data();
    for (int b = 0; b < banks; ++b) {
      const size_t at = SimSynth::ProgOffset(b, 0);
      EXPECT_TRUE(std::equal(image + at, image + at + S::kProgBankSize, memory.begin() + at))
          << "program bank " << char('A' + b) << " is not as the synthesizer holds it";
    }
  }
  // The window point of tab `index` of the main strip of `guiMode`.
  std::pair<int, int> TabPoint(int guiMode, int index) {
    vesk::test::TabPoint at;
    EXPECT_TRUE(vesk::test::TabMiddle(*root_->GetMainTab(guiMode), index, &at)) << "no tab " << index;
    return {root_->GetRect().left + at.x, root_->GetRect().top + at.y};
  }
  void Mouse(os::MouseEvent::Kind kind, int x, int y) {
    os::MouseEvent e;
    e.kind = kind;
    e.button = kind == os::MouseEvent::Kind::kDrag ? os::MouseButton::kNone : os::MouseButton::kLeft;
    e.clickCount = 1;
    e.x = x;
    e.y = y;
    Editor()->InjectMouse(e);
  }
  // The values of timbre 1's volume the synthesizer was sent, in order.
  std::vector<int> VolumesSent() {
    std::vector<int> sent;
    for (const auto& e : h_.device().Log())
      if (e.kind == vesk::test::SimSynthEvent::kParamChange && e.id == kTimbre1Volume) sent.push_back(e.value);
    return sent;
  }

  PageHarness h_;
  vesk::test::RealPagesRoot root_{h_};
  int progressWindows_ = 0;
  os::HeadlessWindow* progress_ = nullptr;
};

// A click on a page tab while the banks are asked for again is taken: it
// ends the asking, reaches the editor, and what was not yet had is asked
// for once the click is over.
TEST_F(AskingAgainInTheEditor, AClickOnAPageTabMeanwhileIsTakenAndNothingIsLost) {
  CTabControl* strip = root_->GetMainTab(1);
  const int from = strip->GetActivePageIndex(), to = from == 2 ? 3 : 2;
  const auto [x, y] = TabPoint(1, to);
  ::testing::internal::CaptureStderr();
  PanelSendsSpoiledBanks(4);
  uint64_t clickedMs = 0, takenMs = 0;
  WhileAskingAgain([&] {
    clickedMs = NowMs();
    Mouse(os::MouseEvent::Kind::kDown, x, y);
    Mouse(os::MouseEvent::Kind::kUp, x, y);
  });
  ASSERT_TRUE(Loop().RunUntil([&] { return clickedMs != 0; }, 20'000)) << "nothing was asked for again";
  ASSERT_TRUE(Loop().RunUntil(
      [&] {
        if (strip->GetActivePageIndex() == to && takenMs == 0) takenMs = NowMs();
        return takenMs != 0;
      },
      5'000))
      << "the click on the tab was lost";
  EXPECT_LE(takenMs - clickedMs, 500u) << "the click waited for what was asked again";
  ASSERT_TRUE(Loop().RunUntil([&] { return Settled(); }, 60'000));
  Loop().RunFor(20'000);
  h_.Idle();
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(strip->GetActivePageIndex(), to);
  ExpectBanksAsTheSynthesizerHoldsThem(4);
  EXPECT_EQ(told.find("was not taken"), std::string::npos) << told;
}

// The same for the window of a bank the panel sends unasked: a click while
// it is received ends its window and is taken, and the bank is asked for
// once the click is over.
TEST_F(AskingAgainInTheEditor, AClickWhileThePanelsBankIsReceivedIsTakenAndTheBankThenAskedFor) {
  CTabControl* strip = root_->GetMainTab(1);
  const int to = strip->GetActivePageIndex() == 2 ? 3 : 2;
  const auto [x, y] = TabPoint(1, to);
  Bytes dump;
  h_.device().With([&](SimSynth& s) {
    s.Memory()[SimSynth::ProgOffset(1, 7) + 40] ^= 0x2A;
    dump = s.PanelDump(S::kKindProgBank, 1, -1);
  });
  // In 20 pieces 50 ms apart, as a MIDI system's cycles carry it.
  constexpr size_t kPieces = 20;
  const size_t piece = (dump.size() + kPieces - 1) / kPieces;
  for (size_t i = 0; i < kPieces; ++i)
    At(1 + 50 * i, [&, i] {
      h_.device().Device().EmitList(
          {Bytes(dump.begin() + i * piece, dump.begin() + std::min(dump.size(), (i + 1) * piece))});
    });
  bool clicked = false;
  const std::function<void()> whileReceived = [&] {
    if (Loop().ModalDepth() > 0 && !Link()->AskingAgain() && h_.model().GetRemoteMidi()->UIIsActive()) {
      clicked = true;
      Mouse(os::MouseEvent::Kind::kDown, x, y);
      Mouse(os::MouseEvent::Kind::kUp, x, y);
    } else {
      At(5, whileReceived);
    }
  };
  At(5, whileReceived);
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(Loop().RunUntil([&] { return clicked; }, 5'000)) << "the bank was received with no window";
  EXPECT_TRUE(Loop().RunUntil([&] { return strip->GetActivePageIndex() == to; }, 2'000))
      << "the click on the tab was lost";
  ASSERT_TRUE(Loop().RunUntil([&] { return Settled(); }, 60'000));
  Loop().RunFor(5'000);
  const std::string told = ::testing::internal::GetCapturedStderr();
  ExpectBanksAsTheSynthesizerHoldsThem(2);
  EXPECT_EQ(told.find("was not taken"), std::string::npos) << told;
}

// A knob dragged when the banks come keeps every step: nothing is asked
// for again until it is let go, and then every bank is.
TEST_F(AskingAgainInTheEditor, AKnobDraggedWhenAskingWouldBeginKeepsAllItsSteps) {
  root_.ToMode(eMode_Combi);
  auto* page = dynamic_cast<CTabPageLayer*>(root_->GetMainTab(0)->GetTabPageLayer(0));
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->GetSublevelTabControl(), nullptr);
  auto* play = dynamic_cast<CTabPageLayer*>(page->GetSublevelTabControl()->GetActivePage());
  ASSERT_NE(play, nullptr);
  CHfcControl* knob = play->GetControlById(kTimbre1Volume);
  ASSERT_NE(knob, nullptr);
  const auto [x, y] = PageHarness::MiddleOf(*play, *knob);
  Oskend::ISection* timbre = nullptr;
  ASSERT_TRUE(h_.synth()->GetEditBuffer(eMode_Combi)->FindSectionByPID(kTimbre1Volume, &timbre));
  const int start = timbre->GetParamI(kTimbre1Volume);
  // 4 pixels each 150 ms: 11 moves over 1.65 s, long past the moment
  // asking again would begin.
  constexpr int kMoves = 11, kPixels = 4;
  // How many volumes went, and how far the last is from where it began.
  const auto drag = [&](int dir, bool banks) {
    const size_t before = VolumesSent().size();
    const int from = timbre->GetParamI(kTimbre1Volume);
    bool released = false;
    Mouse(os::MouseEvent::Kind::kDown, x, y);
    if (banks) PanelSendsSpoiledBanks(2);
    for (int i = 1; i <= kMoves; ++i)
      At(150 * i, [&, i] { Mouse(os::MouseEvent::Kind::kDrag, x, y + dir * kPixels * i); });
    At(150 * kMoves + 100, [&] {
      Mouse(os::MouseEvent::Kind::kUp, x, y + dir * kPixels * kMoves);
      released = true;
    });
    EXPECT_TRUE(Loop().RunUntil([&] { return released; }, 30'000));
    Loop().RunFor(100);
    h_.Idle();
    const std::vector<int> sent = VolumesSent();
    return std::make_pair(sent.size() - before, sent.empty() ? 0 : sent.back() - from);
  };
  // Away from the nearer end and back, with nothing asked for again; then
  // back again while the banks come as the drag begins.
  const int away = start > 63 ? 1 : -1;
  const auto there = drag(away, false);
  ASSERT_GE(there.first, size_t(kMoves / 2));
  const auto back = drag(-away, false);
  drag(away, false);
  EXPECT_EQ(drag(-away, true), back) << "the drag lost steps to asking again (volumes sent, how far they went)";
  ASSERT_TRUE(Loop().RunUntil([&] { return Settled() && progressWindows_ > 0; }, 60'000));
  Loop().RunFor(2'000);
  EXPECT_EQ(timbre->GetParamI(kTimbre1Volume), VolumesSent().back())
      << "the synthesizer has another volume than the editor";
  ExpectBanksAsTheSynthesizerHoldsThem(2);
}

// A person who never pauses: a click every 100 ms, on one page tab and then
// the other, while four banks are asked for again. The window their first
// click ends waits for a pause of theirs, which never comes; past its
// patience the next keeps their clicks until its exchange has ended and
// hands them on then. Asking again finishes within the bounds written
// beside it, with few messages to the synthesizer, and every click is
// taken, in order.
TEST_F(AskingAgainInTheEditor, APersonWhoNeverPausesDoesNotKeepItFromFinishing) {
  CTabControl* strip = root_->GetMainTab(1);
  const int from = strip->GetActivePageIndex(), to = from == 2 ? 3 : 2;
  const std::pair<int, int> at[2] = {TabPoint(1, to), TabPoint(1, from)};
  // Each page the strip shows after each item the loop runs: a click taken
  // changes it.
  int changes = 0, shown = from;
  Loop().SetAfterEachItem([&] {
    if (const int now = strip->GetActivePageIndex(); now != shown) {
      ++changes;
      shown = now;
    }
  });
  constexpr int kBanks = 4;
  const auto banksAsTheSynthesizerHoldsThem = [&] {
    const Bytes memory = h_.device().Memory();
    const uint8_t* image = h_.model().GetRawChunk().data();
    const size_t begin = SimSynth::ProgOffset(0, 0), end = SimSynth::ProgOffset(kBanks - 1, 0) + S::kProgBankSize;
    return std::equal(image + begin, image + end, memory.begin() + begin);
  };
  // Each answer takes most of a second, as a bank does over JACK.
  h_.device().With([](SimSynth& s) { s.Settings().answerDelayUs = 800'000; });
  const size_t handled = h_.device().MessagesHandled();
  PanelSendsSpoiledBanks(kBanks);
  ASSERT_FALSE(banksAsTheSynthesizerHoldsThem());
  int clicks = 0;
  bool clicking = true;
  const auto clicker = Loop().AddTimer(100, 100, [&] {
    if (!clicking) return;
    const auto [x, y] = at[clicks % 2];
    Mouse(os::MouseEvent::Kind::kDown, x, y);
    Mouse(os::MouseEvent::Kind::kUp, x, y);
    ++clicks;
  });
  const uint64_t startMs = NowMs();
  // The bound: the first window, then for each bank its patience for a
  // pause and the hold of one exchange, with a second to spare.
  constexpr uint64_t kBoundMs =
      kBanks * (Oskend::remote_midi::kAskAgainPatienceMs + Oskend::remote_midi::kAskAgainHoldMs) + 1'000;
  const bool finished = Loop().RunUntil(
      [&] { return progressWindows_ > 0 && !Link()->AskingAgain() && banksAsTheSynthesizerHoldsThem(); },
      kBoundMs + 30'000);
  const uint64_t tookMs = NowMs() - startMs;
  const size_t sent = h_.device().MessagesHandled() - handled;
  const int clicksMeanwhile = clicks;
  clicking = false;
  Loop().RemoveTimer(clicker);
  ASSERT_TRUE(Loop().RunUntil([&] { return Settled(); }, 30'000));
  Loop().RunFor(2'000);
  Loop().SetAfterEachItem(nullptr);
  std::printf("asking again under clicks every 100 ms: %s after %llu ms, %zu messages to the synthesizer, %d "
              "windows, %d clicks, %d taken\n",
              finished ? "finished" : "not finished", static_cast<unsigned long long>(tookMs), sent,
              progressWindows_, clicks, changes);
  ASSERT_TRUE(finished) << "asking again never finished while the person clicked";
  EXPECT_LE(tookMs, kBoundMs) << "asking again finished only past its bound";
  EXPECT_GT(clicksMeanwhile, 20) << "the person did not click meanwhile";
  // A bank asked for twice at most (a window their click ended, and the
  // one that had it), with the markers that clear the way.
  EXPECT_LE(sent, size_t(kBanks * 2 + 20)) << "asking again sent too much";
  EXPECT_EQ(changes, clicks) << "clicks were lost";
  ExpectBanksAsTheSynthesizerHoldsThem(kBanks);
}

// A key whose release never reaches the program (it went to another
// program's window) holds asking again back ten seconds at most.
TEST_F(AskingAgainInTheEditor, AGestureThatNeverEndsHoldsAskingAgainBackTenSecondsAtMost) {
  Editor()->InjectKey(os::KeyEvent::Kind::kDown, 'a');
  Loop().RunPending();
  ASSERT_TRUE(Loop().GestureGoingOn());
  const uint64_t sentMs = NowMs();
  PanelSendsSpoiledBanks(1);
  uint64_t askedMs = 0;
  WhileAskingAgain([&] { askedMs = NowMs(); });
  ASSERT_TRUE(Loop().RunUntil([&] { return askedMs != 0; }, 20'000)) << "nothing was asked for again";
  EXPECT_GE(askedMs - sentMs, 9'000u) << "asked for again while a key was held";
  EXPECT_LE(askedMs - sentMs, 11'000u);
  ASSERT_TRUE(Loop().RunUntil([&] { return Settled(); }, 30'000));
  Loop().RunFor(2'000);
  ExpectBanksAsTheSynthesizerHoldsThem(1);
}

// What waits is asked for under one window; its Cancel gives up all that
// waits, and a message box names it.
TEST_F(AskingAgainInTheEditor, WhatWaitsIsAskedUnderOneWindowAndCancelSaysWhatWasNotTaken) {
  PanelSendsSpoiledBanks(4);
  ASSERT_TRUE(Loop().RunUntil([&] { return progressWindows_ > 0; }, 20'000)) << "nothing was asked for again";
  ASSERT_TRUE(Loop().RunUntil([&] { return Settled(); }, 60'000));
  Loop().RunFor(2'000);
  EXPECT_EQ(progressWindows_, 1) << "each bank asked for again had a window of its own";
  ExpectBanksAsTheSynthesizerHoldsThem(4);

  os::HeadlessAlert::Reset();
  ::testing::internal::CaptureStderr();
  PanelSendsSpoiledBanks(3);
  // Cancel, as soon as the first bank is asked for.
  WhileAskingAgain([&] {
    ASSERT_NE(progress_, nullptr);
    progress_->InjectClick(os::MouseButton::kLeft, DrawnProgressWindow::kWidth - 50, DrawnProgressWindow::kHeight - 25);
  });
  ASSERT_TRUE(Loop().RunUntil([&] { return !os::HeadlessAlert::Transcript().empty(); }, 30'000))
      << "Cancel said nothing in a window";
  const std::string told = ::testing::internal::GetCapturedStderr();
  const std::string said = os::HeadlessAlert::Transcript().front().request.explanation;
  for (const char* bank : {"program bank A", "program bank B", "program bank C"})
    EXPECT_NE(said.find(bank), std::string::npos) << bank << " is not named: " << said;
  EXPECT_NE(said.find("cancelled"), std::string::npos) << said;
  EXPECT_NE(told.find("program bank C was not taken as it came, and asking for it again was cancelled"),
            std::string::npos)
      << told;
  // Given up: nothing more is asked for.
  const int windows = progressWindows_;
  Loop().RunFor(5'000);
  EXPECT_EQ(progressWindows_, windows);
}

// The MIDI system never tells in time whether a late cycle met what
// crossed it (a stalled server): what the panel sends is asked for again,
// which fails each time, and is given up. That is said in the editor, in a
// message box that names it as the display does, why asking failed and
// what the person can do; the terminal's words name it too, and read right
// whatever its name.
TEST_F(AskingAgainInTheEditor, WhatIsGivenUpIsSaidInTheEditorInItsWords) {
  struct Case {
    uint8_t kind;
    int bank, number;
    bool current;
    const char* name;
  };
  const Case cases[] = {
      {S::kKindProg, 0, 0, true, "the program edit buffer"},
      {S::kKindProg, 2, 10, false, "program C010"},
      {S::kKindProgBank, 1, -1, false, "program bank B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    os::HeadlessAlert::Reset();
    h_.bus().DelayLateNotices(0);
    ASSERT_TRUE(Loop().RunUntil([&] { return Settled(); }, 60'000));
    Bytes dump;
    // (The person changed it on the panel: not what the editor holds.)
    h_.device().With([&](SimSynth& s) {
      s.Memory()[(c.current ? SimSynth::kProgEditOffset : SimSynth::ProgOffset(c.bank, std::max(c.number, 0))) + 40] ^=
          0x15;
      dump = s.PanelDump(c.kind, c.bank, c.number, c.current);
    });
    // A verdict 700 ms late is past the longest wait for it (500 ms).
    h_.bus().DelayLateNotices(700'000);
    ::testing::internal::CaptureStderr();
    h_.device().Emit(dump);
    const bool said = Loop().RunUntil([&] { return !os::HeadlessAlert::Transcript().empty(); }, 90'000);
    const std::string told = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(said) << "nothing was said in the editor: " << told;
    ASSERT_EQ(os::HeadlessAlert::Transcript().size(), 1u);
    const std::string text = os::HeadlessAlert::Transcript().front().request.explanation;
    EXPECT_NE(text.find(std::string("Asking the synthesizer again for ") + c.name + " failed"), std::string::npos)
        << text;
    EXPECT_NE(text.find("did not tell in time"), std::string::npos) << "why is not said: " << text;
    EXPECT_NE(text.find("the editor may differ from the synthesizer there"), std::string::npos) << text;
    // (A message box shows 255 bytes: its end is not cut off.)
    EXPECT_TRUE(text.ends_with("or receive it.")) << "cut off: " << text;
    EXPECT_NE(told.find(c.name), std::string::npos) << told;
    EXPECT_EQ(told.find("synthesizer's the"), std::string::npos) << told;
    // Given up: nothing more is asked for, and nothing more said.
    const int windows = progressWindows_;
    Loop().RunFor(10'000);
    EXPECT_EQ(progressWindows_, windows);
    EXPECT_EQ(os::HeadlessAlert::Transcript().size(), 1u);
  }
  h_.bus().DelayLateNotices(0);
}

}  // namespace
