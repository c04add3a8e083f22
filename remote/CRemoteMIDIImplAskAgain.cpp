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
// - Cancel gives up all that waits, and a message box names it.
// - A copy that came whole is judged against what the model holds now,
//   on the main thread, just before it would be asked for: the same bytes,
//   nothing to ask and nothing to tell.
// - What is given up, or never had before the connection ends, is told by
//   kind and number, in words that say how far asking for it got.
#include "remote/CRemoteMIDIImpl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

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
                 "vesk: the synthesizer's %s came longer than it is, as when the MIDI system runs late: a part of "
                 "it came twice, or what the synthesizer sent after it may have been lost with its end. If it "
                 "sent more, send that again from the synthesizer\n",
                 SXReask::Name(item).c_str());
  if (gaveUp)
    std::fprintf(stderr, "vesk: the synthesizer's %s was not taken as it came, and too much waited to be asked for again\n",
                 SXReask::Name(pushedOut).c_str());
  if (noted == SXReask::Noted::kJustGivenUp) {
    std::fprintf(stderr, "vesk: the synthesizer's %s came again before asking for it could, and was not taken\n",
                 SXReask::Name(item).c_str());
    return;
  }
  PostAskAgain();
}

void CRemoteMIDIImpl::PostAskAgain() {
  {
    std::lock_guard<os::Lock> g(gate_);
    if (fence_.Up() || reask_.Empty()) return;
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
  if (HeldBackByThePerson()) {
    dispatch_->SetTimerPeriod(askAgainTimer_, kAskAgainLookMs);
    return;
  }
  SXReask::Item item;
  if (!NextToAsk(&item)) return;
  // One window for all that waits. It gives way to the person: what they
  // click or type meanwhile ends it and then reaches the editor.
  askingAgain_ = true;
  const bool shown = session_.Progress().UIActivate(parentWindow, true);
  if (shown)
    session_.Progress().UIConfigure(SXSessionCtx::kRxText, ProgressWithUI::kRange, ProgressWithUI::kRange, 0);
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
  // The person's gesture runs its course before anything is asked again.
  if (gaveWay) gestureSinceUs_ = 0;
  if (!cancelled.empty()) TellCancelled(cancelled);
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

bool CRemoteMIDIImpl::HeldBackByThePerson() {
  os::MainLoop* loop = os::MainLoop::Current();
  if (!loop) return false;
  // Never over a dialog or question the person has before them.
  if (loop->ModalDepth() > 0) return true;
  // Nor into a gesture of theirs (a knob dragged, a key held), whose rest
  // a window would hold off. One that seems never to end (its release went
  // where the program cannot hear it) holds it back kAskAgainGestureCapMs
  // at most: the window then gives way to whatever of it comes.
  if (!loop->GestureGoingOn()) {
    gestureSinceUs_ = 0;
    return false;
  }
  const uint64_t now = os::NowUs();
  if (gestureSinceUs_ == 0) gestureSinceUs_ = now;
  return now - gestureSinceUs_ < kAskAgainGestureCapMs * 1000ull;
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
    if (session_.Progress().GaveWay()) return true;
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
    {
      std::lock_guard<os::Lock> g(gate_);
      if (r >= 0) {
        reask_.Done();
      } else if (r == kRemoteAborted) {
        // Cancel gives up all that waits: the person stops asking again.
        while (reask_.GiveUp(&givenUp)) cancelled->push_back(givenUp);
      } else {
        gaveUp = reask_.Failed(&givenUp);
      }
    }
    for (const SXReask::Item& i : *cancelled)
      std::fprintf(stderr, "vesk: the synthesizer's %s was not taken as it came, and asking for it again was cancelled\n",
                   SXReask::Name(i).c_str());
    if (!cancelled->empty()) return false;
    if (gaveUp)
      std::fprintf(stderr, "vesk: the synthesizer's %s was not taken as it came, and asking for it again failed: %s\n",
                   SXReask::Name(givenUp).c_str(), RemoteStatusReason(r).c_str());
  }
  return false;
}

void CRemoteMIDIImpl::TellCancelled(const std::vector<SXReask::Item>& items) {
  // Named as the display names them; a long list is cut to its first few.
  constexpr size_t kNamed = 4;
  std::string what;
  const size_t named = items.size() > kNamed + 1 ? kNamed : items.size();
  for (size_t i = 0; i < named; ++i) {
    if (i > 0) what += i + 1 == named && named == items.size() ? " and " : ", ";
    what += SXReask::Name(items[i]);
  }
  if (named < items.size()) what += " and " + std::to_string(items.size() - named) + " more";
  const char* them = items.size() == 1 ? "it" : "them";
  const std::string text = "Asking the synthesizer again was cancelled: the editor did not take " + what +
                           " as the synthesizer holds " + them + ", and may differ from it there. Send " + them +
                           " again from the synthesizer, or receive " + them + ".";
  HfcMessageBoxForWindow(text.c_str(), GetModalCaption(0, standalone_).c_str(), parentWindow, 0, 3);
}

void CRemoteMIDIImpl::TellNotAskedAgain(const char* why) {
  std::vector<SXReask::Item> left;
  {
    std::lock_guard<os::Lock> g(gate_);
    left = reask_.TakeAll();
  }
  for (const SXReask::Item& item : left) {
    if (ModelHolds(item)) continue;
    const std::string name = SXReask::Name(item);
    if (item.asking)
      std::fprintf(stderr, "vesk: the synthesizer's %s was not taken as it came, and %s while it was being asked for again\n",
                   name.c_str(), why);
    else if (item.tries > 0)
      std::fprintf(stderr,
                   "vesk: the synthesizer's %s was not taken as it came, asking for it again failed, and %s before "
                   "it was asked for once more\n",
                   name.c_str(), why);
    else
      std::fprintf(stderr, "vesk: the synthesizer's %s was not taken as it came, and %s before it was asked for again\n",
                   name.c_str(), why);
  }
}

}  // namespace Oskend
