// Quitting `Vesk Editor` (its window's close box, as a window manager asks
// it) at moments through its connection to the synthesizer, and while the
// display server answers nothing: the process ends within a second, in
// order, the synthesizer hears nothing of the connection once the quit has
// begun and is given back its Local Control, and what the quit could not
// finish is named.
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

#include "tests/journeys/EditorJourney.h"
#include "tests/support/MachineDelay.h"
#include "tests/support/jacksynth/SynthRecord.h"

namespace vesk::journey {
namespace {

using Clock = std::chrono::steady_clock;

// The threads a quit waits on: the editor's main thread, which runs it;
// the display server's; and the JACK server's, which close its clients.
std::vector<vesk::test::MachineDelay::Thread> QuitPath(const std::vector<int>& programs) {
  std::vector<vesk::test::MachineDelay::Thread> path = vesk::test::MachineDelay::AndMainsOf(programs);
  for (const auto& t : vesk::test::MachineDelay::ServersNamed({"jackd", "jackdmp"})) path.push_back(t);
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

// One quit, and what came of it.
struct Quit {
  long long ms = -1;     // from the close box to the process's end; -1: it never ended
  // The time the machine kept the quit's threads (the editor's, the
  // servers', the journey's) from running meanwhile.
  long long lateMs = 0;
  int status = -1;
  long long beganUs = 0;  // when the close box was clicked (steady clock)
  std::string errors;     // the last of what the program wrote to its errors
};

class QuitJourney : public EditorJourney {
 protected:
  std::string heard_;

  void StartTheSynthesizer() {
    heard_ = stage_.files().File("heard.txt");
    stage_.AddSynthOptions({"--heard-out", heard_});
    ASSERT_TRUE(stage_.StartSynth()) << "the synthesizer did not start";
  }

  // The editor started and shown; `afterMs` after its window showed, its
  // close box; `meanwhile` right after the click (the server stopped, say).
  // The test build's scan for leaks at the process's end is left out: it
  // is no part of the quit a person waits for, on a loaded machine it
  // takes hundreds of ms, and the quit's own bound cuts it there anyway.
  Quit QuitAfter(int afterMs, const std::function<void()>& meanwhile = [] {}) {
    Quit q;
    const char* asan = std::getenv("ASAN_OPTIONS");
    stage_.LaunchEditor(
        {{"ASAN_OPTIONS", (asan && *asan ? std::string(asan) + ":" : std::string()) + "detect_leaks=0"}});
    os::XDisplayDriver::Rect window, view;
    os::XDisplayDriver::WindowId id = 0;
    if (!WaitUntil([&] { return stage_.EditorWindow(&window, &view, &id) && view.width > 0; }, 30000)) return q;
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    // The quit waits on the editor's own threads, the JACK server (its
    // clients' close) and the display server; the synthesizer's time is no
    // part of it.
    std::vector<int> programs = JourneyProcess::RunningPids();
    if (JourneyProcess* synth = stage_.Synth()) std::erase(programs, synth->pid());
    vesk::test::MachineDelay delay(QuitPath(programs));
    const Clock::time_point began = Clock::now();
    q.beganUs = UsOf(began);
    // (The driver waits for the server to have sent the request on: the
    // program has it before anything stops the server.)
    stage_.x().CloseBox(id);
    meanwhile();
    // At most 10 s: a quit that is held for good fails here.
    JourneyProcess* editor = stage_.Editor();
    while (editor && editor->Running() && Clock::now() - began < std::chrono::seconds(10))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (editor && !editor->Running())
      q.ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count();
    q.lateMs = delay.Ms();
    q.errors = stage_.EditorErrors();
    q.status = stage_.EndEditor();
    // The figure, for the run's log.
    std::printf("quitting %d ms after the window showed took %lld ms (the machine kept its threads %lld ms)\n",
                afterMs, q.ms, q.lateMs);
    return q;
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
  // The Local Control value (0 or 127) the synthesizer heard last up to
  // `untilUs`, and -1 without one.
  int LocalControlUntil(long long untilUs) const {
    int value = -1;
    for (const SynthRecordLine& l : vesk::test::SynthRecord::ReadHeard(heard_))
      if (l.us <= untilUs && IsLocalControl(l)) value = l.bytes[2];
    return value;
  }

  static std::string Told(const Quit& q) {
    return "(the machine kept the quit's threads from running for " + std::to_string(q.lateMs) +
           " ms in all meanwhile)\n" + q.errors;
  }
};

// The connection scans the ports, selects the synthesizer's sounds and
// modes in paced steps under a progress window and takes in its memory;
// a quit at any of those moments, and once connected, ends the program
// within a second, and after it the synthesizer hears nothing of the
// connection but its Local Control given back.
TEST_F(QuitJourney, QuittingEndsTheProgramWithinASecondAtAnyMomentOfItsConnection) {
  ASSERT_NO_FATAL_FAILURE(StartTheSynthesizer());
  for (const int afterMs : {0, 250, 600, 1000, 1500, 2500, 6000}) {
    const Quit q = QuitAfter(afterMs);
    ASSERT_GE(q.ms, 0) << "quitting " << afterMs << " ms after the window showed never ended the program:\n"
                       << q.errors;
    EXPECT_LT(q.ms, 1000 + q.lateMs) << "quitting " << afterMs << " ms after the window showed " << Told(q);
    EXPECT_TRUE(WIFEXITED(q.status) && WEXITSTATUS(q.status) == 0)
        << "quitting " << afterMs << " ms after the window showed, the program did not end in order (status "
        << q.status << "):\n" << q.errors;
    const std::vector<std::string> after = HeardAfter(q.beganUs + kCyclesSlackUs + q.lateMs * 1000, q.beganUs);
    EXPECT_TRUE(after.empty()) << "quitting " << afterMs
                               << " ms after the window showed, the synthesizer heard after the quit began:"
                               << ::testing::PrintToString(after) << "\n" << Told(q);
  }
}

// The display server stops answering (its process stopped) right after the
// person quits, while the program connects and once it is connected: the
// program ends within a second all the same, having given the synthesizer
// back the Local Control the connection took and said what it left to the
// display server.
TEST_F(QuitJourney, QuittingWhileTheDisplayServerAnswersNothingEndsWithinASecondAndGivesBackLocalControl) {
  ASSERT_NO_FATAL_FAILURE(StartTheSynthesizer());
  for (const int afterMs : {600, 6000}) {
    const Quit q = QuitAfter(afterMs, [&] { stage_.SignalDisplay(SIGSTOP); });
    stage_.SignalDisplay(SIGCONT);
    ASSERT_GE(q.ms, 0) << "quitting " << afterMs
                       << " ms after the window showed, with the display server stopped, never ended the program:\n"
                       << q.errors;
    EXPECT_LT(q.ms, 1000 + q.lateMs) << "quitting " << afterMs << " ms after the window showed " << Told(q);
    EXPECT_TRUE(WIFEXITED(q.status) && WEXITSTATUS(q.status) == 0)
        << "quitting " << afterMs << " ms after the window showed, the program did not end in order (status "
        << q.status << "):\n" << q.errors;
    EXPECT_NE(q.errors.find("the display server " + stage_.display() + " did not answer"),
              std::string::npos)
        << "the program did not say what it left to the display server:\n" << q.errors;
    // (Connected, the connection has switched it; earlier it may not have.)
    const int taken = LocalControlUntil(q.beganUs);
    if (taken >= 0)
      EXPECT_EQ(LocalControlUntil(q.beganUs + 2000000), 127 - taken)
          << "quitting " << afterMs << " ms after the window showed, the synthesizer was not given back its "
          << "Local Control:\n" << q.errors;
    else
      EXPECT_LT(afterMs, 6000) << "connected, the synthesizer had heard no Local Control of the connection's";
  }
}

}  // namespace
}  // namespace vesk::journey
