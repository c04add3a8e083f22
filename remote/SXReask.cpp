/*
 * Keeps a queue of dumps to ask the synthesizer for again, with at most one note for each place.
 * Add, AddStore and AddRequest put notes in; Front shows the next one, Asking marks it, and Done,
 * Postponed, Failed or GiveUp says how the attempt ended. An item given up by Failed or GiveUp
 * goes to givenUp_, which makes Add refuse that place for a while. Request turns an item into the
 * message to send, Asks does the reverse, and the remaining functions word items for the user.
 */
#include "remote/SXReask.h"

#include <algorithm>
#include <cstdio>

#include "model/XEUtils.h"
#include "remote/SXSessionCtx.h"
#include "remote/SynthSysEx.h"

namespace Oskend {

// Copy, tries and flags take no part: two items are the same when they name the same place.
bool SXReask::Same(const Item& a, const Item& b) {
  return a.kind == b.kind && a.bank == b.bank && a.number == b.number;
}

SXReask::Item SXReask::ItemOf(const SXMessage& dump) {
  Item item;
  item.kind = dump.kind;
  // There is one of each edit buffer and one global block, so their place is 0/0. Asks gives them
  // the same values, which lets Same match the two.
  const bool stored = dump.kind == eSXKind::kProgDump || dump.kind == eSXKind::kCombiDump;
  item.bank = stored ? dump.bank : 0;
  item.number = stored ? dump.number : 0;
  return item;
}

SXReask::Noted SXReask::Add(const SXMessage& dump, Item* givenUp, bool* gaveUp, Item* noted) {
  if (gaveUp) *gaveUp = false;
  if (!dump.IsDump()) return Noted::kNotADump;
  const Item item = ItemOf(dump);
  if (noted) *noted = item;
  // A dump refused for its size is noted all the same, just without a copy.
  const bool whole = dump.accepted && dump.data && dump.size > 0;
  const auto same = [&](const Item& i) { return Same(i, item); };
  if (std::any_of(givenUp_.begin(), givenUp_.end(), same)) return Noted::kJustGivenUp;
  // A dropped copy is not replaced by a later dump, as nothing here sets it again. A second dump
  // with the same bytes changes nothing.
  if (const auto it = std::find_if(items_.begin(), items_.end(), same); it != items_.end()) {
    // Two that differ: the model may hold neither.
    if (it->copy && (!whole || it->copy->size() != dump.size ||
                     !std::equal(it->copy->begin(), it->copy->end(), dump.data)))
      it->copy.reset();
    return Noted::kNoted;
  }
  MakeRoom(givenUp, gaveUp);
  Item added = item;
  // The dump's data belongs to the caller's buffer, and the note may outlive it.
  if (whole) added.copy = std::make_shared<const std::vector<uint8_t>>(dump.data, dump.data + dump.size);
  items_.push_back(std::move(added));
  return Noted::kNoted;
}

void SXReask::AddStore(eSXKind kind, int bank, int number) {
  Item item;
  item.kind = kind;
  item.bank = bank;
  item.number = number;
  item.store = true;
  const auto same = [&](const Item& i) { return Same(i, item); };
  std::erase_if(givenUp_, same);
  // The note keeps its position in the queue, but its tries start over, so the read-back gets the
  // full kMaxTries.
  if (const auto it = std::find_if(items_.begin(), items_.end(), same); it != items_.end()) {
    it->copy.reset();
    it->store = true;
    it->tries = 0;
    return;
  }
  items_.push_back(item);
}

void SXReask::MakeRoom(Item* givenUp, bool* gaveUp) {
  // (Stores' read-backs are as many as the person's stores of other
  // places: they take no room.)
  const auto dump = [](const Item& i) { return !i.store; };
  if (static_cast<size_t>(std::count_if(items_.begin(), items_.end(), dump)) < kMaxWaiting) return;
  // With 64 dumps and 3 stores waiting, a 65th dump pushes out the oldest dump and leaves the
  // stores. The item pushed out does not go to givenUp_, so Add may note it again at once.
  const auto it = std::find_if(items_.begin(), items_.end(), dump);
  if (givenUp) *givenUp = *it;
  if (gaveUp) *gaveUp = true;
  items_.erase(it);
}

void SXReask::AddRequest(const Item& asked, Item* givenUp, bool* gaveUp) {
  if (gaveUp) *gaveUp = false;
  const auto same = [&](const Item& i) { return Same(i, asked); };
  std::erase_if(givenUp_, same);
  // The request flag is not set on a note that was there already, so Had does not remove one that
  // a dump or a store made.
  if (const auto it = std::find_if(items_.begin(), items_.end(), same); it != items_.end()) {
    it->copy.reset();
    return;
  }
  MakeRoom(givenUp, gaveUp);
  Item item;
  item.kind = asked.kind;
  item.bank = asked.bank;
  item.number = asked.number;
  item.request = true;
  items_.push_back(item);
}

void SXReask::Had(const Item& item) {
  // AddStore may have turned a request's note into a read-back, with both flags set. That one must
  // stay, as the store's outcome still hangs on it.
  std::erase_if(items_, [&](const Item& i) { return Same(i, item) && i.request && !i.store && !i.asking; });
}

bool SXReask::Asks(const SXRequest& request, uint8_t ch, Item* item) {
  using S = SynthSysEx;
  const std::vector<uint8_t>& h = request.header;
  // A request with data is a dump going out, and the header must reach at least to its function
  // and kind bytes.
  if (!(request.flags & SXRequest::kWait) || request.data || h.size() < S::kHdrLen + 2) return false;
  Item asked;
  const uint8_t fn = h[S::kHdrLen], kind = h[S::kHdrLen + 1];
  if (fn == S::kFnCurDumpReq && kind == S::kKindProg) {
    asked.kind = eSXKind::kCurProgDump;
  } else if (fn == S::kFnCurDumpReq && kind == S::kKindCombi) {
    asked.kind = eSXKind::kCurCombiDump;
  } else if (fn == S::kFnDumpReq && h.size() >= S::kHdrLen + 5) {
    const int bank = h[S::kHdrLen + 2], number = h[S::kHdrLen + 4];
    const bool prog = kind == S::kKindProg || kind == S::kKindProgBank;
    if (!prog && kind != S::kKindCombi && kind != S::kKindAllCombis && kind != S::kKindGlobal) return false;
    asked.kind = prog ? eSXKind::kProgDump : kind == S::kKindGlobal ? eSXKind::kGlobalDump : eSXKind::kCombiDump;
    // Bank and number are brought to the form DecodeDump gives them: a request for program bank 2
    // becomes bank 2, number -1, and one for all combinations becomes 0 and -1.
    asked.bank = kind == S::kKindProg || kind == S::kKindProgBank || kind == S::kKindCombi ? bank : 0;
    asked.number = kind == S::kKindProg || kind == S::kKindCombi ? number : kind == S::kKindGlobal ? 0 : -1;
  } else {
    return false;
  }
  // Only what asking again would ask the same way.
  if (Request(asked, ch).header != h) return false;
  *item = asked;
  return true;
}

bool SXReask::Front(Item* item) const {
  if (items_.empty()) return false;
  *item = items_.front();
  return true;
}

void SXReask::Asking() {
  if (items_.empty()) return;
  items_.front().asking = true;
  // Counts attempts, while tries counts failures: a postponed attempt adds to asked but uses up no
  // try.
  ++items_.front().asked;
}

void SXReask::Postponed() {
  if (!items_.empty()) items_.front().asking = false;
}

void SXReask::Done() {
  if (!items_.empty()) items_.pop_front();
}

void SXReask::Forget(const Item& item) {
  const auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return Same(i, item); });
  // Compares the pointers, not the bytes. If the note lost its copy after the caller took the
  // item, the two differ and the note stays to be asked for.
  if (it != items_.end() && it->copy == item.copy) items_.erase(it);
}

