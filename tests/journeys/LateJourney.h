#pragma once
// What the journeys of long exchanges beside a late synthesizer share: the
// rows they run (the graph order of the two clients and how often the
// synthesizer is late), how many tries a measurement asks for, and the
// judgement of the tries of one exchange, whose figures make a row of the
// measurement's table:
//   | row, exchange | tries | right | failed in words | wrong image | hang |
//   slowest time to the error | median right | slowest right |
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/journeys/JourneyStage.h"

namespace vesk::journey {

// A row: the editor reading first from the synthesizer (it then runs after
// it in each cycle) or writing first to it (as a patchbay restoring the
// connections may make them: the synthesizer then runs after the editor),
// and the synthesizer late every `lateEveryMs`.
struct LateWiring {
  const char* name;
  bool editorWritesFirst;
  unsigned lateEveryMs;
};

void PrintTo(const LateWiring& w, std::ostream* os);

// Tries of each exchange: 1, or VESK_LATE_TRIES for a measurement.
int LateTries();
// The JACK server's cycle in frames: 1024 (21 ms), as many people's servers
// run, or VESK_LATE_PERIOD for a measurement.
unsigned LatePeriodFrames();

enum class LateOutcome { kRight, kInWords, kWrong, kHang };

// How one try of an exchange ended, the seconds from the moment it was
// asked for to its end (for a failure, to its words), and what was wrong.
struct LateTry {
  LateOutcome outcome;
  double seconds;
  std::string detail;
};

// The windows of the program during an exchange: those it shows now, and
// whether it holds its own window off (a modal run goes on).
struct ExchangeWindows {
  std::function<std::vector<os::XDisplayDriver::TopWindow>()> shown;
  std::function<bool()> held;
};

// Once an exchange has begun (at `start`; its first window shows within
// `firstWindowMs`): until the program's windows stay gone for two seconds
// (the failure's words come a moment after the progress window goes), or a
// window other than the progress window shows: the failure's words, which
// are answered. kInWords, kHang (after two minutes), or kRight for an
// exchange that ended without words, which its caller tells from a wrong
// one. Its seconds run from `start` to the words, or to the last moment a
// window of it showed, or to the call when none showed after `start`. The
// test's thread.
LateTry AwaitTheEnd(JourneyStage& stage, const ExchangeWindows& windows, std::chrono::steady_clock::time_point start,
                    int firstWindowMs = 5000);

// Never a wrong image taken for right nor a hang; late only every third
// second (or less often), every try ends right; more often, each failure
// comes in words within 15 s. Prints the row of figures. `errors`: what the
// program wrote to its errors, for a failure's message.
void JudgeLateTries(const LateWiring& wiring, const std::string& what, const std::vector<LateTry>& tries,
                    const std::string& errors);

}  // namespace vesk::journey
