#include "os/midi/jack/JackLateCycles.h"

#include "os/midi/ExposedVerdict.h"

#include <algorithm>
#include <utility>

namespace os::midi {
namespace {

// The JACK clock read on two threads and carried through os::NowUs()
// wobbles by microseconds: a cycle counts as begun after some bytes only
// when it began this much later.
constexpr uint64_t kWobbleUs = 200;
// How often a wait for a cycle that has not come yet looks again.
constexpr uint64_t kPollUs = 1'000;

}  // namespace

void JackLateCycles::Spans::Add(uint64_t fromUs, uint64_t inFromUs, uint64_t toUs) {
  Slot& slot = slots_[added_.load() % kSize];
  slot.to.store(0);
  slot.from.store(fromUs);
  slot.inFrom.store(inFromUs);
  slot.to.store(std::max<uint64_t>(toUs, 1));
  added_.fetch_add(1);
}

bool JackLateCycles::Spans::Meet(bool in, uint64_t fromUs, uint64_t toUs) const {
  for (const Slot& slot : slots_) {
    const uint64_t to = slot.to.load();
    const uint64_t from = in ? slot.inFrom.load() : slot.from.load();
    // A slot being written is skipped: its span is not known yet.
    if (to == 0 || slot.to.load() != to) continue;
    if (from <= toUs && fromUs <= to) return true;
  }
  return false;
}

void JackLateCycles::Count(Spans& spans, uint64_t fromUs, uint64_t inFromUs, uint64_t toUs) {
  spans.Add(fromUs, inFromUs, toUs);
  RaiseSpansEnd(toUs);
}

void JackLateCycles::RaiseSpansEnd(uint64_t toUs) {
  for (uint64_t end = spansEnd_.load(); end < toUs && !spansEnd_.compare_exchange_weak(end, toUs);) {
  }
}

void JackLateCycles::CycleBegan(uint32_t frameStart, uint32_t frames, uint64_t runUs, uint64_t periodUs,
                                uint64_t nextUs) {
  period_.store(periodUs, std::memory_order_relaxed);
  // (The server's estimate of when a cycle was due drifts from its clock
  // after a stall; the callback's own start does not.)
  longDueUs_ = runUs + periodUs;
  // A callback that began late in its period (a client it reads from took
  // long, or the machine woke it late) meets the next cycle sooner: the
  // earlier of the two bounds it.
  nextDueUs_ = nextUs != 0 ? std::min(longDueUs_, nextUs) : longDueUs_;
  const bool skipped = cycleSeen_ && frameStart != nextFrame_;
  cycleSeen_ = true;
  frameStart_ = frameStart;
  nextFrame_ = frameStart + frames;
  if (skipped) {
    any_.fetch_add(1);
    // What was written from the cycle before, and what is read from this
    // one (across the gap), to the two after it (the missed cycles run
    // back to back).
    Count(skipped_, lastRunUs_.load(), runUs, runUs + 2 * std::max<uint64_t>(periodUs, 1));
  }
  // Published after the span: a cycle seen to have begun has been judged.
  lastRunUs_.store(runUs);
  runningSince_.store(runUs);
}

void JackLateCycles::CycleEnded(uint64_t endUs, std::optional<uint32_t> serverFrameStart) {
  const uint64_t longDue = std::exchange(longDueUs_, 0), nextDue = std::exchange(nextDueUs_, 0);
  const uint64_t began = lastRunUs_.load();
  const uint64_t to = endUs + 2 * std::max<uint64_t>(Period(), 1);
  if (longDue != 0 && endUs > longDue) {
    any_.fetch_add(1);
    Count(skipped_, began, began, to);
  } else if (serverFrameStart ? *serverFrameStart != frameStart_ : nextDue != 0 && endUs > nextDue) {
    // Into the next cycle, begun, for less than a cycle: an asynchronous
    // server drove the writers this cycle reads again meanwhile, and found
    // this client not done. Seen here, in order: it counts now, whether or
    // not the server's notice of it ever comes. The server's own word on
    // which cycle it is in decides, not when it expected the next to begin:
    // after a late wake-up that estimate runs behind (seen: 11 ms after the
    // cycle the server had begun, at 21-ms cycles with every core busy), and
    // a cycle that ended before it had met the next all the same. Only
    // where the server does not say is the estimate the bound.
    any_.fetch_add(1);
    Count(skipped_, began, began, to);
  }
  runningSince_.store(0);
}

void JackLateCycles::ServerNotice(uint64_t nowUs, float driverDelay, bool exposed) {
  if (driverDelay != driverDelay_.exchange(driverDelay)) return;
  any_.fetch_add(1);
  const uint64_t period = std::max<uint64_t>(Period(), 1);
  // The late cycle began a cycle before the one the server noticed it in,
  // and the notice may have waited its turn.
  const uint64_t back = 2 * period + kNoticeSlackUs;
  // A client this one waits for in each cycle makes its cycles late too,
  // which CycleBegan sees; only a port whose peer runs after it needs the
  // notice.
  if (!exposed) return;
  // The client's missed cycles run once it has caught up.
  const uint64_t from = nowUs > back ? nowUs - back : 0;
  Count(noticed_, from, from, nowUs + 2 * period + kCatchUpUs);
}

bool JackLateCycles::Met(bool in, uint64_t fromUs, uint64_t toUs) const {
  return skipped_.Meet(in, fromUs, toUs) || noticed_.Meet(in, fromUs, toUs) ||
         interrupted_.Meet(in, fromUs, toUs);
}

uint64_t JackLateCycles::DueUs(bool in, uint64_t lastUs, uint64_t nowUs, bool exposed) const {
  const uint64_t period = std::max<uint64_t>(Period(), 1);
  uint64_t due = 0;
  // Bytes read are judged once the cycle that read them has ended (the
  // reader may take them from the ring while it still runs). Bytes written
  // are judged by the next cycle's start: due a cycle after the latest
  // began, and looked for again soon after when a loaded machine runs it
  // late.
  const uint64_t lastRun = lastRunUs_.load();
  if (in) {
    const uint64_t running = runningSince_.load();
    if (running != 0 && running <= lastUs + kWobbleUs) due = nowUs + kPollUs;
  } else if (lastRun <= lastUs + kWobbleUs) {
    due = std::max(lastRun + period + kPollUs / 2, nowUs + kPollUs);
  }
  if (exposed) due = std::max(due, nowUs + ExposedVerdict::DueUs(lastUs, nowUs, period));
  return due > nowUs ? due - nowUs : 0;
}

void JackLateCycles::Interrupted(uint64_t fromUs, uint64_t toUs) {
  any_.fetch_add(1);
  Count(interrupted_, fromUs, fromUs, toUs + 2 * std::max<uint64_t>(Period(), 1));
}

}  // namespace os::midi
