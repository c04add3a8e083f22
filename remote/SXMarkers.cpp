#include "remote/SXMarkers.h"

#include <algorithm>

SXMarkers::Tag SXMarkers::Goes(uint64_t goUs, const std::function<bool(Tag)>& avoid, uint64_t since) {
  Tag chosen{Kind::kModeAndState};
  Tag other{Kind::kIdentity};
  // The kind whose oldest marker still owed went later: its reply retires
  // the more (everything before the marker it is taken for). Where markers
  // of one kind from before the fence's rise are owed and none of the
  // other, that is the other kind, whose reply is then taken for this very
  // marker.
  if (OldestOwed(chosen.kind) < OldestOwed(other.kind) && OwedBefore(chosen.kind, since)) std::swap(chosen, other);
  // (Where both could answer something else, the mode-and-state request:
  // its reply is never the person's data.)
  if (avoid && avoid(chosen)) chosen = avoid(other) ? Tag{Kind::kModeAndState} : other;
  out_.push_back({chosen, nextSeq_++, goUs, 0, false});
  if (out_.size() > kMaxOut) {
    const unsigned oldest = Index(out_.front().tag.kind);
    ++pushedOut_[oldest];
    out_.pop_front();
  }
  return chosen;
}

uint64_t SXMarkers::OldestOwed(Kind kind) const {
  if (pushedOut_[Index(kind)] > 0) return 0;
  const auto it = std::find_if(out_.begin(), out_.end(), [&](const Out& o) { return o.tag.kind == kind; });
  return it == out_.end() ? UINT64_MAX : it->seq;
}

bool SXMarkers::OwedBefore(Kind kind, uint64_t since) const {
  const unsigned k = Index(kind);
  return pushedOut_[k] > 0 ||
         std::any_of(out_.begin(), out_.end(), [&](const Out& o) { return o.tag.kind == kind && o.seq < since; });
}

size_t SXMarkers::OwedCount() const {
  return out_.size() + pushedOut_[0] + pushedOut_[1];
}

SXMarkers::Reply SXMarkers::Came(Kind kind, uint64_t since, bool spoiled,
                                 const std::function<bool(uint64_t, uint64_t)>& takenTwice, uint64_t* retired) {
  if (retired) *retired = 0;
  if (!Owed(kind)) {
    // No marker's, so the answer to a request of the person's (or the late
    // answer of one that raised the fence). The synthesizer answers in
    // order: it came behind the second reply of every marker whose first
    // came before it, so a second reply still owed never will come. (A
    // spoiled one may be a copy of one that came before those.)
    if (!spoiled) std::erase_if(out_, [](const Out& o) { return o.copy; });
    return Reply::kNone;
  }
  const unsigned k = Index(kind);
  // Older than everything remembered: a marker pushed out. It is not
  // placed.
  if (pushedOut_[k] > 0) {
    --pushedOut_[k];
    return Reply::kBefore;
  }
  // (A spoiled reply may be a copy of one that came already: it places
  // nothing, and the marker it may answer stays owed.)
  if (spoiled) return Reply::kBefore;
  const auto it = std::find_if(out_.begin(), out_.end(), [&](const Out& o) { return o.tag.kind == kind; });
  const Out taken = *it;
  out_.erase(out_.begin(), it + 1);
  // Whatever went before the marker has been answered by now: the markers
  // pushed out went before it too, and so did the second reply of any
  // marker before it taken twice (the synthesizer answers in order).
  pushedOut_[0] = pushedOut_[1] = 0;
  // The second reply of a marker taken twice places nothing.
  if (taken.copy) return Reply::kBefore;
  // A marker a late cycle may have handed over twice may be answered once
  // more, right behind this reply: that second reply is owed in its place,
  // before every later marker, and retired as they are.
  if (takenTwice && takenTwice(taken.goUs, taken.sentUs)) out_.push_front({taken.tag, taken.seq, taken.goUs, taken.sentUs, true});
  if (retired) *retired = taken.seq;
  return taken.seq >= since ? Reply::kSince : Reply::kBefore;
}

bool SXMarkers::LastChosenOwed() const {
  return !out_.empty() && !out_.back().copy && out_.back().seq + 1 == nextSeq_;
}

void SXMarkers::Withdraw(Tag t, uint64_t goUs) {
  if (!LastChosenOwed() || !(out_.back().tag == t) || out_.back().goUs != goUs) return;
  out_.pop_back();
}

void SXMarkers::Written(uint64_t us) {
  if (LastChosenOwed()) out_.back().sentUs = us;
}

void SXMarkers::Forget(Kind kind) {
  std::erase_if(out_, [&](const Out& o) { return o.tag.kind == kind; });
  pushedOut_[Index(kind)] = 0;
}

void SXMarkers::AllAnswered() {
  out_.clear();
  pushedOut_[0] = pushedOut_[1] = 0;
}
