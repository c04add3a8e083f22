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
  // (An identity reply answers the new connection's own identity request
  // first; an identity marker's late reply then tells it nothing false.)
  f.markers_.Forget(SXMarkers::Kind::kIdentity);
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
  quietMarkers_ = 0;
  raisedSeq_ = markers_.NextSeq();
  up_ = true;
}

SXMarkers::Tag SXFence::MarkerGoes(uint64_t goUs, uint8_t ch, const SXExpect* running) {
  const SXMarkers::Tag tag = markers_.Goes(goUs, [&](SXMarkers::Tag t) {
    const std::vector<uint8_t> reply = ReplyHeader(t, ch);
    const auto n = static_cast<unsigned>(reply.size());
    if (running && running->Touches(reply.data(), n)) return true;
    return std::any_of(asked_.begin(), asked_.end(), [&](const SXExpect& e) { return e.Touches(reply.data(), n); });
  }, up_ ? raisedSeq_ : markers_.NextSeq());
  if (up_) {
    if (markerUs_ == 0) markerUs_ = goUs;
    lastMarkerUs_ = goUs;
    ++quietMarkers_;
  }
  return tag;
}

std::vector<uint8_t> SXFence::ReplyHeader(SXMarkers::Tag t, uint8_t ch) {
  if (t.kind == SXMarkers::Kind::kIdentity) return {0xF0, 0x7E, ch, 0x06, 0x02, 0x42};
  return Oskend::SynthSysEx::Sig(ch, {Oskend::SynthSysEx::kFnModeAndState}).Bytes();
}

bool SXFence::KindOf(const SXMessage& m, SXMarkers::Kind* kind) {
  if (m.kind == eSXKind::kModeAndState) *kind = SXMarkers::Kind::kModeAndState;
  else if (m.kind == eSXKind::kIdentityReply) *kind = SXMarkers::Kind::kIdentity;
  else return false;
  return true;
}

bool SXFence::MayBeTakenForAMarker(const SXExpect& e, uint8_t ch) const {
  for (const SXMarkers::Kind k : {SXMarkers::Kind::kModeAndState, SXMarkers::Kind::kIdentity}) {
    const std::vector<uint8_t> reply = ReplyHeader(SXMarkers::Tag{k}, ch);
    if (markers_.Owed(k) && e.Concerns(reply.data(), static_cast<unsigned>(reply.size()))) return true;
  }
  return false;
}

void SXFence::MarkerNotSent(SXMarkers::Tag t, uint64_t goUs) {
  markers_.Withdraw(t, goUs);
  if (markerUs_ == goUs) markerUs_ = 0;
}

bool SXFence::MarkerOwed(const SXMessage& m) const {
  SXMarkers::Kind kind;
  return KindOf(m, &kind) && markers_.Owed(kind);
}

SXFence::Reply SXFence::MarkerReplyCame(const SXMessage& m, bool spoiled,
                                        const std::function<bool(uint64_t, uint64_t)>& takenTwice,
                                        uint64_t* retired) {
  if (retired) *retired = 0;
  SXMarkers::Kind kind;
  if (!KindOf(m, &kind)) return Reply::kNone;
  const SXMarkers::Reply r = markers_.Came(kind, raisedSeq_, spoiled, takenTwice, retired);
  if (r == SXMarkers::Reply::kNone) return Reply::kNone;
  // The synthesizer answers: the markers that follow go at the quick pace
  // again.
  quietMarkers_ = 0;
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

uint64_t SXFence::MarkerGapUs(unsigned quiet) {
  // The first few go at the quick pace; then at most one a second, and
  // fewer the longer nothing answers them: asking again tells nothing new,
  // and each one lost in the silence is one more round trip once the
  // synthesizer answers.
  if (quiet < kQuickMarkers) return kQuickGapUs;
  const unsigned doublings = std::min(quiet - kQuickMarkers, 6u);
  return kSlowGapUs << doublings;
}

bool SXFence::MarkerDue(uint64_t nowUs) const {
  if (!up_) return false;
  if (lastMarkerUs_ == 0) return true;
  const uint64_t gap = MarkerGapUs(quietMarkers_);
  // The synthesizer spoke since the last one went: it may answer now.
  if (spokeUs_ > lastMarkerUs_) return nowUs >= lastMarkerUs_ + (quietMarkers_ < kQuickMarkers ? 0 : kSlowGapUs);
  return nowUs >= std::max(lastMarkerUs_, heardUs_) + gap;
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
