/*
 * Drives the main loop of a TestEnvironment through posted work, timers, modal runs and calls from
 * other threads. Each test builds its own environment, queues lambdas on its loop and then runs it
 * from the test's own thread with RunPending, RunFor, RunUntil or RunModal. Times are compared
 * exactly because os::NowMs() reads the environment's simulated clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/Thread.h"
#include "tests/support/TestEnvironment.h"

namespace {

using vesk::test::TestEnvironment;

TEST(MainLoop, PostedWorkRunsOnTheMainThreadInOrder) {
  TestEnvironment env;
  std::vector<int> seen;
  bool onMain = true;
  os::Thread t;
  t.Start([&] {
    for (int i = 0; i < 5; ++i)
      env.loop().Post([&, i] {
        onMain = onMain && env.loop().IsMainThread();
        seen.push_back(i);
      });
  });
  // All five posts are queued once the thread has ended, so a single RunPending must find exactly
  // five.
  t.Join();
  EXPECT_EQ(env.loop().RunPending(), 5u);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(onMain);
}

TEST(MainLoop, TimersFireAtTheirPeriodsOnVirtualTime) {
  TestEnvironment env;
  std::vector<uint64_t> at;
  const uint64_t start = os::NowMs();
  auto id = env.loop().AddTimer(100, 50, [&] { at.push_back(os::NowMs() - start); });
  env.loop().RunFor(260);
  // The first delay is 100 ms and the period 50 ms; the next firing, at 300, lies beyond the 260
  // ms run.
  EXPECT_EQ(at, (std::vector<uint64_t>{100, 150, 200, 250}));
  EXPECT_TRUE(env.loop().RemoveTimer(id));
  env.loop().RunFor(100);
  EXPECT_EQ(at.size(), 4u);
}

TEST(MainLoop, IdleTimersWaitForTheUserToStop) {
  TestEnvironment env;
  int fired = 0;
  env.loop().AddTimer(100, 100, [&] { ++fired; }, /*idle=*/true);
  env.loop().RunFor(90);
  env.loop().NoteUserActivity();  // pushed back to 100 ms from now
  env.loop().RunFor(90);
  // 180 ms have passed since the timer was added, but only 90 since the activity.
  EXPECT_EQ(fired, 0);
  env.loop().RunFor(20);
  EXPECT_EQ(fired, 1);
}

// The observer of the items sees each one end: a posted event, a timer,
// and the items of a modal run inside an item before that item's own end;
// one that replaces itself still ends the call it is in.
TEST(MainLoop, TheObserverRunsAfterEveryItemInModalRunsToo) {
  TestEnvironment env;
  std::vector<std::string> seen;
  env.loop().SetAfterEachItem([&] { seen.push_back("after"); });
  int token = 0;
  env.loop().Post([&] {
    seen.push_back("outer");
    env.loop().Post([&] {
      seen.push_back("inner");
      env.loop().QuitModal(&token);
    });
    env.loop().RunModal(&token);
  });
  env.loop().AddTimer(10, 0, [&] {
    seen.push_back("timer");
    env.loop().SetAfterEachItem([&] { seen.push_back("replaced"); });
  });
  env.loop().RunFor(20);
  env.loop().Post([] {});
  // Cleared before the empty item runs, so that item adds no entry to the list.
  env.loop().SetAfterEachItem(nullptr);
  env.loop().RunPending();
  // The inner item ends inside the modal run and gives the first "after"; the outer item gives the
  // second once RunModal has returned.
  EXPECT_EQ(seen, (std::vector<std::string>{"outer", "inner", "after", "after", "timer", "replaced"}));
}

TEST(MainLoop, RemovePostedWithdrawsOnlyThatTag) {
  TestEnvironment env;
  int a = 0, b = 0;
  // Only the addresses serve as tags, so the values are left unset.
  int tagA, tagB;
  env.loop().Post([&] { ++a; }, &tagA);
  env.loop().Post([&] { ++b; }, &tagB);
  env.loop().Post([&] { ++a; }, &tagA);
  EXPECT_EQ(env.loop().RemovePosted(&tagA), 2u);
  env.loop().RunPending();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

TEST(MainLoop, ModalRunsNestAndQuitFromAnotherThread) {
  TestEnvironment env;
  int outer, inner;
  std::vector<int> order;
  os::Thread t;
  env.loop().Post([&] {
    order.push_back(1);
    env.loop().Post([&] {
      // This item can run only inside RunModal(&inner), so the quit comes from the other thread
      // while that run is in progress.
      t.Start([&] { env.loop().QuitModal(&inner); });
    });
    env.loop().RunModal(&inner);
    order.push_back(2);
    env.loop().QuitModal(&outer);
  });
  env.loop().RunModal(&outer);
  t.Join();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(env.loop().ModalDepth(), 0);
}

TEST(MainLoop, EndingModalRunsFromADepthLeavesTheOuterOnesRunning) {
  TestEnvironment env;
  int outer, middle, inner;
  std::vector<int> order;
  env.loop().Post([&] {
    env.loop().Post([&] {
      // The outer run has depth 0, so ending from depth 1 stops inner and middle but not outer.
      env.loop().Post([&] { env.loop().EndModalsFrom(1); });
      env.loop().RunModal(&inner);
      order.push_back(1);
    });
    env.loop().RunModal(&middle);
    order.push_back(2);
    // The outer run goes on until it is ended itself.
    EXPECT_TRUE(env.loop().IsModalRunning(&outer));
    env.loop().Post([&] { env.loop().QuitModal(&outer); });
  });
  env.loop().RunModal(&outer);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(env.loop().ModalDepth(), 0);
}

TEST(MainLoop, CallAndWaitRunsOnTheMainThread) {
  TestEnvironment env;
  bool ranOnMain = false;
  bool returned = false;
  os::Thread t;
  t.Start([&] {
    env.loop().CallAndWait([&] { ranOnMain = env.loop().IsMainThread(); });
    returned = true;
  });
  EXPECT_TRUE(env.loop().RunUntil([&] { return ranOnMain; }, 1000));
  // ranOnMain is set inside the call, before CallAndWait has returned on the thread; only after
  // the join can returned be read.
  t.Join();
  EXPECT_TRUE(returned);
}

TEST(MainLoop, RunUntilGivesUpAtItsTimeOut) {
  TestEnvironment env;
  const uint64_t start = os::NowMs();
  EXPECT_FALSE(env.loop().RunUntil([] { return false; }, 3000));
  EXPECT_EQ(os::NowMs() - start, 3000u);
}

}  // namespace
