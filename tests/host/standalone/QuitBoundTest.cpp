// The quit's bound on the real clock, with hooks in place of the display
// and the process's end.
#include "host/QuitBound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Seen {
  std::mutex lock;
  std::condition_variable changed;
  std::string waitingOn;
  int cuts = 0;
  bool ended = false;
  Clock::time_point cutAt, endedAt;
  std::vector<std::string> told;
};

QuitBound::Hooks HooksOn(Seen& seen) {
  QuitBound::Hooks h;
  h.waitingOn = [&seen] {
    std::lock_guard<std::mutex> g(seen.lock);
    return seen.waitingOn;
  };
  h.cutDisplay = [&seen] {
    std::lock_guard<std::mutex> g(seen.lock);
    // The cut ends the wait, as a cut connection's does.
    seen.waitingOn.clear();
    seen.cutAt = Clock::now();
    seen.changed.notify_all();
    return ++seen.cuts;
  };
  h.tell = [&seen](const std::string& line) {
    std::lock_guard<std::mutex> g(seen.lock);
    seen.told.push_back(line);
  };
  h.end = [&seen] {
    std::lock_guard<std::mutex> g(seen.lock);
    seen.ended = true;
    seen.endedAt = Clock::now();
    seen.changed.notify_all();
  };
  return h;
}

long long MsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count();
}

// A wait of the quit's for the display server that lasts has the display
// cut and named, and a quit still going at the bound ends the process,
// naming the step it was in.
TEST(QuitBound, ALastingWaitForTheDisplayIsCutAndAQuitThatOverrunsEndsTheProcessNamingItsStep) {
  Seen seen;
  QuitBound bound(HooksOn(seen));
  const Clock::time_point began = Clock::now();
  bound.Begin();
  bound.Step("closing the program's windows");
  {
    std::lock_guard<std::mutex> g(seen.lock);
    seen.waitingOn = "the display server :5";
  }
  std::unique_lock<std::mutex> hold(seen.lock);
  // At most 5 s each: a bound that never acts fails here.
  ASSERT_TRUE(seen.changed.wait_for(hold, std::chrono::seconds(5), [&] { return seen.cuts > 0; }));
  EXPECT_GE(MsBetween(began, seen.cutAt), static_cast<long long>(QuitBound::kDisplayWaitMs))
      << "the display was cut before the wait had lasted its bound";
  ASSERT_TRUE(seen.changed.wait_for(hold, std::chrono::seconds(5), [&] { return seen.ended; }));
  EXPECT_GE(MsBetween(began, seen.endedAt), static_cast<long long>(QuitBound::kQuitMs));
  EXPECT_EQ(seen.cuts, 1);
  ASSERT_EQ(seen.told.size(), 2u);
  EXPECT_EQ(seen.told[0],
            "The display server :5 did not answer within 100 ms while the program quit: the program's windows were "
            "left to it, and the quit went on without them");
  EXPECT_EQ(seen.told[1],
            "Quitting did not end within 0.9 s: the program ended while it was closing the program's windows; "
            "what came after that was not done");
}

// Short waits for the display are no reason to cut it, and a quit whose
// process ends in time is never ended by the bound; nothing is watched
// before the quit begins.
TEST(QuitBound, ShortWaitsAreNotCutAndNothingIsWatchedBeforeTheQuitBegins) {
  Seen seen;
  {
    QuitBound bound(HooksOn(seen));
    {
      std::lock_guard<std::mutex> g(seen.lock);
      seen.waitingOn = "the display server :5";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(QuitBound::kDisplayWaitMs * 3));
    bound.Begin();
    // Waits of half the bound each, one after another (each sampled as
    // new: its words change).
    for (int i = 0; i < 6; ++i) {
      {
        std::lock_guard<std::mutex> g(seen.lock);
        seen.waitingOn = i % 2 ? "the display server :5" : "";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(QuitBound::kDisplayWaitMs / 2));
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(QuitBound::kQuitMs));
  std::lock_guard<std::mutex> g(seen.lock);
  EXPECT_EQ(seen.cuts, 0);
  EXPECT_FALSE(seen.ended);
  EXPECT_TRUE(seen.told.empty());
}

}  // namespace
