// Quitting `Vesk Editor` as a person does (the close box they find on the
// program's windows, or File → Quit) at moments through its connection to
// the synthesizer from its window's first frame, and while the display
// server answers nothing: the process ends within a second, in order, the
// synthesizer hears nothing of the connection once the quit has begun and
// is given back its Local Control, and what the quit could not finish is
// named.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/QuitBound.h"
#include "plugin/CPlugInMainLoop.h"
#include "tests/journeys/EditorJourney.h"
#include "tests/support/MachineDelay.h"
#include "tests/support/jacksynth/SynthRecord.h"

namespace vesk::journey {
namespace {

using Clock = std::chrono::steady_clock;

// The threads a quit waits on: the editor's main thread, which runs it;
// the plug-in's thread, whose close unwinds there; the quit's watch, which
// ends the process at its bound; the display server's; and the JACK
// server's, which close its clients.
std::vector<vesk::test::MachineDelay::Thread> QuitPath(const std::vector<int>& programs) {
  using vesk::test::MachineDelay;
  std::vector<MachineDelay::Thread> path = MachineDelay::AndMainsOf(programs);
  for (const int pid : programs)
    for (const char* name : {CPlugInMainLoop::kThreadName, QuitBound::kThreadName})
      path.push_back(MachineDelay::Named(name, pid));
  for (const auto& t : MachineDelay::ServersNamed({"jackd", "jackdmp"})) path.push_back(t);
  return path;
}

long long UsOf(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

bool IsLocalControl(const SynthRecordLine& l) {
  return l.what == "short" && l.bytes.size() == 3 && (l.bytes[0] & 0xF0) == 0xB0 && l.bytes[1] == 122;
}

// What a message handed on before the quit may take to reach the
// synthesizer (a few of the server's cycles), beyond the time the machine
// kept the threads from running.
constexpr long long kCyclesSlackUs = 20000;

// The name every window of the program bears: its own, and those the
// plug-in it hosts shows over it (the connection's progress window, its
// questions).
constexpr const char* kProgramTitle = "Vesk Editor";

// How the person quits.
enum class Way {
  // The close box they find in front: that of the front-most window of the
  // program to which a window manager gives one. The journeys run without a
  // window manager; a click on a frame's close box is a WM_DELETE_WINDOW
  // request to the window's owner, which is what is sent, and the close
  // boxes a desktop shows are the ones the windows' Motif hints leave.
  kCloseBox,
  // File → Quit on the window's menu strip (the menu opened, then Quit
  // clicked).
  kFileQuit,
};

// One quit, and what came of it.
struct Quit {
  long long ms = -1;     // from the close box to the process's end; -1: it never ended
  // The time the machine kept the quit's threads (the editor's, the
  // servers', the journey's) from running meanwhile.
  long long lateMs = 0;
  int status = -1;
  long long launchedUs = 0;  // when the program was started (steady clock)
  long long beganUs = 0;     // when the close box (or Quit) was clicked
  std::string errors;        // the last of what the program wrote to its errors
  std::string closed;        // how: whose close box was clicked, or File → Quit
  bool menuOpened = true;    // File → Quit: the menu opened
};

class QuitJourney : public EditorJourney {
 protected:
  std::string heard_;

  void StartTheSynthesizer() {
    heard_ = stage_.files().File("heard.txt");
    stage_.AddSynthOptions({"--heard-out", heard_});
    ASSERT_TRUE(stage_.StartSynth()) << "the synthesizer did not start";
  }

  // The editor started; `afterMs` after its window's first frame (or, with
  // `afterConnected`, after the connection has ended and its window gone,
  // the program's taking input again) the person quits that way;
  // `meanwhile` right after the click (the server stopped, say), and the
  // display server, if stopped, given back `resumeAfterMs` after the click.
  // The test build's scan for leaks at the process's end is left out: it
  // is no part of the quit a person waits for, on a loaded machine it
  // takes hundreds of ms, and the quit's own bound cuts it there anyway.
  Quit QuitAfter(int afterMs, Way way = Way::kCloseBox, const std::function<void()>& meanwhile = [] {},
                 int resumeAfterMs = -1, bool afterConnected = false) {
    Quit q;
    const char* asan = std::getenv("ASAN_OPTIONS");
    q.launchedUs = UsOf(Clock::now());
    stage_.LaunchEditor(
        {{"ASAN_OPTIONS", (asan && *asan ? std::string(asan) + ":" : std::string()) + "detect_leaks=0"}});
    os::XDisplayDriver::Rect window, view;
    os::XDisplayDriver::WindowId id = 0;
    // The window's first frame: the program's window on the screen (it
    // shows with the view's place made).
    if (!WaitUntil([&] { return stage_.EditorWindow(&window, &view, &id) && view.width > 0; }, 30000)) return q;
    // Connected: the memory taken in, and the connection's window gone.
    if (afterConnected && !(WaitForReceived(EndsTheReception, 30000) && WaitForOnlyTheEditorWindow(30000))) return q;
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    // File → Quit: the menu opened first, held down as a person does until
    // it shows (the program's window takes no input while the connection's
    // window stands over it, so it is opened only where it can be).
    os::XDisplayDriver::TopWindow menu;
    if (way == Way::kFileQuit) {
      if (!stage_.EditorWindow(&window, &view, &id)) return q;
      const Point title = WindowMap::MenuTitle("File");
      q.menuOpened = PopUp(window.x + title.x, window.y + title.y, &menu);
      if (!q.menuOpened) return q;
    }
    // The quit waits on the editor's own threads, the JACK server (its
    // clients' close) and the display server; the synthesizer's time is no
    // part of it.
    std::vector<int> programs = JourneyProcess::RunningPids();
    if (JourneyProcess* synth = stage_.Synth()) std::erase(programs, synth->pid());
    vesk::test::MachineDelay delay(QuitPath(programs));
    Clock::time_point began;
    if (way == Way::kFileQuit) {
      const Point quit = WindowMap::MenuItem("File", "Quit");
      began = Clock::now();
      stage_.x().Click(menu.rect.x + quit.x, menu.rect.y + quit.y);
      q.closed = "File → Quit";
    } else {
      const os::XDisplayDriver::TopWindow front = FrontCloseBox();
      if (front.id == 0) {
        q.closed = "no window of the program's offered a close box";
        return q;
      }
      q.closed = front.id == id ? "the program's window" : "a window of " + std::to_string(front.rect.width) + "x" +
                                                              std::to_string(front.rect.height) + " over it";
      began = Clock::now();
      // (The driver waits for the server to have sent the request on: the
      // program has it before anything stops the server.)
      stage_.x().CloseBox(front.id);
    }
    q.beganUs = UsOf(began);
    meanwhile();
    // At most 10 s: a quit that is held for good fails here.
    JourneyProcess* editor = stage_.Editor();
    bool resumed = resumeAfterMs < 0;
    while (editor && editor->Running() && Clock::now() - began < std::chrono::seconds(10)) {
      if (!resumed && Clock::now() - began >= std::chrono::milliseconds(resumeAfterMs)) {
        stage_.SignalDisplay(SIGCONT);
        resumed = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (editor && !editor->Running())
      q.ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count();
    if (!resumed) stage_.SignalDisplay(SIGCONT);
    q.lateMs = delay.Ms();
    q.errors = stage_.EditorErrors();
    q.status = stage_.EndEditor();
    // The figure, for the run's log.
    std::printf("quitting (%s) %d ms after the window %s took %lld ms (the machine kept its threads %lld ms)\n",
                q.closed.c_str(), afterMs, afterConnected ? "took input again" : "showed", q.ms, q.lateMs);
    return q;
  }

  // The close box a person finds in front: the front-most window of the
  // program's that a window manager gives one (none: id 0).
  os::XDisplayDriver::TopWindow FrontCloseBox() {
    os::XDisplayDriver::TopWindow front;
    for (const auto& w : stage_.x().TopLevels())
      if (w.name == kProgramTitle && stage_.x().OffersCloseBox(w.id)) front = w;
    return front;
  }

  // The quit ended the program within its bound, in order, and the
  // synthesizer heard nothing of the connection after it began.
  void ExpectEndedInTime(const Quit& q, const std::string& when) {
    ASSERT_GE(q.ms, 0) << "quitting (" << q.closed << ") " << when << " never ended the program:\n" << q.errors;
    EXPECT_LT(q.ms, 1000 + q.lateMs) << "quitting (" << q.closed << ") " << when << " " << Told(q);
    EXPECT_TRUE(WIFEXITED(q.status) && WEXITSTATUS(q.status) == 0)
        << "quitting " << when << ", the program did not end in order (status " << q.status << "):\n" << q.errors;
    const std::vector<std::string> after = HeardAfter(q.beganUs + kCyclesSlackUs + q.lateMs * 1000, q.beganUs);
    EXPECT_TRUE(after.empty()) << "quitting " << when << ", the synthesizer heard after the quit began:"
                               << ::testing::PrintToString(after) << "\n" << Told(q);
  }

  // The Local Control the connection took (if it had by then) is given
  // back once the quit began.
  void ExpectLocalControlBack(const Quit& q, const std::string& when) {
    const int taken = LocalControlUntil(q.launchedUs, q.beganUs);
    if (taken >= 0) {
      EXPECT_EQ(LocalControlUntil(q.launchedUs, q.beganUs + 2000000), 127 - taken)
          << "quitting " << when << ", the synthesizer was not given back its Local Control:\n" << q.errors;
    }
  }

  // What the synthesizer heard after `afterUs` but the close's Local
  // Control; and the Local Control it heard last before and after.
  // Each line with when it came, in ms from `originUs`.
  std::vector<std::string> HeardAfter(long long afterUs, long long originUs) const {
    std::vector<std::string> lines;
    for (const SynthRecordLine& l : vesk::test::SynthRecord::ReadHeard(heard_))
      if (l.us > afterUs && !IsLocalControl(l))
        lines.push_back(std::to_string((l.us - originUs) / 1000) + " ms: " + l.what + " " +
                        ::testing::PrintToString(l.words));
    return lines;
  }
  // The Local Control value (0 or 127) the synthesizer heard last from the
  // program started at `sinceUs` up to `untilUs` (the synthesizer outlives
  // each program), and -1 without one.
  int LocalControlUntil(long long sinceUs, long long untilUs) const {
    int value = -1;
    for (const SynthRecordLine& l : vesk::test::SynthRecord::ReadHeard(heard_))
      if (l.us >= sinceUs && l.us <= untilUs && IsLocalControl(l)) value = l.bytes[2];
    return value;
  }

  static std::string Told(const Quit& q) {
    return "(the machine kept the quit's threads from running for " + std::to_string(q.lateMs) +
           " ms in all meanwhile)\n" + q.errors;
  }
};

// The connection scans the ports, selects the synthesizer's sounds and
// modes in paced steps under a progress window and takes in its memory;
// the close box the person finds in front (over the program's window
// stands the connection's progress window, bearing the program's name) at
// any of those moments from the window's first frame, and once connected,
// ends the program within a second, and after it the synthesizer hears
// nothing of the connection but its Local Control given back.
TEST_F(QuitJourney, TheCloseBoxInFrontEndsTheProgramWithinASecondAtAnyMomentOfItsConnection) {
  ASSERT_NO_FATAL_FAILURE(StartTheSynthesizer());
  for (const int afterMs : {0, 100, 250, 600, 1000, 1500, 2500, 6000}) {
    const Quit q = QuitAfter(afterMs);
    const std::string when = std::to_string(afterMs) + " ms after the window showed";
    ASSERT_NO_FATAL_FAILURE(ExpectEndedInTime(q, when));
    ExpectLocalControlBack(q, when);
  }
}

// File → Quit, from the moment the program's window takes input again once
// connected (its menus are held off while the connection's window stands
// over it): the same end.
TEST_F(QuitJourney, FileQuitEndsTheProgramWithinASecondFromTheMomentItsMenusTakeInput) {
  ASSERT_NO_FATAL_FAILURE(StartTheSynthesizer());
  for (const int afterMs : {0, 100, 250, 600, 1000}) {
    const Quit q = QuitAfter(afterMs, Way::kFileQuit, [] {}, -1, true);
    const std::string when = std::to_string(afterMs) + " ms after the window took input again";
    ASSERT_TRUE(q.menuOpened) << "the File menu did not open " << when << "; on the screen:" << stage_.ScreenList();
    ASSERT_NO_FATAL_FAILURE(ExpectEndedInTime(q, when));
    ExpectLocalControlBack(q, when);
  }
}

// The display server stops answering (its process stopped for 2 s) right
// after the person quits, while the program connects and once it is
// connected: the program ends within a second all the same, having given
// the synthesizer back the Local Control the connection took and said what
// it left to the display server.
TEST_F(QuitJourney, QuittingWhileTheDisplayServerAnswersNothingEndsWithinASecondAndGivesBackLocalControl) {
  ASSERT_NO_FATAL_FAILURE(StartTheSynthesizer());
  for (const int afterMs : {600, 900, 1200, 6000}) {
    const Quit q = QuitAfter(afterMs, Way::kCloseBox, [&] { stage_.SignalDisplay(SIGSTOP); }, 2000);
    const std::string when = std::to_string(afterMs) + " ms after the window showed, with the display server stopped";
    ASSERT_NO_FATAL_FAILURE(ExpectEndedInTime(q, when));
    EXPECT_NE(q.errors.find("the display server " + stage_.display() + " did not answer"), std::string::npos)
        << "the program did not say what it left to the display server:\n" << q.errors;
    // (Connected, the connection has switched it; earlier it may not have.)
    if (afterMs >= 6000) {
      EXPECT_GE(LocalControlUntil(q.launchedUs, q.beganUs), 0)
          << "connected, the synthesizer had heard no Local Control of the connection's";
    }
    ExpectLocalControlBack(q, when);
  }
}

}  // namespace
}  // namespace vesk::journey
