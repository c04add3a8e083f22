/*
 * Judges one run of an exchange by when its bytes crossed: the send side stamps the request, the
 * input side stamps the messages, and the queries ask the MIDI system whether a late cycle fell
 * into either span. Begin resets the stamps and gives the run its number, and a message is bound
 * to a run by the number current at its first fragment. Spans handed on from a clearing run are
 * judged beside the run's own.
 */
#include "remote/SXRunWatch.h"

#include <algorithm>

#include "os/midi/System.h"

void SXRunWatch::Begin(uint64_t nowUs, bool sends, uint64_t lateAny, bool afterReply) {
  const uint64_t run = nextRun_++;
  sends_.store(sends);
  startUs_.store(nowUs);
  lastBlockUs_.store(0);
  sendEndUs_.store(0);
  answerFirstUs_.store(0);
  answerLastUs_.store(0);
  busyLastUs_.store(0);
  lateSeen_ = lateAny;
  lostSinceUs_ = 0;
  waitEnded_.store(false);
  awaitsReply_.store(afterReply);
  onOutFrom_.store(toHandOn_.outFrom);
  onOutTo_.store(toHandOn_.outTo);
  onInFrom_.store(toHandOn_.inFrom);
  onInTo_.store(toHandOn_.inTo);
  toHandOn_ = Crossed();
  // A run that asks nothing waits for the message already on its way.
  if (!sends) {
    msgRun_.store(run);
    msgRunSends_.store(false);
  }
  // Stored after the resets, so a thread that reads the new number also finds the old run's stamps
  // gone.
  run_.store(run);
}

void SXRunWatch::End() { run_.store(0); }

void SXRunWatch::HandOnToNextRun() { toHandOn_ = Own(); }

void SXRunWatch::MessageBegins(uint64_t us) {
  msgAnswers_.store(false);
  msgFirstUs_.store(us);
  msgLastUs_.store(us);
  // The binding is fixed here: 0 makes the message nobody's, even if the wait opens before its
  // last fragment.
  msgRun_.store(waitEnded_.load() || awaitsReply_.load() ? 0 : run_.load());
  msgRunSends_.store(sends_.load());
}

void SXRunWatch::MessageGoes(uint64_t us) { msgLastUs_.store(std::max(msgLastUs_.load(), us)); }

void SXRunWatch::MessageAnswers() {
  if (!MessageIsTheRuns()) return;
  if (!msgAnswers_.exchange(true)) answerFirstUs_.store(msgFirstUs_.load());
  // At least 1, since 0 means that no answer has begun.
  answerLastUs_.store(std::max<uint64_t>(msgLastUs_.load(), 1));
}

bool SXRunWatch::MessageIsTheRuns() const {
  const uint64_t run = run_.load();
  if (run == 0 || msgRun_.load() != run) return false;
  if (!sends_.load()) return true;
  // (An instant wire answers at the very time the request went.)
  const uint64_t lastBlock = lastBlockUs_.load();
  return lastBlock != 0 && msgFirstUs_.load() >= lastBlock;
}

SXRunWatch::Crossed SXRunWatch::Own() const {
  Crossed c;
  // A run that sends nothing leaves the outgoing span at 0, which Met and Due skip. So does a
  // request still going out, whose sendEndUs_ is 0.
  if (sends_.load()) {
    c.outFrom = startUs_.load();
    c.outTo = sendEndUs_.load();
  }
  c.inFrom = answerFirstUs_.load();
  c.inTo = answerLastUs_.load();
  return c;
}

SXRunWatch::Crossed SXRunWatch::HandedOn() const {
  return {onOutFrom_.load(), onOutTo_.load(), onInFrom_.load(), onInTo_.load()};
}

bool SXRunWatch::Met(os::midi::System& midi, const Crossed& c) {
  using Way = os::midi::System::Way;
  return (c.outTo != 0 && midi.LateMet(Way::kOut, c.outFrom, c.outTo)) ||
         (c.inTo != 0 && midi.LateMet(Way::kIn, c.inFrom, c.inTo));
}

uint64_t SXRunWatch::Due(os::midi::System& midi, const Crossed& c) {
  using Way = os::midi::System::Way;
  return std::max(c.outTo != 0 ? midi.LateNoticeDueUs(Way::kOut, c.outTo) : 0,
                  c.inTo != 0 ? midi.LateNoticeDueUs(Way::kIn, c.inTo) : 0);
}

bool SXRunWatch::Spoiled(os::midi::System& midi) const { return Met(midi, Own()) || Met(midi, HandedOn()); }

bool SXRunWatch::RequestSpoiled(os::midi::System& midi) const {
  Crossed request = Own();
  // A span ending at 0 is skipped, so the run's own answer has no say here.
  request.inTo = 0;
  return Met(midi, request) || Met(midi, HandedOn());
}

bool SXRunWatch::SpoiledSoFar(os::midi::System& midi, uint64_t nowUs) const {
  return sends_.load() && Met(midi, Crossed{startUs_.load(), nowUs, 0, 0});
}

uint64_t SXRunWatch::DueUs(os::midi::System& midi) const {
  return std::max(Due(midi, Own()), Due(midi, HandedOn()));
}

bool SXRunWatch::AnswerLost(uint64_t lateAny, uint64_t nowUs) {
  if (!SendHasEnded() || lateAny == lateSeen_) return false;
  // The first sight of a new late cycle only starts the clock: seen at 2,000,000, the answer
  // counts as lost from 2,500,000 on, if no byte comes meanwhile.
  if (lostSinceUs_ == 0) {
    lostSinceUs_ = nowUs;
    return false;
  }
  // Bytes of the answer, or of what comes before it, still came after the
  // late cycle: it goes on.
  if (std::max(answerLastUs_.load(), busyLastUs_.load()) >= lostSinceUs_) {
    // Taking the count as seen means that only a further late cycle can start the clock again.
    lateSeen_ = lateAny;
    lostSinceUs_ = 0;
    return false;
  }
  return nowUs - lostSinceUs_ >= kAnswerLostUs;
}
