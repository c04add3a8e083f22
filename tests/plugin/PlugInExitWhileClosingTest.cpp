// The process ends (exit, or the return from main) while an instance the
// host closed is still closing on the plug-in's own thread, which the close
// could not wait for: the process's static objects go next, and that
// thread may use them. It is stopped before they go; one still held in an
// outside wait when the bound is up (it would run again once that wait
// ends) ends the process at once, with its status, so that it never runs
// while they go; what it left undone is named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "os/MainLoop.h"
#include "os/midi/System.h"
#include "os/midi/VirtualBus.h"
#include "plugin/PlugInEntry.h"
#include "plugin/QuorelVst.h"
#include "tests/plugin/PlugInTestHost.h"
#include "tests/support/TempDir.h"

namespace vesk::test {
namespace {

int g_held[2] = {-1, -1};
std::atomic<bool> g_ranAfter{false};

bool Start() { return true; }
// A step of the close that waits on something outside the plug-in which
// answers only as the process's objects go (a display server, say).
void StopHeld() {
  const os::MainLoop::Waiting waiting("the test's server");
  char c;
  while (::read(g_held[0], &c, 1) < 0) {
  }
}
// The step after it, which uses what the process's end destroys.
void StopAfter() { g_ranAfter = true; }

// An object of the process's own, made before the instance: it goes after
// the plug-in's end of the process has run, as the process's objects do,
// and the held step's answer comes then.
struct GoesAtExit {
  ~GoesAtExit() {
    (void)!::write(g_held[1], "x", 1);
    // At most 2 s: time for the thread, were it not stopped, to go on.
    for (int i = 0; i < 200 && !g_ranAfter; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (g_ranAfter) {
      std::fputs("the plug-in's thread went on closing while the process's objects went\n", stderr);
      std::_Exit(3);
    }
  }
};

void CloseThenExit(const std::string& folder) {
  ::setenv("VESK_LOCK_DIR", folder.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  ::setenv("DISPLAY", "", 1);
  if (::pipe(g_held) != 0) std::_Exit(4);
  static GoesAtExit goes;
  static os::midi::VirtualBus bus;
  os::midi::System::Install(&bus);
  // Stopped last first: the held step, then the one after it.
  static const QuorelVst::Manager managers[] = {{"after", &Start, &StopAfter}, {"held", &Start, &StopHeld}};
  QuorelVst::SetManagersForTest(managers, 2);
  auto* host = new TestHost;
  if (!host->Instantiate(&VSTPluginMain)) std::_Exit(5);
  // Past its bound, the close leaves the instance to its thread, held.
  host->Close();
  std::exit(0);
}

TEST(PlugInExitWhileClosing, TheThreadLeftToCloseIsStoppedBeforeTheProcesssObjectsGoAndWhatItLeftIsNamed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir folder;
  EXPECT_EXIT(CloseThenExit(folder.path()), testing::ExitedWithCode(0),
              "did not finish closing within 0\\.7 s: its thread waits for the test's server to answer(.|\n)*"
              "the process ended before the plug-in finished closing: its thread still waited for the test's server "
              "to answer after 3000 ms(.|\n)*the process ends at once");
}

}  // namespace
}  // namespace vesk::test
