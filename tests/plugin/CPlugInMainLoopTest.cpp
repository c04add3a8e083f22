// The plug-in's own loop thread, as inside a Linux host (no loop of the
// program's): calls handed to it from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <stdexcept>
#include <string>

#include "plugin/CPlugInMainLoop.h"

namespace {

// What a call handed over from another thread ends in, within a bound: a
// call that never lets its caller go is a failure, not a hang.
std::string Outcome(const std::function<void()>& call) {
  auto result = std::async(std::launch::async, [&]() -> std::string {
    try {
      call();
      return "returned";
    } catch (const std::runtime_error& e) {
      return e.what();
    }
  });
  if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) return "still waiting";
  return result.get();
}

TEST(CPlugInMainLoop, ACallThatThrowsLetsItsCallerGoAndTheLoopRunsOn) {
  CPlugInMainLoop loop;
  ASSERT_TRUE(loop.OwnsThread());
  auto fails = [] { throw std::runtime_error("failed"); };
  auto ready = [] { return true; };
  auto readyFails = []() -> bool { throw std::runtime_error("not ready"); };
  EXPECT_EQ(Outcome([&] { loop.Call(fails); }), "failed");
  EXPECT_EQ(Outcome([&] { loop.CallWhen(ready, fails); }), "failed");
  EXPECT_EQ(Outcome([&] { loop.CallWhen(readyFails, [] {}); }), "not ready");
  // The loop still serves calls, on its own thread.
  bool onLoop = false;
  EXPECT_EQ(Outcome([&] { loop.Call([&] { onLoop = loop.IsMainThread(); }); }), "returned");
  EXPECT_TRUE(onLoop);
}

// A caller that nudges: the main thread comes to a wait that only a nudge
// ends (a display server that answers nothing, cut) after the first nudge
// found it busy with a step of its own. A later nudge ends it, and the
// call runs within the bound.
TEST(CPlugInMainLoop, ACallerNudgesAgainUntilTheBoundAndSoEndsAWaitBegunLate) {
  CPlugInMainLoop loop;
  ASSERT_TRUE(loop.OwnsThread());
  std::atomic<bool> cut{false}, stepBegun{false}, firstNudgeDone{false};
  std::atomic<int> nudges{0};
  // The step ahead of the call: busy until the first nudge has looked,
  // then a named wait until cut (each at most 5 s, so that a failure
  // ends).
  loop.Loop()->Post([&] {
    stepBegun = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!firstNudgeDone && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const os::MainLoop::Waiting waiting("the display server :99");
    while (!cut && std::chrono::steady_clock::now() < until + std::chrono::seconds(5))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (!stepBegun) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  bool ran = false;
  const bool inTime = loop.CallWhenWithin(
      nullptr, [&] { ran = true; }, 3000, nullptr, nullptr,
      [&] {
        ++nudges;
        if (!loop.Loop()->WaitingOn().empty()) cut = true;
        firstNudgeDone = true;
        return true;
      },
      100);
  EXPECT_TRUE(inTime) << "the call did not run within its bound";
  EXPECT_TRUE(ran);
  EXPECT_TRUE(cut) << "no nudge found the wait begun after the first";
  EXPECT_GE(nudges.load(), 2);
}

}  // namespace
