#include "remote/SXFence.h"

#include <algorithm>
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

SXFence SXFence::Carried() const {
  SXFence f;
  if (!up_) return f;
  f.up_ = true;
  f.asked_ = asked_;
  f.out_ = out_;
  f.owed_ = owed_;
  f.askedUs_ = askedUs_;
  f.heardUs_ = heardUs_;
  return f;
}

void SXFence::RunBegins() {
  own_ = Waiting();
  ownHeld_ = false;
}

void SXFence::RunOver() { verdictDue_ = true; }

void SXFence::Judged(const RunEnd& run) {
  if (run.requestMet || !run.answered || run.lateFailure || !run.judged) {
    Raise(run);
    return;
  }
  // Every identity request sent before the run's request has been answered
  // by now, or its reply was lost.
  if (!up_ && !run.identity) out_.clear();
}

void SXFence::Raise(const RunEnd& run) {
  // (Runs of one request raise it again and again.)
  const auto same = [&](const SXExpect& e) {
    return e.Replies() == run.expect->Replies() && e.Status() == run.expect->Status();
  };
  if (run.expect && std::none_of(asked_.begin(), asked_.end(), same)) asked_.push_back(*run.expect);
  // The replies to identity requests sent before say nothing of this run's
  // answers.
  markerUs_ = lastMarkerUs_ = 0;
  owed_ = out_.size();
  up_ = true;
}

void SXFence::IdentityGoes(uint64_t goUs, uint64_t lateAny) {
  out_.push_back({goUs, lateAny});
  if (out_.size() > kMaxRepliesOut) Forget(0);
  if (!up_) return;
  if (markerUs_ == 0) markerUs_ = goUs;
  lastMarkerUs_ = goUs;
}

unsigned SXFence::MarkersToLower() const {
  return up_ ? static_cast<unsigned>(std::min<uint64_t>(owed_ + 1, kMaxMarkersAhead)) : 1;
}

void SXFence::Forget(size_t i) {
  out_.erase(out_.begin() + static_cast<long>(i));
  if (i < owed_) --owed_;
}

void SXFence::WriteOff(uint64_t nowUs, uint64_t lateAny) {
  // (Sent after the last byte heard, and long enough ago. Those the fence
  // owed as it went up may have gone before an exchange that raised it:
  // their replies come before its answers, and are never written off.)
  for (size_t i = out_.size(); i-- > owed_;)
    if (out_[i].goUs > std::max(heardUs_, askedUs_) && out_[i].goUs + kReplyWaitUs <= nowUs &&
        out_[i].lateAny == lateAny)
      Forget(i);
}

void SXFence::ReplyCame(bool met) {
  // (The count may owe one more then, until a run that takes its own
  // answer cleanly settles it.)
  if (met) return;
  if (!out_.empty()) out_.pop_front();
  if (!up_) return;
  // A reply owed for what went before the fence went up.
  if (owed_ > 0) {
    --owed_;
    return;
  }
  if (markerUs_ == 0) return;
  // Everything sent before the marker has been answered by now, and while
  // the fence was up nothing that awaits an answer went after it.
  up_ = false;
  asked_.clear();
}

void SXFence::Heard(uint64_t us, uint64_t beganUs) {
  heardUs_ = std::max(heardUs_, us);
  spokeUs_ = std::max(spokeUs_, beganUs);
}

bool SXFence::MarkerDue(uint64_t nowUs, uint64_t againUs) const {
  if (!up_) return false;
  if (lastMarkerUs_ == 0 || spokeUs_ > lastMarkerUs_) return true;
  return nowUs >= std::max(lastMarkerUs_, heardUs_) + againUs;
}

bool SXFence::MayBeAnEndedRunsAnswer(const SXMessage& m, const uint8_t* header, unsigned headerLen) const {
  // The panel sends dumps, never a status or a reply.
  if (!m.IsDump()) return true;
  for (const SXExpect& e : asked_)
    if (e.Concerns(header, headerLen)) return true;
  return false;
}

SXFence::Fate SXFence::Judge(const Arrival& a) const {
  const bool asked = MayAnswer(a.message);
  if (up_ && asked && MayBeAnEndedRunsAnswer(a.message, a.header, a.headerLen)) return Fate::kDrop;
  if (ownHeld_ || handing_ || !behind_.empty()) return Fate::kHoldBack;
  return verdictDue_ && asked ? Fate::kHoldBack : Fate::kPass;
}

SXFence::Waiting SXFence::Copy(const Arrival& a, bool own) {
  Waiting w;
  w.message = a.message;
  w.message.data = nullptr;
  if (a.message.data && a.message.size) w.data.assign(a.message.data, a.message.data + a.message.size);
  if (a.header && a.headerLen) w.header.assign(a.header, a.header + a.headerLen);
  w.beganUs = a.beganUs;
  w.lastUs = a.lastUs;
  w.own = own;
  return w;
}

bool SXFence::HoldBack(const Arrival& a) {
  const size_t bytes = a.message.size + a.headerLen;
  if (heldBytes_ + bytes > kHeldBytes) return false;
  heldBytes_ += bytes;
  behind_.push_back(Copy(a, false));
  return true;
}

void SXFence::HoldOwn(const Arrival& a) {
  own_ = Copy(a, true);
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
    heldBytes_ -= w.data.size() + w.header.size();
    w.fenced = up_ && MayAnswer(w.message) &&
               MayBeAnEndedRunsAnswer(w.message, w.header.data(), static_cast<unsigned>(w.header.size()));
    *next = std::move(w);
    handing_ = true;
    return true;
  }
  handing_ = false;
  verdictDue_ = false;
  return false;
}
