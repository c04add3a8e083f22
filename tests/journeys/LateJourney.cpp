/*
 * Watches the windows a program shows during a long exchange to tell how the exchange ended, then
 * turns a series of such tries into test expectations and one printed table row. AwaitTheEnd sees
 * only windows, so its kRight means no more than an end without words; the caller compares the
 * memories and may turn it into kWrong before the tries reach JudgeLateTries. No state is kept
 * between calls: the tries travel in the caller's vector.
 */
#include "tests/journeys/LateJourney.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "editor/controls/DrawnProgressWindow.h"

namespace vesk::journey {

// GoogleTest finds this by argument-dependent lookup and names the row in its messages instead of
// dumping the struct's bytes.
void PrintTo(const LateWiring& w, std::ostream* os) { *os << w.name; }

// Unset, non-numeric, zero and negative values all give 1, since atoi yields 0 for text without a
// leading number.
int LateTries() {
  const char* n = std::getenv("VESK_LATE_TRIES");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 1;
}

unsigned LatePeriodFrames() {
  const char* n = std::getenv("VESK_LATE_PERIOD");
  return n && std::atoi(n) > 0 ? static_cast<unsigned>(std::atoi(n)) : 1024;
}

LateTry AwaitTheEnd(JourneyStage& stage, const ExchangeWindows& windows, std::chrono::steady_clock::time_point start,
                    int firstWindowMs) {
  using Clock = std::chrono::steady_clock;
  // (The progress window is the one window of its size; a failure's words
  // may be a short line.)
  const auto isWords = [](const os::XDisplayDriver::TopWindow& w) {
    return w.rect.width != DrawnProgressWindow::kWidth || w.rect.height != DrawnProgressWindow::kHeight;
  };
  // An exchange may be over by the time its question's window has gone:
  // it took until now.
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // The result is dropped on purpose: an exchange that showed no window goes on to the loop below,
  // which ends it after two quiet seconds.
  WaitUntil([&] { return !windows.shown().empty(); }, firstWindowMs);
  auto gone = Clock::time_point{};
  os::XDisplayDriver::TopWindow words;
  bool asked = false;
  const bool ended = WaitUntil([&] {
    const auto shown = windows.shown();
    const auto now = Clock::now();
    for (const auto& w : shown)
      if (isWords(w)) {
        words = w;
        asked = true;
      }
    // A window back on the screen, or the program's own still held, clears `gone`, so the two
    // seconds start afresh. The quiet time is not counted: last seen at 8.0 s and given up at 10.1
    // s, the try took 8.0 s.
    if (asked || !shown.empty() || windows.held()) {
      gone = {};
      seconds = std::chrono::duration<double>(now - start).count();
      return asked;
    }
    if (gone == Clock::time_point{}) gone = now;
    return now - gone >= std::chrono::seconds(2);
  }, 120000);
  if (!ended)
    return {LateOutcome::kHang, seconds,
            "on the screen:" + stage.ScreenList() + "\nthe synthesizer last received:" + stage.RecordTail(12)};
  if (!asked) return {LateOutcome::kRight, seconds, ""};
  EXPECT_TRUE(stage.Answer(words, true)) << "the failure's words could not be answered";
  // A question that follows them (whether to try again) is given up: its
  // cancel button, or the default one of words that offer no other.
  EXPECT_TRUE(WaitUntil([&] {
    const auto shown = windows.shown();
    for (const auto& w : shown)
      if (isWords(w)) {
        // Returns false even after an answer, so that the next look sees whether the window went
        // or another took its place.
        if (!stage.Answer(w, false)) stage.Answer(w, true);
        return false;
      }
    return shown.empty() && !windows.held();
  }, 15000)) << "a window of the failure stayed:" << stage.ScreenList();
  return {LateOutcome::kInWords, seconds, ""};
}

void JudgeLateTries(const LateWiring& wiring, const std::string& what, const std::vector<LateTry>& tries,
                    const std::string& errors) {
  int right = 0, words = 0, wrong = 0, hang = 0;
  double slowestError = 0, slowestRight = 0;
  for (const LateTry& t : tries) {
    if (t.outcome == LateOutcome::kRight) slowestRight = std::max(slowestRight, t.seconds);
    right += t.outcome == LateOutcome::kRight;
    words += t.outcome == LateOutcome::kInWords;
    wrong += t.outcome == LateOutcome::kWrong;
    hang += t.outcome == LateOutcome::kHang;
    if (t.outcome == LateOutcome::kInWords) slowestError = std::max(slowestError, t.seconds);
    EXPECT_NE(t.outcome, LateOutcome::kWrong) << what << ": a wrong memory was taken for right:" << t.detail;
    EXPECT_NE(t.outcome, LateOutcome::kHang) << what << ": it did not end: " << t.detail;
    // In these rows a failure in words breaks the expectation too, however soon it came; the 15 s
    // bound serves only the rows that are late more often.
    if (wiring.lateEveryMs >= 3000) {
      EXPECT_EQ(t.outcome, LateOutcome::kRight) << what << " failed although the synthesizer was late only every "
                                                << wiring.lateEveryMs << " ms" << errors;
    } else if (t.outcome == LateOutcome::kInWords) {
      EXPECT_LE(t.seconds, 15.0) << what << ": the failure came after " << t.seconds << " s";
    }
  }
  std::vector<double> rights;
  for (const LateTry& t : tries)
    if (t.outcome == LateOutcome::kRight) rights.push_back(t.seconds);
  std::sort(rights.begin(), rights.end());
  // For an even count this is the upper of the two middle times: 2, 3, 5 and 9 s give index 2, so
  // 5 s.
  const double medianRight = rights.empty() ? 0 : rights[rights.size() / 2];
  std::printf("| %s, %s | %zu | %d | %d | %d | %d | %.1f s | %.1f s | %.1f s |\n", wiring.name, what.c_str(),
              tries.size(), right, words, wrong, hang, slowestError, medianRight, slowestRight);
  // Each try's time below the row, in the order tried (* one that did not
  // end right).
  std::printf("  tries:");
  for (const LateTry& t : tries) std::printf(" %.1f%s", t.seconds, t.outcome == LateOutcome::kRight ? "" : "*");
  std::printf("\n");
}

}  // namespace vesk::journey
