// CRemoteMIDIImpl: asking the synthesizer again for what was not taken as
// it came.
// Rules:
// - A dump that may be an ended exchange's answer, or that a late cycle
//   spoiled or cut off, is noted (SXReask) on the thread that saw it and
//   asked for on the main thread, as an exchange like any other: ordered
//   with the user's edits, with its progress window and Cancel.
// - Never over a dialog or question before the person, nor into a gesture
//   of theirs (a button or key held); never while an exchange runs or the
//   fence is up.
// - All that waits is asked for under one progress window, which gives
//   way to the person: a click or key of theirs elsewhere ends it (what
//   it had not yet had is asked for later) and then reaches the editor.
// - Once the person's work ended that window, asking waits for their input
//   to pause (bounded); when it never does, the next window keeps their
//   input until its exchange has ended (bounded) and hands it on then, so
//   that asking again finishes while they go on working.
// - Cancel gives up all that waits, and a message box names it; so does one
//   for what is given up otherwise (asked for in vain, or no room left).
// - A copy that came whole is judged against what the model holds now,
//   on the main thread, just before it would be asked for: the same bytes,
//   nothing to ask and nothing to tell.
// - What is given up, or never had before the connection ends, is told by
//   kind and number, in words that say how far asking for it got.
#include "remote/CRemoteMIDIImpl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "model/GetModalCaption.h"
#include "model/XEUtils.h"
#include "os/Clock.h"
#include "os/ErrorReport.h"
#include "os/MainLoop.h"
#include "os/midi/System.h"
#include "platform/HfcMessageBox.h"
#include "platform/NRXException.h"
#include "remote/CRemoteMIDIImplDetail.h"
#include "remote/CoreMIDIEndpoint.h"
#include "remote/RemoteStatus.h"
#include "remote/SXMessage.h"
#include "remote/SynthSysEx.h"

