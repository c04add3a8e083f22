#include "remote/SXReask.h"

#include <algorithm>
#include <cstdio>

#include "model/XEUtils.h"
#include "remote/SXSessionCtx.h"

namespace Oskend {

bool SXReask::Same(const Item& a, const Item& b) {
  return a.kind == b.kind && a.bank == b.bank && a.number == b.number;
}

SXReask::Item SXReask::ItemOf(const SXMessage& dump) {
  Item item;
  item.kind = dump.kind;
  const bool stored = dump.kind == eSXKind::kProgDump || dump.kind == eSXKind::kCombiDump;
  item.bank = stored ? dump.bank : 0;
  item.number = stored ? dump.number : 0;
  return item;
}

uint64_t SXReask::Digest(const SXMessage& dump) {
  // FNV-1a: equal bytes, equal digest; two dumps of one sound that differ
  // and agree in it are not to be met in practice.
  uint64_t h = 1469598103934665603ull;
  for (unsigned i = 0; i < dump.size; ++i) h = (h ^ dump.data[i]) * 1099511628211ull;
  return h ^ dump.size;
}

void SXReask::Taken(const SXMessage& dump) {
  if (!dump.IsDump() || !dump.accepted || !dump.data) return;
  const Item item = ItemOf(dump);
  const uint64_t digest = Digest(dump);
  for (TakenDump& t : taken_)
    if (Same(t.item, item)) {
      t.digest = digest;
      return;
    }
  if (taken_.size() >= kMaxTaken) taken_.pop_front();
  taken_.push_back({item, digest});
}

SXReask::Noted SXReask::Add(const SXMessage& dump, Item* givenUp, bool* gaveUp, Item* noted) {
  if (gaveUp) *gaveUp = false;
  if (!dump.IsDump()) return Noted::kNotADump;
  const Item item = ItemOf(dump);
  if (noted) *noted = item;
  const bool whole = dump.accepted && dump.data;
  const uint64_t digest = whole ? Digest(dump) : 0;
  if (whole && AsTaken(item, digest)) return Noted::kAsTaken;
  const auto same = [&](const Item& i) { return Same(i, item); };
  if (std::any_of(givenUp_.begin(), givenUp_.end(), same)) return Noted::kJustGivenUp;
  if (const auto it = std::find_if(items_.begin(), items_.end(), same); it != items_.end()) {
    // Two that differ: the model may hold neither.
    if (!whole || digest != it->digest) it->whole = false;
    return Noted::kNoted;
  }
  if (items_.size() >= kMaxWaiting) {
    if (givenUp) *givenUp = items_.front();
    if (gaveUp) *gaveUp = true;
    items_.pop_front();
  }
  Item added = item;
  added.whole = whole;
  added.digest = digest;
  items_.push_back(added);
  return Noted::kNoted;
}

bool SXReask::AsTaken(const Item& item, uint64_t digest) const {
  return std::any_of(taken_.begin(), taken_.end(),
                     [&](const TakenDump& t) { return Same(t.item, item) && t.digest == digest; });
}

bool SXReask::Front(Item* item) {
  // (The model may have taken what came only after this was noted: its own
  // exchange's answer waits until the exchange is known whole.)
  while (!items_.empty() && items_.front().whole && AsTaken(items_.front(), items_.front().digest))
    items_.pop_front();
  if (items_.empty()) return false;
  *item = items_.front();
  return true;
}

void SXReask::Done() {
  if (!items_.empty()) items_.pop_front();
}

bool SXReask::Failed(Item* givenUp) {
  if (items_.empty()) return false;
  Item item = items_.front();
  items_.pop_front();
  if (++item.tries >= kMaxTries) {
    *givenUp = item;
    NoteGivenUp(item);
    return true;
  }
  items_.push_back(item);
  return false;
}

bool SXReask::GiveUp(Item* givenUp) {
  if (items_.empty()) return false;
  *givenUp = items_.front();
  items_.pop_front();
  NoteGivenUp(*givenUp);
  return true;
}

void SXReask::NoteGivenUp(const Item& item) {
  if (givenUp_.size() >= kMaxWaiting) givenUp_.pop_front();
  givenUp_.push_back(item);
}

std::vector<SXReask::Item> SXReask::TakeAll() {
  std::vector<Item> all(items_.begin(), items_.end());
  Clear();
  return all;
}

SXRequest SXReask::Request(const Item& item, uint8_t ch) {
  SXRequest r;
  switch (item.kind) {
    case eSXKind::kCurProgDump: r = SXRequest::CurProgDumpReq(ch, true, false); break;
    case eSXKind::kCurCombiDump: r = SXRequest::CurCombiDumpReq(ch, true, false); break;
    case eSXKind::kProgDump: r = SXRequest::ProgDumpReq(ch, item.bank, item.number); break;
    case eSXKind::kCombiDump: r = SXRequest::CombiDumpReq(ch, item.bank, item.number); break;
    default: r = SXRequest::GlobalDumpReq(ch); break;
  }
  r.flags |= SXRequest::kRecvProgress;
  r.timeoutMs = SXSessionCtx::kProgressTimeoutMs;
  return r;
}

std::string SXReask::Name(const Item& item) {
  // As the editor's display names them.
  char name[64];
  switch (item.kind) {
    case eSXKind::kCurProgDump: return "the program edit buffer";
    case eSXKind::kCurCombiDump: return "the performance edit buffer";
    case eSXKind::kGlobalDump: return "the global block";
    case eSXKind::kProgDump:
      if (item.number >= 0) return XEUtils::GetSoundWords(eMode_ProgPlay, item.bank & 3, item.number);
      std::snprintf(name, sizeof name, "program bank %c", 'A' + (item.bank & 3));
      return name;
    case eSXKind::kCombiDump:
      if (item.number < 0) return "all performances";
      return XEUtils::GetSoundWords(eMode_Combi, eBankID_A, item.number);
    default: return "a dump";
  }
}

}  // namespace Oskend
