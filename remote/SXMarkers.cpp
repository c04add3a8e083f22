#include "remote/SXMarkers.h"

#include <algorithm>

SXMarkers::Tag SXMarkers::Goes(uint64_t goUs, const std::function<bool(Tag)>& avoid) {
  // From the last program down, the one sent longest ago first: it is the
  // least likely to be owed still.
  Tag chosen = TagAt(nextTag_);
  bool found = false;
  for (int pass = 0; pass < 2 && !found; ++pass)
    for (unsigned k = 0; k < kTags; ++k) {
      const Tag t = TagAt((nextTag_ + kTags - k) % kTags);
      if ((pass == 0 && OwedTag(t)) || (avoid && avoid(t))) continue;
      chosen = t;
      found = true;
      break;
    }
  nextTag_ = (Index(chosen) + kTags - 1) % kTags;
  out_.push_back({chosen, nextSeq_++, goUs});
  ++outOf_[Index(chosen)];
  if (out_.size() > kMaxOut) {
    const unsigned oldest = Index(out_.front().tag);
    --outOf_[oldest];
    if (pushedOut_[oldest] < UINT16_MAX) ++pushedOut_[oldest];
    out_.pop_front();
  }
  return chosen;
}

bool SXMarkers::OwedTag(Tag t) const { return outOf_[Index(t)] > 0; }

bool SXMarkers::Owed(int bank, int number) const {
  if (bank < 0 || bank >= int(kTags / 128) || number < 0 || number >= 128) return false;
  const Tag t{static_cast<uint8_t>(bank), static_cast<uint8_t>(number)};
  return OwedTag(t) || (againOwed_ && again_ == t) || pushedOut_[Index(t)] > 0;
}

SXMarkers::Reply SXMarkers::Came(int bank, int number, uint64_t since, bool spoiled,
                                 const std::function<bool(uint64_t)>& takenTwice) {
  if (!Owed(bank, number)) return Reply::kNone;
  const Tag t{static_cast<uint8_t>(bank), static_cast<uint8_t>(number)};
  const auto it = std::find_if(out_.begin(), out_.end(), [&](const Out& o) { return o.tag == t; });
  // (A spoiled reply may be a copy of one that came already: it places
  // nothing.)
  if (it != out_.end() && !spoiled) {
    const uint64_t seq = it->seq;
    againOwed_ = takenTwice && takenTwice(it->goUs);
    again_ = t;
    for (auto o = out_.begin(); o != it + 1; ++o) --outOf_[Index(o->tag)];
    out_.erase(out_.begin(), it + 1);
    pushedOut_.fill(0);
    return seq >= since ? Reply::kSince : Reply::kBefore;
  }
  if (it == out_.end()) {
    if (againOwed_ && again_ == t) {
      againOwed_ = false;
    } else if (pushedOut_[Index(t)] > 0) {
      --pushedOut_[Index(t)];
    }
  }
  return Reply::kBefore;
}

void SXMarkers::Withdraw(Tag t, uint64_t goUs) {
  if (out_.empty() || !(out_.back().tag == t) || out_.back().goUs != goUs) return;
  --outOf_[Index(t)];
  out_.pop_back();
}

void SXMarkers::AllAnswered() {
  out_.clear();
  outOf_.fill(0);
  pushedOut_.fill(0);
  againOwed_ = false;
}
