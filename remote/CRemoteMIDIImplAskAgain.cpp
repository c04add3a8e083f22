// CRemoteMIDIImpl: asking the synthesizer again for what was not taken as
// it came.
// Rules:
// - A dump that may be an ended exchange's answer, or that a late cycle
//   spoiled or cut off, is noted (SXReask) on the thread that saw it and
//   asked for on the main thread, as an exchange like any other: ordered
//   with the user's edits, with its progress window and Cancel.
// - Never over a dialog or question before the person; never while an
//   exchange runs or the fence is up.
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

#include "model/XEUtils.h"
#include "os/Clock.h"
#include "os/ErrorReport.h"
#include "os/MainLoop.h"
#include "os/midi/System.h"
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
  if (!connected_ || !running_ || aborted_ || session_.Active() || session_.Progress().IsShowing()) return;
  // Never over a dialog or question the person has before them: a look
  // once more a moment later.
  if (os::MainLoop* loop = os::MainLoop::Current(); loop && loop->ModalDepth() > 0) {
    dispatch_->SetTimerPeriod(askAgainTimer_, kAskAgainLookMs);
    return;
  }
  SXReask::Item item;
  {
    std::lock_guard<os::Lock> g(gate_);
    if (fence_.Up() || !reask_.Front(&item)) return;
  }
  if (ModelHolds(item)) {
    {
      std::lock_guard<os::Lock> g(gate_);
      reask_.Forget(item);
    }
    PostAskAgain();
    return;
  }
  {
    std::lock_guard<os::Lock> g(gate_);
    reask_.Asking();
  }
  session_.Progress().SetNote("Asking again for " + SXReask::Name(item));
  askingAgain_ = true;
  const int r = RunSession(SXReask::Request(item, Ch()));
  askingAgain_ = false;
  session_.Progress().SetNote("");
  // (An owner that goes away tells what was left as it disconnects.)
  if (r == kRemoteBusy || aborted_) return;
  SXReask::Item givenUp;
  bool gaveUp = false;
  {
    std::lock_guard<os::Lock> g(gate_);
    if (r >= 0)
      reask_.Done();
    else if (r == kRemoteAborted)
      gaveUp = reask_.GiveUp(&givenUp);
    else
      gaveUp = reask_.Failed(&givenUp);
  }
  if (gaveUp && r == kRemoteAborted)
    std::fprintf(stderr, "vesk: the synthesizer's %s was not taken as it came, and asking for it again was cancelled\n",
                 SXReask::Name(givenUp).c_str());
  else if (gaveUp)
    std::fprintf(stderr, "vesk: the synthesizer's %s was not taken as it came, and asking for it again failed: %s\n",
                 SXReask::Name(givenUp).c_str(), RemoteStatusReason(r).c_str());
  // The next, one main-loop turn later: what the user does meanwhile goes
  // in between.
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
