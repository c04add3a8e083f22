#include "remote/SXFence.h"

#include <utility>

using Oskend::eSXKind;
using Oskend::SXMessage;

Oskend::SXMessage SXFence::Waiting::Message() const {
  SXMessage m = message;
  m.data = data.empty() ? nullptr : data.data();
  return m;
}

bool SXFence::MayAnswer(const SXMessage& m) {
  // (A mode change the panel sends too, and it tells the mode the
  // synthesizer is in whoever asked; an identity reply is the marker's.)
  return m.IsDump() || m.kind == eSXKind::kStatus || m.kind == eSXKind::kModeAndState ||
         m.kind == eSXKind::kSysExFilter;
}

void SXFence::Reset() { *this = SXFence(); }

void SXFence::RunBegins() {
  own_ = Waiting();
  ownHeld_ = false;
}

void SXFence::RunOver() { verdictDue_ = true; }

void SXFence::Judged(const RunEnd& run) {
  if (run.requestMet || !run.answered || run.lateFailure || !run.judged) Raise();
}

void SXFence::Raise() {
  if (up_) return;
  up_ = true;
  // A marker sent before says nothing of this run's answers.
  markerUs_ = 0;
}

void SXFence::MarkerGoes(uint64_t goUs) {
  if (up_ && markerUs_ == 0) markerUs_ = goUs;
}

void SXFence::ReplyCame(uint64_t beganUs) {
  // Everything sent before the marker has been answered by now, and while
  // the fence was up nothing that awaits an answer went after it.
  if (up_ && markerUs_ != 0 && beganUs >= markerUs_) up_ = false;
}

SXFence::Fate SXFence::Judge(const SXMessage& m) const {
  const bool asked = MayAnswer(m);
  if (up_ && asked) return Fate::kDrop;
  if (ownHeld_ || handing_ || !behind_.empty()) return Fate::kHoldBack;
  return verdictDue_ && asked ? Fate::kHoldBack : Fate::kPass;
}

SXFence::Waiting SXFence::Copy(const SXMessage& m, bool own) {
  Waiting w;
  w.message = m;
  w.message.data = nullptr;
  if (m.data && m.size) w.data.assign(m.data, m.data + m.size);
  w.own = own;
  return w;
}

void SXFence::HoldBack(const SXMessage& m) { behind_.push_back(Copy(m, false)); }

void SXFence::HoldOwn(const SXMessage& m) {
  own_ = Copy(m, true);
  ownHeld_ = true;
}

bool SXFence::Next(Waiting* next) {
  if (ownHeld_) {
    *next = std::move(own_);
    own_ = Waiting();
    ownHeld_ = false;
    handing_ = true;
    return true;
  }
  while (!behind_.empty()) {
    Waiting w = std::move(behind_.front());
    behind_.pop_front();
    if (up_ && MayAnswer(w.message)) continue;
    *next = std::move(w);
    handing_ = true;
    return true;
  }
  handing_ = false;
  verdictDue_ = false;
  return false;
}
