#include "remote/SXRunWatch.h"

#include <algorithm>

#include "os/midi/System.h"

void SXRunWatch::Begin(uint64_t nowUs, bool sends, uint64_t lateAny) {
  const uint64_t run = nextRun_++;
  sends_.store(sends);
  startUs_.store(nowUs);
  lastBlockUs_.store(0);
  sendEndUs_.store(0);
  answerFirstUs_.store(0);
  answerLastUs_.store(0);
  lateSeen_ = lateAny;
  lostSinceUs_ = 0;
  // A run that asks nothing waits for the message already on its way.
  if (!sends) msgRun_.store(run);
  run_.store(run);
}

void SXRunWatch::End() { run_.store(0); }

void SXRunWatch::MessageBegins(uint64_t us) {
  msgAnswers_.store(false);
  msgFirstUs_.store(us);
  msgLastUs_.store(us);
  msgRun_.store(run_.load());
}

void SXRunWatch::MessageGoes(uint64_t us) { msgLastUs_.store(std::max(msgLastUs_.load(), us)); }

void SXRunWatch::MessageAnswers() {
  if (!MessageIsTheRuns()) return;
  if (!msgAnswers_.exchange(true)) answerFirstUs_.store(msgFirstUs_.load());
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

bool SXRunWatch::Spoiled(os::midi::System& midi) const {
  const uint64_t sendEnd = sendEndUs_.load();
  using Way = os::midi::System::Way;
  if (sends_.load() && sendEnd != 0 && midi.LateMet(Way::kOut, startUs_.load(), sendEnd)) return true;
  const uint64_t answerLast = answerLastUs_.load();
  return answerLast != 0 && midi.LateMet(Way::kIn, answerFirstUs_.load(), answerLast);
}

bool SXRunWatch::RequestSpoiled(os::midi::System& midi) const {
  const uint64_t sendEnd = sendEndUs_.load();
  return sends_.load() && sendEnd != 0 && midi.LateMet(os::midi::System::Way::kOut, startUs_.load(), sendEnd);
}

uint64_t SXRunWatch::DueUs(os::midi::System& midi) const {
  using Way = os::midi::System::Way;
  const uint64_t sendEnd = sendEndUs_.load(), answerLast = answerLastUs_.load();
  return std::max(sends_.load() && sendEnd != 0 ? midi.LateNoticeDueUs(Way::kOut, sendEnd) : 0,
                  answerLast != 0 ? midi.LateNoticeDueUs(Way::kIn, answerLast) : 0);
}

bool SXRunWatch::AnswerLost(uint64_t lateAny, uint64_t nowUs) {
  if (!SendHasEnded() || lateAny == lateSeen_) return false;
  if (lostSinceUs_ == 0) {
    lostSinceUs_ = nowUs;
    return false;
  }
  // Bytes of the answer still came after the late cycle: it goes on.
  if (answerLastUs_.load() >= lostSinceUs_) {
    lateSeen_ = lateAny;
    lostSinceUs_ = 0;
    return false;
  }
  return nowUs - lostSinceUs_ >= kAnswerLostUs;
}