namespace Oskend {

using namespace remote_midi;

void CRemoteMIDIImpl::AskAgain(const SXMessage& m, bool swallowedNext) {
  SXReask::Item pushedOut, item;
  bool gaveUp = false;
  SXReask::Noted noted;
  {
    std::lock_guard<os::Lock> g(gate_);
    noted = reask_.Add(m, &pushedOut, &gaveUp, &item);
  }
  if (noted == SXReask::Noted::kNotADump) return;
  // Nothing can ask for what followed by name: its header never came. A
  // late cycle makes a dump longer two ways that its bytes cannot tell
  // apart: a cycle's bytes read twice (nothing else lost), or its end lost
  // with the beginning of the next message, whose rest joined it.
  if (swallowedNext)
    std::fprintf(stderr,
                 "vesk: %s came longer than it is, as when the MIDI system runs late: a part of "
                 "it came twice, or what the synthesizer sent after it may have been lost with its end. If it "
                 "sent more, send that again from the synthesizer\n",
                 SXReask::WhatCame(item).c_str());
  if (gaveUp) {
    std::fprintf(stderr, "vesk: %s was not taken as it came, and too much waited to be asked for again\n",
                 SXReask::WhatCame(pushedOut).c_str());
    std::lock_guard<os::Lock> g(gate_);
    NoteGivenUp(pushedOut, kGivenUpForRoom);
  }
  // (It was told in the editor as it was given up.)
  if (noted == SXReask::Noted::kJustGivenUp) {
    std::fprintf(stderr, "vesk: %s came again before asking for it could, and was not taken\n",
                 SXReask::WhatCame(item).c_str());
    return;
  }
  PostAskAgain();
}

bool CRemoteMIDIImpl::ReadBackStore(IRemoteMIDICallback::DumpPlace place, eBankID bank, int number) {
  using P = IRemoteMIDICallback::DumpPlace;
  if (!connected_ || (place != P::kProg && place != P::kCombi)) return false;
  {
    std::lock_guard<os::Lock> g(gate_);
    reask_.AddStore(place == P::kProg ? eSXKind::kProgDump : eSXKind::kCombiDump, bank, number);
  }
  // (While the fence is up, it is asked for as the fence comes down: the
  // synthesizer has then answered everything that went before.)
  PostAskAgain();
  return true;
}

std::string CRemoteMIDIImpl::StoreVerdict(const SXReask::Item& item, int result) {
  IRemoteMIDICallback* cb = callback_;
  if (!cb) return {};
  using P = IRemoteMIDICallback::DumpPlace;
  const P place = item.kind == eSXKind::kCombiDump ? P::kCombi : P::kProg;
  return cb->StoreReadBack(this, place, static_cast<eBankID>(item.bank), item.number, result);
}

void CRemoteMIDIImpl::NoteStoreReadBack(const SXReask::Item& item, int result) {
  std::string words = StoreVerdict(item, result);
  if (words.empty()) return;
  std::lock_guard<os::Lock> g(gate_);
  storesToTell_.push_back(std::move(words));
}

void CRemoteMIDIImpl::NoteGivenUp(const SXReask::Item& item, int result) {
  // (Told as one list: what is pushed out past that is on the terminal.)
  if (toTell_.size() < SXReask::kMaxWaiting) toTell_.push_back({item, result});
}

void CRemoteMIDIImpl::PostAskAgain() {
  {
    std::lock_guard<os::Lock> g(gate_);
    if ((fence_.Up() || reask_.Empty()) && toTell_.empty() && storesToTell_.empty()) return;
  }
  if (!dispatch_ || askAgainPosted_.exchange(true)) return;
  dispatch_->NotifyEvent(this, kEventAskAgain, 0, true);
}

void CRemoteMIDIImpl::OnAsyncTimer(long id) {
  if (id != askAgainTimer_) return;
  dispatch_->SetTimerPeriod(askAgainTimer_, 0);
  AskAgainNow();
}

void CRemoteMIDIImpl::AskAgainNow() {
  askAgainPosted_ = false;
  // What runs now posts again as it ends (EndExchange, UIDeactivate), and
  // so does the fence as it comes down.
  if (!connected_ || !running_ || aborted_ || askingAgain_ || session_.Active() || session_.Progress().IsShowing())
    return;
  if (const unsigned lookMs = HeldBackByThePerson(); lookMs != 0) {
    dispatch_->SetTimerPeriod(askAgainTimer_, lookMs);
    return;
  }
  TellGivenUp();
  SXReask::Item item;
  if (!NextToAsk(&item)) {
    // (The fence is up: what waits is asked for as it comes down.)
    std::lock_guard<os::Lock> g(gate_);
    if (reask_.Empty()) pauseSinceUs_ = 0;
    return;
  }
  // One window for all that waits. It gives way to the person: what they
  // click or type meanwhile ends it and then reaches the editor; or, when
  // they never paused since their work last ended one, it keeps that
  // until the exchange it runs has ended (kAskAgainHoldMs at most).
  askingAgain_ = true;
  const bool shown = session_.Progress().UIActivate(parentWindow, true);
  if (shown) {
    session_.Progress().UIConfigure(SXSessionCtx::kRxText, ProgressWithUI::kRange, ProgressWithUI::kRange, 0);
    if (PatienceRanOut()) session_.Progress().HoldInput(kAskAgainHoldMs);
  }
  std::vector<SXReask::Item> cancelled;
  const bool gaveWay = AskWhatWaits(&cancelled);
  askingAgain_ = false;
  session_.Progress().SetNote("");
  if (shown) session_.Progress().UIDeactivate();
  session_.Progress().ClearCancelled();
  // (An owner that goes away tells what was left as it disconnects.)
  if (aborted_) return;
  // What ended in the window (the person went on, or cancelled) could send
  // no marker behind it while the window's Cancel held.
  if (connected_) SendMarkerAhead();
  // The person's gesture runs its course before anything is asked again,
  // and then a pause of theirs is waited for.
  if (gaveWay) gestureSinceUs_ = 0;
  pauseSinceUs_ = gaveWay ? os::NowUs() : 0;
  if (!cancelled.empty()) TellCancelled(cancelled);
  if (HeldBackByThePerson() == 0) TellGivenUp();
  // What waits still (the fence went up meanwhile, or the person went on
  // with their work) is looked at again.
  PostAskAgain();
}

bool CRemoteMIDIImpl::ModelHolds(const SXReask::Item& item) {
  IRemoteMIDICallback* cb = callback_;
  if (!cb || !item.copy) return false;
  using P = IRemoteMIDICallback::DumpPlace;
  P place = P::kGlobal;
  switch (item.kind) {
    case eSXKind::kCurProgDump: place = P::kCurProg; break;
    case eSXKind::kCurCombiDump: place = P::kCurCombi; break;
    case eSXKind::kProgDump: place = P::kProg; break;
    case eSXKind::kCombiDump: place = P::kCombi; break;
    case eSXKind::kGlobalDump: break;
    default: return false;
  }
  return cb->HoldsDump(this, place, static_cast<eBankID>(item.bank), item.number, item.copy->data(),
                       static_cast<unsigned>(item.copy->size()));
}

bool CRemoteMIDIImpl::PatienceRanOut() {
  const os::MainLoop* loop = os::MainLoop::Current();
  const uint64_t now = os::NowUs();
  return loop && pauseSinceUs_ != 0 && now - std::min(now, loop->LastGestureUs()) < kAskAgainPauseMs * 1000ull;
}

unsigned CRemoteMIDIImpl::HeldBackByThePerson() {
  os::MainLoop* loop = os::MainLoop::Current();
  if (!loop) return 0;
  // Never over a dialog or question the person has before them.
  if (loop->ModalDepth() > 0) return kAskAgainLookMs;
  const uint64_t now = os::NowUs();
  // Nor into a gesture of theirs (a knob dragged, a key held), whose rest
  // a window would hold off. One that seems never to end (its release went
  // where the program cannot hear it) holds it back kAskAgainGestureCapMs
  // at most: the window then gives way to whatever of it comes.
  if (loop->GestureGoingOn()) {
    if (gestureSinceUs_ == 0) gestureSinceUs_ = now;
    if (now - gestureSinceUs_ < kAskAgainGestureCapMs * 1000ull) return kAskAgainLookMs;
    return 0;
  }
  gestureSinceUs_ = 0;
  // Once their work ended a window, a pause of theirs is waited for, as
  // long as they may be expected to pause at all.
  if (pauseSinceUs_ == 0 || now - pauseSinceUs_ >= kAskAgainPatienceMs * 1000ull) return 0;
  const uint64_t quietUs = now - std::min(now, loop->LastGestureUs());
  if (quietUs >= kAskAgainPauseMs * 1000ull) return 0;
  const uint64_t untilPauseUs = kAskAgainPauseMs * 1000ull - quietUs;
  const uint64_t untilPatienceUs = kAskAgainPatienceMs * 1000ull - (now - pauseSinceUs_);
  return static_cast<unsigned>(std::min(untilPauseUs, untilPatienceUs) / 1000 + 1);
}

bool CRemoteMIDIImpl::NextToAsk(SXReask::Item* item) {
  for (;;) {
    {
      std::lock_guard<os::Lock> g(gate_);
      if (fence_.Up() || !reask_.Front(item)) return false;
    }
    if (!ModelHolds(*item)) return true;
    std::lock_guard<os::Lock> g(gate_);
    reask_.Forget(*item);
  }
}

bool CRemoteMIDIImpl::AskWhatWaits(std::vector<SXReask::Item>* cancelled) {
  for (SXReask::Item item; NextToAsk(&item);) {
    // Input of the person's that the window keeps waits for nothing more.
    if (session_.Progress().GaveWay() || session_.Progress().InputKept()) return true;
    {
      std::lock_guard<os::Lock> g(gate_);
      reask_.Asking();
    }
    session_.Progress().SetNote("Asking again for " + SXReask::Name(item));
    session_.Progress().NotifyPos(1, 0, "");
    const int r = RunSession(SXReask::Request(item, Ch()));
    if (r == kRemoteBusy || aborted_ || !connected_) return false;
    // What the person's input ended is asked for later, as it was.
    if (r == kRemoteAborted && session_.Progress().GaveWay()) {
      std::lock_guard<os::Lock> g(gate_);
      reask_.Postponed();
      return true;
    }
    SXReask::Item givenUp;
    bool gaveUp = false;
    std::vector<SXReask::Item> stores;
    {
      std::lock_guard<os::Lock> g(gate_);
      if (r >= 0) {
        reask_.Done();
      } else if (r == kRemoteAborted) {
        // Cancel gives up all that waits: the person stops asking again.
        while (reask_.GiveUp(&givenUp)) (givenUp.store ? stores : *cancelled).push_back(givenUp);
      } else {
        gaveUp = reask_.Failed(&givenUp);
      }
    }
    // What became of a store is the model's to say, once it is known.
    if (r >= 0 && item.store) NoteStoreReadBack(item, r);
    if (gaveUp && givenUp.store) {
      NoteStoreReadBack(givenUp, r);
      gaveUp = false;
    }
    for (const SXReask::Item& i : stores) NoteStoreReadBack(i, r);
    for (const SXReask::Item& i : *cancelled)
      std::fprintf(stderr, "vesk: %s, and asking for it again was cancelled\n", SXReask::WhyNoted(i).c_str());
    if (!cancelled->empty() || !stores.empty()) return false;
    if (gaveUp) {
      std::fprintf(stderr, "vesk: %s, and asking for it again failed: %s\n", SXReask::WhyNoted(givenUp).c_str(),
                   RemoteStatusReason(r).c_str());
      std::lock_guard<os::Lock> g(gate_);
      NoteGivenUp(givenUp, r);
    }
  }
  return false;
}

namespace {

// A message box shows this many bytes at most.
constexpr size_t kBoxBytes = 255;
// Named in a message box at most; the rest are counted.
constexpr size_t kNamedInABox = 4;

// The text `make` gives for the items' names, with as many named as fit in
// a message box.
std::string Fitted(const std::vector<SXReask::Item>& items,
                   const std::function<std::string(const std::string& names, const char* them)>& make) {
  const char* them = items.size() == 1 ? "it" : "them";
  std::string text;
  for (size_t listed = kNamedInABox; listed >= 1; --listed) {
    text = make(SXReask::Names(items, listed), them);
    if (text.size() <= kBoxBytes) break;
  }
  return text;
}

}  // namespace

void CRemoteMIDIImpl::TellCancelled(const std::vector<SXReask::Item>& items) {
  const std::string text = Fitted(items, [](const std::string& names, const char* them) {
    return "Asking the synthesizer again was cancelled: the editor did not take " + names + " as the synthesizer holds " +
           them + ", and may differ from it there. Send " + them + " again from the synthesizer, or receive " + them +
           ".";
  });
  HfcMessageBoxForWindow(text.c_str(), GetModalCaption(0, standalone_).c_str(), parentWindow, 0, 3);
}

void CRemoteMIDIImpl::TellGivenUp() {
  std::vector<GivenUp> given;
  std::vector<std::string> stores;
  {
    std::lock_guard<os::Lock> g(gate_);
    given.swap(toTell_);
    stores.swap(storesToTell_);
  }
  // What became of stores first: they were the person's own doing.
  for (const std::string& words : stores)
    HfcMessageBoxForWindow(words.c_str(), GetModalCaption(0, standalone_).c_str(), parentWindow, 0, 3);
  // One message box for each reason, in the order first given up.
  std::vector<int> whys;
  for (const GivenUp& g : given)
    if (std::find(whys.begin(), whys.end(), g.result) == whys.end()) whys.push_back(g.result);
  for (const int why : whys) {
    std::vector<SXReask::Item> items;
    for (const GivenUp& g : given)
      if (g.result == why) items.push_back(g.item);
    const std::string text = Fitted(items, [why](const std::string& names, const char* them) {
      const std::string rest =
          ": the editor may differ from the synthesizer there. Send " + std::string(them) +
          " again from the synthesizer, or receive " + them + ".";
      if (why == kGivenUpForRoom)
        return "More waited to be asked for again than the editor keeps, so it did not take " + names +
               " as the synthesizer holds " + them + rest;
      return "Asking the synthesizer again for " + names + " failed " + std::to_string(SXReask::kMaxTries) +
             " times, as " + RemoteStatusCause(why) + rest;
    });
    HfcMessageBoxForWindow(text.c_str(), GetModalCaption(0, standalone_).c_str(), parentWindow, 0, 3);
  }
}

void CRemoteMIDIImpl::TellNotAskedAgain(const char* why) {
  std::vector<SXReask::Item> left;
  std::vector<GivenUp> untold;
  {
    std::lock_guard<os::Lock> g(gate_);
    left = reask_.TakeAll();
    untold.swap(toTell_);
  }
  // (Already on the terminal as it was given up; the editor can no longer
  // say it.)
  for (const GivenUp& g : untold)
    std::fprintf(stderr, "vesk: the editor could not say that it gave up %s, as %s\n",
                 SXReask::WhatCame(g.item).c_str(), why);
  std::vector<std::string> stores;
  {
    std::lock_guard<os::Lock> g(gate_);
    stores.swap(storesToTell_);
  }
  for (const std::string& words : stores)
    std::fprintf(stderr, "vesk: %s (the editor could not say so, as %s)\n", words.c_str(), why);
  for (const SXReask::Item& item : left) {
    if (item.store) {
      // The model forgets the store it waited to judge (this line says
      // what became of it).
      StoreVerdict(item, kRemoteFailed);
      std::fprintf(stderr, "vesk: whether %s was stored could not be learnt: %s before it was read back\n",
                   SXReask::Name(item).c_str(), why);
      continue;
    }
    if (ModelHolds(item)) continue;
    const std::string what = SXReask::WhyNoted(item);
    if (item.asking)
      std::fprintf(stderr, "vesk: %s, and %s while it was being asked for again\n",
                   what.c_str(), why);
    else if (item.tries > 0)
      std::fprintf(stderr,
                   "vesk: %s, asking for it again failed, and %s before "
                   "it was asked for once more\n",
                   what.c_str(), why);
    else if (item.asked == 1)
      std::fprintf(stderr,
                   "vesk: %s; it was asked for again once, which the person's work in "
                   "the editor ended, and %s before it was had\n",
                   what.c_str(), why);
    else if (item.asked > 1)
      std::fprintf(stderr,
                   "vesk: %s; it was asked for again %d times, each ended by the "
                   "person's work in the editor, and %s before it was had\n",
                   what.c_str(), item.asked, why);
    else
      std::fprintf(stderr, "vesk: %s, and %s before it was asked for again\n",
                   what.c_str(), why);
  }
}

}  // namespace Oskend
