#include "remote/SXMarkers.h"

#include <algorithm>

SXMarkers::Tag SXMarkers::Goes(uint64_t goUs, const std::function<bool(Tag)>& avoid, uint64_t since) {
  Tag chosen{Kind::kModeAndState};
  Tag other{Kind::kIdentity};
  if (OwedBefore(chosen.kind, since) && !OwedBefore(other.kind, since)) std::swap(chosen, other);
  // (Where both could answer something else, the mode-and-state request:
  // its reply is never the person's data.)
  if (avoid && avoid(chosen)) chosen = avoid(other) ? Tag{Kind::kModeAndState} : other;
  out_.push_back({chosen, nextSeq_++, goUs, 0});
  if (out_.size() > kMaxOut) {
    const unsigned oldest = Index(out_.front().tag.kind);
    ++pushedOut_[oldest];
    out_.pop_front();
  }
  return chosen;
}

bool SXMarkers::Owed(Kind kind) const {
  const unsigned k = Index(kind);
  return pushedOut_[k] > 0 || againOwed_[k] > 0 ||
         std::any_of(out_.begin(), out_.end(), [&](const Out& o) { return o.tag.kind == kind; });
}

bool SXMarkers::OwedBefore(Kind kind, uint64_t since) const {
  const unsigned k = Index(kind);
  return pushedOut_[k] > 0 || againOwed_[k] > 0 ||
         std::any_of(out_.begin(), out_.end(), [&](const Out& o) { return o.tag.kind == kind && o.seq < since; });
}

size_t SXMarkers::OwedCount() const {
  return out_.size() + pushedOut_[0] + pushedOut_[1] + againOwed_[0] + againOwed_[1];
}

SXMarkers::Reply SXMarkers::Came(Kind kind, uint64_t since, bool spoiled,
                                 const std::function<bool(uint64_t, uint64_t)>& takenTwice, uint64_t* retired) {
  if (retired) *retired = 0;
  if (!Owed(kind)) return Reply::kNone;
  const unsigned k = Index(kind);
  // Older than everything remembered: a marker pushed out, or a second
  // reply of one a late cycle handed over twice (that one went before
  // every marker still owed). Neither is placed.
  if (againOwed_[k] > 0) {
    --againOwed_[k];
    return Reply::kBefore;
  }
  if (pushedOut_[k] > 0) {
    --pushedOut_[k];
    return Reply::kBefore;
  }
  // (A spoiled reply may be a copy of one that came already: it places
  // nothing, and the marker it may answer stays owed.)
  if (spoiled) return Reply::kBefore;
  const auto it = std::find_if(out_.begin(), out_.end(), [&](const Out& o) { return o.tag.kind == kind; });
  const uint64_t seq = it->seq;
  if (takenTwice && takenTwice(it->goUs, it->sentUs)) ++againOwed_[k];
  out_.erase(out_.begin(), it + 1);
  // Whatever went before the marker has been answered by now: the markers
  // pushed out went before it too.
  pushedOut_[0] = pushedOut_[1] = 0;
  if (retired) *retired = seq;
  return seq >= since ? Reply::kSince : Reply::kBefore;
}

void SXMarkers::Withdraw(Tag t, uint64_t goUs) {
  if (out_.empty() || !(out_.back().tag == t) || out_.back().goUs != goUs) return;
  out_.pop_back();
}

void SXMarkers::Written(uint64_t us) {
  if (!out_.empty()) out_.back().sentUs = us;
}

void SXMarkers::Forget(Kind kind) {
  std::erase_if(out_, [&](const Out& o) { return o.tag.kind == kind; });
  pushedOut_[Index(kind)] = againOwed_[Index(kind)] = 0;
}

void SXMarkers::AllAnswered() {
  out_.clear();
  pushedOut_[0] = pushedOut_[1] = 0;
  againOwed_[0] = againOwed_[1] = 0;
}
