#include "os/window/X11Connection.h"

#include <gtest/gtest.h>
// The X headers come after the test framework, whose names they would shadow.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "os/MainLoop.h"
#include "os/window/X11Window.h"
#include "tests/support/XvfbServer.h"

namespace {

using vesk::test::FindOnPath;
using vesk::test::UnderXvfb;
using vesk::test::Xvfb;

struct Heard : os::WindowSink {
  int presses = 0;
  std::vector<uint32_t> keys;
  void OnWindowMouse(const os::MouseEvent& e) override { presses += e.kind == os::MouseEvent::Kind::kDown; }
  bool OnWindowKey(const os::KeyEvent& e) override {
    if (e.kind == os::KeyEvent::Kind::kDown) keys.push_back(e.chr);
    return true;
  }
};

// Pumps the windows' connection until `done` holds (at most a few seconds).
bool PumpUntil(os::X11Window& window, const std::function<bool()>& done) {
  for (int i = 0; i < 300 && !done(); ++i) {
    window.Sync();
    window.Pump();
    os::MainLoop* loop = os::MainLoop::Current();
    if (loop) loop->RunPending();
    usleep(10000);
  }
  return done();
}

// Cuts every connection once the main thread waits on the stopped server
// `pid`, `hold` after the wait is seen (the wait is then the server's, not
// its start's), and lets the server go on once the main thread returns or
// `giveUp` has passed: a wait never named, or one the cut does not end,
// then ends anyway and the test fails. Join() gives what was seen waiting
// and what the cut reported (-1: no cut).
class CutAtTheWait {
 public:
  CutAtTheWait(os::MainLoop& loop, pid_t pid, std::chrono::milliseconds hold, std::chrono::seconds giveUp)
      : thread_([this, &loop, pid, hold, giveUp] {
          const auto until = std::chrono::steady_clock::now() + giveUp;
          while (loop.WaitingOn().empty() && !returned_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          seen_ = loop.WaitingOn();
          if (!seen_.empty()) {
            std::this_thread::sleep_for(hold);
            cut_ = os::X11Connection::CutAll();
          }
          while (!returned_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          ::kill(pid, SIGCONT);
        }) {}
  // Called by the main thread once its calls have returned.
  void Join() {
    returned_ = true;
    thread_.join();
  }
  const std::string& seen() const { return seen_; }
  int cut() const { return cut_; }

 private:
  std::atomic<bool> returned_{false};
  std::string seen_;
  int cut_ = -1;
  std::thread thread_;
};

// The program's windows on one display share a connection: each window
// hears its own input and nothing of the other's, and the connection goes
// with the last window.
TEST_F(UnderXvfb, TheWindowsOfADisplayShareOneConnectionAndEachHearsItsOwnInput) {
  os::MainLoop loop;
  Heard heardA, heardB;
  auto a = os::X11Window::CreateTopLevel(display(), 10, 10, 60, 40, "a");
  auto b = os::X11Window::CreateTopLevel(display(), 150, 10, 60, 40, "b");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(os::X11Connection::OpenCount(), 1);
  a->SetSink(&heardA);
  b->SetSink(&heardB);
  a->Show();
  b->Show();
  Display* user = XOpenDisplay(display());
  ASSERT_NE(user, nullptr);
  a->Sync();
  XTestFakeMotionEvent(user, 0, 170, 30, CurrentTime);
  XTestFakeButtonEvent(user, 1, True, CurrentTime);
  XTestFakeButtonEvent(user, 1, False, CurrentTime);
  XSync(user, False);
  // Whichever window's pump reads them, the press goes to b.
  EXPECT_TRUE(PumpUntil(*a, [&] { return heardB.presses == 1; }));
  EXPECT_EQ(heardA.presses, 0);
  ASSERT_TRUE(PumpUntil(*a, [&] { return a->RequestFocus(); }));
  PumpUntil(*b, [&] { return a->HasFocus(); });
  XTestFakeKeyEvent(user, XKeysymToKeycode(user, XK_x), True, CurrentTime);
  XTestFakeKeyEvent(user, XKeysymToKeycode(user, XK_x), False, CurrentTime);
  XSync(user, False);
  EXPECT_TRUE(PumpUntil(*b, [&] { return heardA.keys.size() == 1; }));
  EXPECT_TRUE(heardB.keys.empty());
  XCloseDisplay(user);
  a.reset();
  EXPECT_EQ(os::X11Connection::OpenCount(), 1);
  b.reset();
  EXPECT_EQ(os::X11Connection::OpenCount(), 0);
}

int HostsError(Display*, XErrorEvent*) { return 0; }
int HostsIOError(Display*) { return 0; }

// While a connection of the program's is open its handlers take the errors
// (they chain to the ones before for other connections); after its last
// one the handlers that were in place before are back, so that a host that
// unloads the plug-in keeps its own.
TEST_F(UnderXvfb, AfterTheLastConnectionTheErrorHandlersInPlaceBeforeAreBack) {
  const XErrorHandler before = XSetErrorHandler(&HostsError);
  const XIOErrorHandler beforeIO = XSetIOErrorHandler(&HostsIOError);
  auto window = os::X11Window::CreateTopLevel(display(), 10, 10, 60, 40, "a");
  ASSERT_NE(window, nullptr);
  const XErrorHandler during = XSetErrorHandler(&HostsError);
  XSetErrorHandler(during);
  EXPECT_NE(during, &HostsError);
  window.reset();
  EXPECT_EQ(XSetErrorHandler(before), &HostsError);
  EXPECT_EQ(XSetIOErrorHandler(beforeIO), &HostsIOError);
}

// A server that resets once its last client has gone (Xvfb as it starts by
// default) cuts a connection made during the reset. A program that is its
// only client and opens a window right after its last one closed (a
// question after a progress window) gets that window every time while its
// connection is kept: the server never sees its last client go.
TEST(X11ConnectionAloneOnAServer, AWindowOpenedRightAfterTheLastOneClosedIsMadeEveryTimeWhileKept) {
  const std::string binary = FindOnPath("Xvfb");
  if (binary.empty()) GTEST_SKIP() << "Xvfb is not installed";
  Xvfb server(binary, Xvfb::Reset::kWhenIdle);
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  const char* display = server.display().c_str();
  os::X11Connection::Keep keep;
  constexpr int kRounds = 60;
  int made = 0;
  for (int round = 0; round < kRounds; ++round) {
    auto progress = os::X11Window::CreateTopLevel(display, 20, 20, 80, 40, "progress");
    ASSERT_NE(progress, nullptr) << "round " << round;
    progress->Show();
    progress->Sync();
    progress.reset();
    made += os::X11Window::CreateTopLevel(display, 20, 20, 80, 40, "question") != nullptr;
  }
  EXPECT_EQ(made, kRounds);
  EXPECT_EQ(os::X11Connection::OpenCount(), 1);
}

// The server stops answering (its process stopped) while the program sends
// it pictures and waits for its answer. The main thread's wait is named as
// one for that display server, and a cut from another thread (as a quit or
// a close that cannot wait any longer makes) lets it return; the
// connection is broken from then on, and the window's calls and its close
// return at once.
TEST_F(UnderXvfb, AWaitForAServerThatAnswersNothingIsNamedAndEndsAtACut) {
  os::MainLoop loop;
  auto window = os::X11Window::CreateTopLevel(display(), 0, 0, 640, 480, "held");
  ASSERT_NE(window, nullptr);
  window->Show();
  window->Sync();
  const std::vector<uint32_t> picture(640 * 480, 0xFF336699u);
  const std::string named = std::string("the display server ") + display();
  ASSERT_EQ(::kill(server->pid(), SIGSTOP), 0);
  CutAtTheWait cutter(loop, server->pid(), std::chrono::milliseconds(100), std::chrono::seconds(10));
  // Megabytes the stopped server never reads, then a question it never
  // answers.
  for (int i = 0; i < 8; ++i) window->Present(picture.data(), 640, 480, {0, 0, 640, 480});
  window->Sync();
  cutter.Join();
  ::kill(server->pid(), SIGCONT);
  EXPECT_EQ(cutter.seen(), named) << "the main thread's wait was not named as one for the display server";
  EXPECT_EQ(cutter.cut(), 1) << "the open connection was not cut";
  const auto before = std::chrono::steady_clock::now();
  ::kill(server->pid(), SIGSTOP);
  window->Present(picture.data(), 640, 480, {0, 0, 640, 480});
  window->Sync();
  window.reset();
  ::kill(server->pid(), SIGCONT);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2))
      << "a cut connection still waited for the server";
  EXPECT_EQ(os::X11Connection::OpenCount(), 0);
  EXPECT_TRUE(loop.WaitingOn().empty());
}

// The server stops answering (its process stopped) while the program makes
// a window on a connection already open: the window's input method (opened
// with the first window), its input context and its atoms ask the server
// as they are made. That wait is named as one for that display server like
// any other, so a close that cannot wait any longer cuts it; once the
// server answers again a new window is made.
TEST_F(UnderXvfb, AWaitForTheInputMethodOfANewWindowIsNamedAndEndsAtACut) {
  os::MainLoop loop;
  std::shared_ptr<os::X11Connection> open = os::X11Connection::To(display());
  ASSERT_NE(open, nullptr);
  const std::string named = std::string("the display server ") + display();
  ASSERT_EQ(::kill(server->pid(), SIGSTOP), 0);
  CutAtTheWait cutter(loop, server->pid(), std::chrono::milliseconds(0), std::chrono::seconds(5));
  auto held = os::X11Window::CreateTopLevel(display(), 0, 0, 120, 80, "held");
  cutter.Join();
  ::kill(server->pid(), SIGCONT);
  EXPECT_EQ(cutter.seen(), named) << "the wait for the server while the window was made was not named";
  EXPECT_EQ(cutter.cut(), 1) << "the open connection was not cut";
  held.reset();
  open.reset();
  EXPECT_TRUE(loop.WaitingOn().empty());
  // The server answers: the next window is made, on a connection anew.
  auto again = os::X11Window::CreateTopLevel(display(), 0, 0, 120, 80, "again");
  EXPECT_NE(again, nullptr) << "no window once the server answered again";
}

// The server goes away under a kept connection and a window (the program
// outlives the display): nothing it does with them ends it, a window asked
// for then is not made, and one is again on a server there once more.
TEST(X11ConnectionAloneOnAServer, AServerThatGoesAwayEndsNeitherTheProgramNorItsNextWindows) {
  const std::string binary = FindOnPath("Xvfb");
  if (binary.empty()) GTEST_SKIP() << "Xvfb is not installed";
  auto server = std::make_unique<Xvfb>(binary);
  ASSERT_FALSE(server->display().empty()) << "Xvfb did not start";
  const std::string display = server->display();
  auto keep = std::make_unique<os::X11Connection::Keep>();
  auto window = os::X11Window::CreateTopLevel(display.c_str(), 20, 20, 80, 40, "left open");
  ASSERT_NE(window, nullptr);
  window->Show();
  window->Sync();
  server.reset();
  // The number stays this test's: "after" must find no server there.
  const vesk::test::DisplayNumberHeld held(display);
  ASSERT_TRUE(held.held()) << "another server took display " << display << " as this one went";
  window->Pump();
  window->Present(nullptr, 0, 0, {0, 0, 1, 1});
  window->Sync();
  EXPECT_EQ(os::X11Window::CreateTopLevel(display.c_str(), 20, 20, 80, 40, "after"), nullptr);
  window.reset();
  keep.reset();
  EXPECT_EQ(os::X11Connection::OpenCount(), 0);

  Xvfb again(binary);
  ASSERT_FALSE(again.display().empty()) << "Xvfb did not start again";
  EXPECT_NE(os::X11Window::CreateTopLevel(again.display().c_str(), 20, 20, 80, 40, "again"), nullptr);
}

}  // namespace
