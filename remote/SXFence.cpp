#include "remote/SXFence.h"

#include <algorithm>

#include "remote/SynthSysEx.h"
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
  // synthesizer is in whoever asked; an identity reply says only who it
  // is.)
  return m.IsDump() || m.kind == eSXKind::kStatus || m.kind == eSXKind::kModeAndState ||
         m.kind == eSXKind::kSysExFilter;
}

void SXFence::Reset() { *this = SXFence(); }

SXFence SXFence::Carried() const {
  SXFence f;
  // (Also with the fence down: a busy synthesizer may still answer markers
  // sent after the one whose reply lowered it, and each such reply is a
  // snapshot the model must not take for the panel's dump.)
  f.markers_ = markers_;
  if (!up_) return f;
  f.up_ = true;
  f.asked_ = asked_;
  f.raisedSeq_ = raisedSeq_;
  f.heardUs_ = heardUs_;
  return f;
}

void SXFence::RunBegins() {
  own_ = Waiting();
  ownHeld_ = false;
}

void SXFence::RunOver() { verdictDue_ = true; }

void SXFence::Judged(const RunEnd& run) {
  if (run.marker) return;
  if (run.requestMet || !run.answered || run.lateFailure || !run.judged) {
    Raise(run);
    return;
  }
  // Every marker sent before the run's request has been answered by now,
  // or its reply was lost. (The reply an identity request took may be any
  // identity request's, and says nothing of the order.)
  if (!up_ && !run.identity) markers_.AllAnswered();
}

void SXFence::Raise(const RunEnd& run) {
  // (Runs of one request raise it again and again.)
  const auto same = [&](const SXExpect& e) {
    return e.Replies() == run.expect->Replies() && e.Status() == run.expect->Status() &&
           e.Changes() == run.expect->Changes();
  };
  if (run.expect && std::none_of(asked_.begin(), asked_.end(), same)) asked_.push_back(*run.expect);
  // The replies of markers sent before say nothing of this run's answers.
  markerUs_ = lastMarkerUs_ = 0;
  raisedSeq_ = markers_.NextSeq();
  up_ = true;
}

SXMarkers::Tag SXFence::MarkerGoes(uint64_t goUs, uint8_t ch, const SXExpect* running) {
  const SXMarkers::Tag tag = markers_.Goes(goUs, [&](SXMarkers::Tag t) {
    const std::vector<uint8_t> reply = Oskend::SynthSysEx::DumpHeader(ch, Oskend::SynthSysEx::kKindProg, t.bank, t.number);
    const auto n = static_cast<unsigned>(reply.size());
    if (running && running->Touches(reply.data(), n)) return true;
    return std::any_of(asked_.begin(), asked_.end(), [&](const SXExpect& e) { return e.Touches(reply.data(), n); });
  });
  if (up_) {
    if (markerUs_ == 0) markerUs_ = goUs;
    lastMarkerUs_ = goUs;
  }
  return tag;
}

void SXFence::MarkerNotSent(SXMarkers::Tag t, uint64_t goUs) {
  markers_.Withdraw(t, goUs);
  if (markerUs_ == goUs) markerUs_ = 0;
}

bool SXFence::MarkerOwed(const SXMessage& m) const {
  return m.kind == eSXKind::kProgDump && m.number >= 0 && markers_.Owed(m.bank, m.number);
}

SXFence::Reply SXFence::MarkerReplyCame(const SXMessage& m, bool spoiled,
                                        const std::function<bool(uint64_t)>& takenTwice) {
  if (m.kind != eSXKind::kProgDump || m.number < 0) return Reply::kNone;
  const SXMarkers::Reply r = markers_.Came(m.bank, m.number, raisedSeq_, spoiled || !m.accepted, takenTwice);
  if (r == SXMarkers::Reply::kNone) return Reply::kNone;
  if (r != SXMarkers::Reply::kSince || !up_) return Reply::kMarkers;
  // Everything sent before the marker has been answered by now, and while
  // the fence was up nothing that awaits an answer went after it.
  up_ = false;
  asked_.clear();
  return Reply::kLowered;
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