bool SXReask::Failed(Item* givenUp) {
  if (items_.empty()) return false;
  Item item = items_.front();
  items_.pop_front();
  item.asking = false;
  // With kMaxTries at 3, the first two failures send the item to the back of the queue, so that
  // others get their turn, and the third gives it up.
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
  // The oldest entry drops out when the list is full, and Add may then note that place again.
  if (givenUp_.size() >= kMaxWaiting) givenUp_.pop_front();
  givenUp_.push_back(item);
}

std::vector<SXReask::Item> SXReask::TakeAll() {
  std::vector<Item> all(items_.begin(), items_.end());
  // This empties givenUp_ too, so places given up earlier may be noted again.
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
  // Flags and timeout change but the header does not, which the comparison in Asks depends on.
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
      // The mask keeps the letter within A to D: bank 2 gives "program bank C".
      std::snprintf(name, sizeof name, "program bank %c", 'A' + (item.bank & 3));
      return name;
    case eSXKind::kCombiDump:
      if (item.number < 0) return "all performances";
      return XEUtils::GetSoundWords(eMode_Combi, eBankID_A, item.number);
    default: return "a dump";
  }
}

std::string SXReask::WhatCame(const Item& item) { return "what the synthesizer sent of " + Name(item); }

std::string SXReask::WhyNoted(const Item& item) {
  if (item.request)
    return "the request for " + Name(item) + " could not go before the synthesizer answered what went before it";
  return WhatCame(item) + " was not taken as it came";
}

std::string SXReask::Names(const std::vector<Item>& items, size_t listed) {
  // One name past the limit is still written out, as "and 1 more" would save nothing. With listed
  // at 3, four items give "A, B, C and D" and five give "A, B, C and 2 more". At least one name
  // appears even when listed is 0.
  const size_t named = items.size() > listed + 1 ? std::max<size_t>(listed, 1) : items.size();
  std::string what;
  for (size_t i = 0; i < named; ++i) {
    if (i > 0) what += i + 1 == named && named == items.size() ? " and " : ", ";
    what += Name(items[i]);
  }
  if (named < items.size()) what += " and " + std::to_string(items.size() - named) + " more";
  return what;
}

}  // namespace Oskend
