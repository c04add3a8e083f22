#include "remote/SXReask.h"

#include <algorithm>
#include <cstdio>

#include "remote/SXSessionCtx.h"

namespace Oskend {

bool SXReask::Add(const SXMessage& dump, Item* givenUp, bool* gaveUp) {
  if (gaveUp) *gaveUp = false;
  if (!dump.IsDump()) return false;
  Item item;
  item.kind = dump.kind;
  const bool stored = dump.kind == eSXKind::kProgDump || dump.kind == eSXKind::kCombiDump;
  item.bank = stored ? dump.bank : 0;
  item.number = stored ? dump.number : 0;
  const auto same = [&](const Item& i) {
    return i.kind == item.kind && i.bank == item.bank && i.number == item.number;
  };
  if (std::any_of(items_.begin(), items_.end(), same)) return true;
  if (items_.size() >= kMaxWaiting) {
    if (givenUp) *givenUp = items_.front();
    if (gaveUp) *gaveUp = true;
    items_.pop_front();
  }
  items_.push_back(item);
  return true;
}

bool SXReask::Front(Item* item) const {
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
    return true;
  }
  items_.push_back(item);
  return false;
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
  r.flags &= ~(SXRequest::kSendProgress | SXRequest::kRecvProgress);
  r.timeoutMs = SXSessionCtx::kProgressTimeoutMs;
  return r;
}

std::string SXReask::Name(const Item& item) {
  char name[64];
  switch (item.kind) {
    case eSXKind::kCurProgDump: return "the program edit buffer";
    case eSXKind::kCurCombiDump: return "the combination edit buffer";
    case eSXKind::kGlobalDump: return "the global block";
    case eSXKind::kProgDump:
      if (item.number < 0)
        std::snprintf(name, sizeof name, "program bank %c", 'A' + (item.bank & 3));
      else
        std::snprintf(name, sizeof name, "program %c%03d", 'A' + (item.bank & 3), item.number);
      return name;
    case eSXKind::kCombiDump:
      if (item.number < 0) return "all combinations";
      std::snprintf(name, sizeof name, "combination %02d", item.number);
      return name;
    default: return "a dump";
  }
}

}  // namespace Oskend
