// The late-cycle rule for a cycle of the backend's that a loaded machine
// held up while it read, fed the signs a JACK server gives, on made-up
// times: whether what it read is said to be met, and that the verdict is
// due as soon as the cycle has ended. On a real server (JackDeviceLateTest)
// the server's estimate of when the next cycle begins drifts after a late
// wake-up, which a test cannot bring about at will.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "os/midi/jack/JackLateCycles.h"

namespace {

using os::midi::JackLateCycles;

constexpr uint32_t kFrames = 1024;
constexpr uint64_t kPeriodUs = 21'333;
// The cycle before the held one begins at kPeriodUs and ends in time; the
// held one is the server's next, at frame 2 * kFrames.
constexpr uint64_t kHeldFrame = 2 * kFrames;

struct HeldCycle {
  const char* what;
  uint64_t beganUs;  // when its callback began (late in its period: a client it reads took long)
  uint64_t estimateUs;  // when the server said the next cycle would begin
  uint64_t endedUs;
  std::optional<uint32_t> serverFrame;  // the cycle the server was in as it ended (none: not said)
  bool met;  // whether what it read may be spoiled
};

void PrintTo(const HeldCycle& c, std::ostream* os) { *os << c.what; }

class ACycleHeldWhileItReads : public ::testing::TestWithParam<HeldCycle> {};

TEST_P(ACycleHeldWhileItReads, IsJudgedByTheCycleTheServerIsInAsItEnds) {
  const HeldCycle& c = GetParam();
  JackLateCycles late;
  late.CycleBegan(kFrames, kFrames, kPeriodUs + 100, kPeriodUs, 2 * kPeriodUs);
  late.CycleEnded(kPeriodUs + 400, kFrames);
  late.CycleBegan(kHeldFrame, kFrames, c.beganUs, kPeriodUs, c.estimateUs);
  const uint64_t readUs = c.beganUs + 50;
  EXPECT_GT(late.DueUs(true, readUs, c.beganUs + 100, false), 0u) << "judged while it still ran";
  late.CycleEnded(c.endedUs, c.serverFrame);
  EXPECT_EQ(late.DueUs(true, readUs, c.endedUs + 10, false), 0u) << "the verdict is not due once it ended";
  EXPECT_EQ(late.Met(true, readUs, readUs), c.met);
  EXPECT_FALSE(late.Met(true, kPeriodUs + 200, kPeriodUs + 200)) << "what the cycle before read was said to be met";
}

// The server's next cycle began at 3 * kPeriodUs (64 ms); the held cycle
// began 14 ms into its period.
constexpr uint64_t kNextUs = 3 * kPeriodUs;
constexpr uint64_t kBeganUs = 2 * kPeriodUs + 14'000;

INSTANTIATE_TEST_SUITE_P(
    Signs, ACycleHeldWhileItReads,
    ::testing::Values(
        // As seen with every core busy: the estimate 11 ms behind the cycle
        // the server had begun, and the held cycle ending between the two.
        HeldCycle{"EndedInTheNextCycleBeforeTheServersLateEstimate", kBeganUs, kNextUs + 11'000,
                  kNextUs + 6'000, kHeldFrame + kFrames, true},
        HeldCycle{"EndedInTheNextCycleAfterTheEstimate", kBeganUs, kNextUs, kNextUs + 6'000,
                  kHeldFrame + kFrames, true},
        // A synchronous server begins no cycle before every client is done.
        HeldCycle{"EndedAfterTheEstimateWithTheServerWaitingForIt", kBeganUs, kNextUs, kNextUs + 6'000,
                  kHeldFrame, false},
        HeldCycle{"EndedInItsOwnCycle", kBeganUs, kNextUs, kNextUs - 1'000, kHeldFrame, false},
        HeldCycle{"EndedAfterTheEstimateWithTheServerSayingNothing", kBeganUs, kNextUs, kNextUs + 6'000,
                  std::nullopt, true},
        HeldCycle{"EndedBeforeTheEstimateWithTheServerSayingNothing", kBeganUs, kNextUs, kNextUs - 1'000,
                  std::nullopt, false}),
    [](const ::testing::TestParamInfo<HeldCycle>& i) { return std::string(i.param.what); });

}  // namespace
