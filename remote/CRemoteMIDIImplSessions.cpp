// CRemoteMIDIImpl: sessions, the exchanges their callers run and the
// session thread that sends for them.
// Rules:
// - One exchange at a time: its caller's thread runs it and waits for it,
//   under the progress window's modal loop when one shows; every wait is
//   capped (the request's time-out, kLateNoticeCapMs for a late cycle's
//   notice) and ends early on Abort.
// - A run whose own bytes a late cycle of the MIDI system met goes again
//   (SXLateRuns); its answer reaches the model only once the run is known
//   whole, never from a guess by timing.
// - The session thread sends; what it sent without an answer is judged as
//   its late checks come due and goes again in order when a late cycle met
//   it.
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

int CRemoteMIDIImpl::DoSXSession(const SXRequest& request) {
  if (!connected_) return kRemoteFailed;
  return RunSession(request);
}

int CRemoteMIDIImpl::RunSession(const SXRequest& request) {
  replyUs_ = 0;
  watch_.DropHandedOn();
  SXLateRuns runs(transfer_, os::NowUs(), os::midi::System::Current().LateCyclesAny());
  // Words that name a silent synthesizer (or its cables) only where no late
  // cycle came: a MIDI system that runs late may have lost its answers.
  const auto lateCame = [&runs] { return os::midi::System::Current().LateCyclesAny() != runs.LateAtStart(); };
  // Nothing an exchange that is over may still bring is taken for this
  // one's answer. (While the fence is down this costs nothing.)
  if (Asks(request) && (FenceUp() || AnswerMayBeAMarkers(request)))
    if (const int gaveUp = ClearTheWay(request, runs); gaveUp != 0) return HeldBack(request, gaveUp);
  // Whether the synthesizer was heard while a run of this exchange ran.
  bool heard = false;
  for (bool markerFirst = false;;) {
    const uint64_t runStart = os::NowUs();
    int r = RunSessionOnce(request, false, markerFirst);
    heard = heard || lastRun_.heard;
    // Nothing came, not even the marker's reply.
    if (r == kRemoteTimeout && markerFirst && !lastRun_.heard && !lateCame() && PortsPresent()) r = kRemoteSilent;
    if (r != kRemoteLate) return EndExchange(request, LateLost(r, lateCame()));
    runs.Spoiled(runStart, os::NowUs(), lastRun_.knownLate, lastRun_.heard, markerFirst);
    // A run that asks nothing (it took a message already on its way) cannot
    // have it sent again.
    if (!(request.flags & SXRequest::kSend) || !runs.MayGoAgain(os::NowUs()))
      return EndExchange(request, runs.Failure(lastRun_.failure, lateCame()));
    session_.Progress().SetNote(runs.Note());
    if (const int gaveUp = AwaitLateSpans(); gaveUp != 0) return EndExchange(request, gaveUp);
    // What an earlier run may still bring comes before the reply to a marker
    // sent behind it, and the run goes right behind the marker: what begins
    // after the reply is its answer (the synthesizer answers in order).
    markerFirst = (FenceUp() || AnswerMayBeAMarkers(request)) && Asks(request) && !IsIdentity(request);
    // Unless a marker is still owed (lost on its way, or answered twice
    // perhaps): the marker's reply would then be taken for that one, and
    // the run behind it would wait out its whole time for an answer the
    // fence keeps out. Markers alone clear the way first, a small round
    // trip each.
    if (markerFirst && MarkersOwed() > 0) {
      // (Runs of which nothing came back may never have reached the
      // synthesizer: what they asked for goes again. One that was answered
      // was heard, and what it still sends is the fence's to judge.)
      if (const int gaveUp = AwaitEndedRunsAnswers(request, runs); gaveUp != 0)
        return heard ? EndExchange(request, gaveUp) : HeldBack(request, gaveUp);
      markerFirst = false;
    }
  }
}

int CRemoteMIDIImpl::HeldBack(const SXRequest& request, int r) {
  // The request did not go because the way before it was not clear: the
  // synthesizer may answer what went before it at any time yet, or never
  // (busy, or away), and nothing tells which. The link kept it from the
  // synthesizer, so the link asks for what it asked for once the way is
  // clear, as it asks for what the fence kept from the model. (Not what the
  // person cancelled, nor what asking again asks for: that is its own.)
  SXReask::Item item;
  const bool noted = r != kRemoteAborted && r != kRemoteBusy && connected_ && !askingAgain_;
  if (noted && SXReask::Asks(request, Ch(), &item)) {
    SXReask::Item pushedOut;
    bool gaveUp = false;
    {
      std::lock_guard<os::Lock> g(gate_);
      reask_.AddRequest(item, &pushedOut, &gaveUp);
      if (gaveUp) NoteGivenUp(pushedOut, kGivenUpForRoom);
    }
    if (gaveUp)
      std::fprintf(stderr, "vesk: %s, and too much waited to be asked for again\n",
                   SXReask::WhyNoted(pushedOut).c_str());
  }
  return EndExchange(request, r);
}

int CRemoteMIDIImpl::EndExchange(const SXRequest& request, int r) {
  session_.Progress().SetNote("");
  // A request of the person's that had its answer ends what was noted of
  // it when an earlier one could not go.
  if (SXReask::Item item; r >= 0 && !askingAgain_ && SXReask::Asks(request, Ch(), &item)) {
    std::lock_guard<os::Lock> g(gate_);
    reask_.Had(item);
  }
  // (A failed identity request went to ports that are not the
  // synthesizer's, or leaves behind nothing the fence keeps out.)
  if (Asks(request) && !IsIdentity(request)) SendMarkerAhead();
  if (r < 0) replyUs_ = 0;
  returnedUs_ = os::NowUs();
  // What waited to be asked for again goes once this exchange has
  // returned.
  PostAskAgain();
  return r;
}

int CRemoteMIDIImpl::AwaitLateSpans() { return PauseWhileDue(&CRemoteMIDIImpl::LateSpansDueUs); }

uint64_t CRemoteMIDIImpl::LateSpansDueUs() {
  // (A span's end is its last spoiled moment.)
  const uint64_t end = os::midi::System::Current().LateSpansEndUs(), now = os::NowUs();
  return end != 0 && end >= now ? end + 1 - now : 0;
}

int CRemoteMIDIImpl::RunSessionOnce(const SXRequest& request, bool marker, bool markerFirst) {
  if (!running_) return kRemoteFailed;
  if (aborted_) return kRemoteAborted;
  if (int r = session_.Begin(request)) return r;
  // An abort from here on ends the wait that the session arms.
  if (aborted_) {
    session_.End();
    return kRemoteAborted;
  }
  const bool waits = session_.Waits();
  const bool asks = waits && (request.flags & SXRequest::kSend);
  const unsigned timeout = session_.TimeoutMs();
  const bool modal = session_.ShowsProgress();
  os::midi::System& midi = os::midi::System::Current();
  const uint64_t lateAny = midi.LateCyclesAny();
  const uint64_t openedUs = os::NowUs();
  OpenRun(request, lateAny, marker, markerFirst);
  endedByLate_ = false;
  workPending_ = true;
  work_.Set();
  int result = 0;
  if (waits) {
    result = session_.Progress().Wait(timeout, modal);
    replyUs_ = os::NowUs();
  }
  if (session_.Progress().Cancelled()) rcv_.Abort();
  // Every send ends: a block that cannot go out fails within its bound.
  done_.Wait(XEvent::kInfinite);
  // From here on nothing that arrives is the run's: what of it is still on
  // its way reaches nobody.
  const bool answerBegun = CloseRun(asks);
  lastRun_ = RunNote();
  lastRun_.heard = HeardSince(openedUs);
  lastRun_.gaveWay = session_.Progress().GaveWay();
  session_.End();
  // A session that awaits nothing reports how its send went; the session
  // thread sees to a late cycle that meets it, so that nobody waits here.
  if (!waits) return sendResult_;
  return Conclude(request, result, asks, marker, answerBegun, lateAny);
}

bool CRemoteMIDIImpl::HeardSince(uint64_t us) {
  std::lock_guard<os::Lock> g(gate_);
  return fence_.HeardUs() >= us;
}

int CRemoteMIDIImpl::Conclude(const SXRequest& request, int result, bool asked, bool marker, bool answerBegun,
                              uint64_t lateAny) {
  os::midi::System& midi = os::midi::System::Current();
  // Whether a late cycle met the run's own bytes is known a moment after
  // they crossed; nothing of the answer reaches the model before, and
  // nothing at all when the caller gives up meanwhile. A marker's verdict
  // comes with that of the run it clears the way for, which waits longer;
  // a run known to be spoiled has none to wait for, and nor has one the
  // person's input ended (what it was to bring is asked for again, and
  // their input waits for it).
  const bool endedByLate = endedByLate_.exchange(false);
  const bool knownSpoiled = watch_.Spoiled(midi) || endedByLate;
  const int gaveUp = marker || knownSpoiled || lastRun_.gaveWay ? 0 : AwaitLateNotice();
  const bool met = knownSpoiled || watch_.Spoiled(midi);
  // A verdict the MIDI system still owes once the wait for it is over
  // vouches for nothing (a busy machine may hand its notice over later
  // still): the run counts as spoiled, never as whole.
  const bool unjudged = gaveUp == 0 && !marker && !met && !lastRun_.gaveWay && watch_.DueUs(midi) > 0;
  const bool spoiled = met || unjudged;
  // Only a late cycle that met the run's own bytes is known to have
  // spoiled it; one that merely came meanwhile (an answer counted lost
  // after it, a failure a late cycle may cause) leaves the run's failure
  // what it is if the run cannot go again.
  lastRun_.knownLate = watch_.Spoiled(midi);
  lastRun_.failure = unjudged ? kRemoteLateUnjudged : endedByLate && !lastRun_.knownLate ? kRemoteTimeout : result;
  if (gaveUp == 0) result = LateOr(result, spoiled, lateAny);
  if (marker && result == 0) watch_.HandOnToNextRun();
  SXFence::RunEnd run;
  run.requestMet = watch_.RequestSpoiled(midi);
  run.answered = answerBegun;
  run.lateFailure = result == kRemoteLate && !spoiled;
  run.judged = gaveUp == 0 && !lastRun_.gaveWay && !unjudged;
  run.expect = &request.expect;
  run.identity = IsIdentity(request);
  run.marker = marker;
  // A run that took a message already on its way (the panel's) cannot have
  // it sent again: the synthesizer is asked for it, unless the person
  // cancelled it (not when they went on with their work elsewhere).
  const bool due = gaveUp == 0 && result == 0;
  const bool cancelled = (gaveUp == kRemoteAborted || result == kRemoteAborted) && !lastRun_.gaveWay;
  const bool askAgain = !(request.flags & SXRequest::kSend) && !due && !cancelled;
  const int delivered = HandOnWhatWaited(asked ? &run : nullptr, due, askAgain);
  if (gaveUp < 0) return gaveUp;
  return result == 0 ? delivered : result;
}

int CRemoteMIDIImpl::AwaitLateNotice() {
  os::midi::System& midi = os::midi::System::Current();
  return PauseWhileDue([&] { return watch_.DueUs(midi); });
}

int CRemoteMIDIImpl::PauseWhileDue(const std::function<uint64_t()>& dueUs) {
  int gaveUp = 0;
  PauseWhileDue(os::NowUs() + kLateNoticeCapMs * 1000ull, dueUs, [&](unsigned ms) {
    // Under a transfer's progress window its modal loop runs meanwhile (a
    // lone exchange's own window has closed). A pause refused because
    // another caller's exchange runs still waits its time.
    const int r = Pause(ms);
    if (r == kRemoteBusy)
      SleepMs(ms);
    else if (r < 0)
      gaveUp = r;
    return gaveUp == 0;
  });
  return gaveUp;
}

void CRemoteMIDIImpl::PauseWhileDue(uint64_t endUs, const std::function<uint64_t()>& dueUs,
                                    const std::function<bool(unsigned)>& pause) {
  for (uint64_t due, now; (due = dueUs()) > 0 && (now = os::NowUs()) < endUs;)
    if (!pause(static_cast<unsigned>((std::min(due, endUs - now) + 999) / 1000))) return;
}

int CRemoteMIDIImpl::LateOr(int result, bool spoiled, uint64_t anyBefore) {
  if (result == kRemoteAborted || result == kRemoteBusy) return result;
  // A synthesizer that went away is no late cycle's doing (a server
  // waiting for a client that died runs its cycles late), and asking again
  // cannot help.
  if (SynthGone()) return spoiled && (result == 0 || result == kRemoteLate) ? kRemoteFailed : result;
  // Also an exchange the synthesizer answered well: a block doubled and
  // another lost leave a dump of the right size with the wrong bytes.
  if (spoiled) return kRemoteLate;
  // A failure that a late cycle may have caused, even one whose notice came
  // too late to be tied to the exchange's bytes: an answer written in a
  // late cycle and never read, a dump refused for blocks doubled or lost,
  // a message the input cut.
  const bool spoilable = result == kRemoteTimeout || result == kSynthStatus3 ||
                         (result == kRemoteFailed && PortsPresent());
  if (spoilable && os::midi::System::Current().LateCyclesAny() > anyBefore) return kRemoteLate;
  return result;
}

int CRemoteMIDIImpl::LateLost(int result, bool lateCame) {
  const bool lost = result == kRemoteTimeout || (result == kRemoteFailed && PortsPresent());
  return lateCame && lost ? kRemoteLateLost : result;
}

bool CRemoteMIDIImpl::SynthGone() { return connected_ && !PortsPresent(); }

bool CRemoteMIDIImpl::SpoiledWhileWaiting() {
  // (The link's own pauses between exchanges wait for no answer.)
  if (!watch_.Running() || !watch_.SendHasEnded()) return false;
  os::midi::System& midi = os::midi::System::Current();
  return watch_.Spoiled(midi) || watch_.AnswerLost(midi.LateCyclesAny(), os::NowUs());
}

int CRemoteMIDIImpl::DeliverDump(const SXMessage& m) {
  IRemoteMIDICallback* cb = callback_;
  if (!cb) return 0;
  const auto b = static_cast<eBankID>(m.bank);
  switch (m.kind) {
    case eSXKind::kCurProgDump: return cb->OnRcvCurProgDump(this, m.data, m.size);
    case eSXKind::kCurCombiDump: return cb->OnRcvCurCombiDump(this, m.data, m.size);
    case eSXKind::kProgDump: return cb->OnRcvProgDump(this, b, m.number, m.data, m.size);
    case eSXKind::kCombiDump: return cb->OnRcvCombiDump(this, b, m.number, m.data, m.size);
    default: return cb->OnRcvGlobalDump(this, m.data, m.size);
  }
}

uint32_t CRemoteMIDIImpl::ThreadProc() {
  sessionThread_ = std::this_thread::get_id();
  for (;;) {
    if (!AwaitWork()) continue;
    if (!running_) break;
    // (Woken to look for something to ask for again.)
    if (!workPending_.exchange(false)) continue;
    SendForSession();
    done_.Set();
  }
  unsettled_.clear();
  sessionThread_ = std::thread::id();
  return 0;
}

void CRemoteMIDIImpl::SendForSession() {
  const unsigned flags = session_.Flags();
  // What waits for an answer goes only after what went before it is
  // known to have arrived.
  if (flags & SXRequest::kWait) SettleSent(true);
  if (flags & SXRequest::kRecvProgress) SleepMs(kReceiveLeadMs);
  const uint64_t sendStart = os::NowUs();
  const int r = SendRequest(flags, (flags & SXRequest::kWait) != 0);
  watch_.SendEnded(os::NowUs());
  if (r == 0 && (flags & SXRequest::kSend) && !(flags & SXRequest::kWait) && !MarkerAhead()) NoteSent(sendStart);
  // A failed send ends the wait at once: no answer can come to it.
  if (r != 0 || !(flags & SXRequest::kWait)) session_.Progress().NotifyEnd(r);
  sendResult_ = r;
}

int CRemoteMIDIImpl::SendRequest(unsigned flags, bool goesAgainIfSpoiled) {
  if (!(flags & SXRequest::kSend)) return 0;
  if (!out_) return kRemoteFailed;
  CMIDIOut::WireHold wire(*out_);
  os::midi::System& midi = os::midi::System::Current();
  bool begun = false;
  if (SXMarkers::Tag tag; MarkerBefore(&tag)) {
    const std::vector<uint8_t> wire = MarkerRequest(tag, Ch()).Wire();
    if (const int r = out_->SendBlock(wire.data(), static_cast<unsigned>(wire.size())); r != 0) return r;
    MarkerWritten();
    begun = true;
  }
  int r = session_.HandleSendSysex([&](const uint8_t* p, unsigned n, bool last) {
    // A message a late cycle has met goes again whole: the rest of it
    // would only keep the next run waiting.
    if (begun && goesAgainIfSpoiled && watch_.SpoiledSoFar(midi, os::NowUs())) return kRemoteLate;
    begun = true;
    if (last) watch_.LastBlock(os::NowUs());
    const int sent = out_->SendBlock(p, n);
    // (A marker run's request is its marker.)
    if (sent == 0 && last && MarkerRunning()) MarkerWritten();
    return sent;
  });
  // Cancel, or a late cycle, stops the message at the next block: what is
  // queued stays unsent.
  if (r == kRemoteAborted || r == kRemoteLate)
    out_->DropBlocks();
  else if (const int end = out_->EndBlocks(); r == 0)
    r = end;
  if (r != 0) {
    // Closes the message on the wire, so the instrument drops it.
    const uint8_t eox = 0xF7;
    out_->SendLong(&eox, 1);
  }
  return r;
}

bool CRemoteMIDIImpl::AwaitWork() {
  SettleSent(false);
  SendMarkerIfDue();
  // While the fence is up, a look every kMarkerLookMs for a marker due.
  bool look;
  {
    std::lock_guard<os::Lock> g(gate_);
    look = fence_.Up();
  }
  if (unsettled_.empty()) return work_.Wait(look ? kMarkerLookMs : XEvent::kInfinite);
  const uint64_t now = os::NowUs(), sentUs = unsettled_.front().toUs;
  const uint64_t giveUpUs = sentUs + kLateNoticeCapMs * 1000ull;
  // A notice that stays a moment away (a server that stopped its cycles
  // says so every time) is looked for ever more rarely: the wait grows
  // with the time waited so far, up to when the message is judged as it
  // is.
  const uint64_t due = std::max({os::midi::System::Current().LateNoticeDueUs(Way::kOut, sentUs), LateSpansDueUs(),
                                 (now - sentUs) / 4});
  const uint64_t waitUs = std::min(due, giveUpUs > now ? giveUpUs - now : 0);
  const unsigned capMs = look ? kMarkerLookMs : kLateNoticeCapMs;
  return work_.Wait(static_cast<unsigned>(std::clamp<uint64_t>((waitUs + 999) / 1000, 1, capMs)));
}

void CRemoteMIDIImpl::SettleSent(bool all) {
  os::midi::System& midi = os::midi::System::Current();
  // One deadline for every verdict awaited here: however many messages wait
  // for theirs, the exchange behind them waits no longer than for one.
  const uint64_t end = os::NowUs() + kLateNoticeCapMs * 1000ull;
  while (!unsettled_.empty() && running_) {
    Sent& first = unsettled_.front();
    if (!WaitedOut(all, end, first.toUs, [&] { return midi.LateNoticeDueUs(Way::kOut, first.toUs); })) return;
    if (!midi.LateMet(Way::kOut, first.fromUs, first.toUs)) {
      unsettled_.pop_front();
      continue;
    }
    if (first.runs == SXLateRuns::kMaxRuns || !out_) {
      lateLost_.Count(unsettled_.size());
      lateLost_.Tell();
      unsettled_.clear();
      return;
    }
    // Sent again while a late cycle known so far can still spoil bytes,
    // they would only be spoiled again.
    if (!WaitedOut(all, end, first.toUs, LateSpansDueUs)) return;
    SendAgainInOrder();
  }
}

bool CRemoteMIDIImpl::WaitedOut(bool all, uint64_t endUs, uint64_t sentUs, const std::function<uint64_t()>& dueUs) {
  if (all) {
    // (A close ends the wait within kStopLookMs.)
    PauseWhileDue(endUs, dueUs, [this](unsigned ms) { return SleepWhileGoingOn(ms); });
    return true;
  }
  return os::NowUs() >= sentUs + kLateNoticeCapMs * 1000ull || dueUs() == 0;
}

void CRemoteMIDIImpl::NoteSent(uint64_t fromUs) {
  unsettled_.push_back({session_.Wire(), fromUs, os::NowUs(), 1});
  // Verdicts that never come (a MIDI system that stopped its cycles) keep
  // no sender waiting: the oldest goes unjudged.
  if (unsettled_.size() > kMaxUnsettled) unsettled_.pop_front();
}

void CRemoteMIDIImpl::SendAgainInOrder() {
  // Every one from the spoiled one on, in the order they went, so that the
  // last value sent stays.
  CMIDIOut::WireHold wire(*out_);
  for (Sent& message : unsettled_) {
    message.fromUs = os::NowUs();
    for (size_t at = 0; at < message.wire.size(); at += SXSessionCtx::kBlockBytes)
      out_->SendLong(message.wire.data() + at,
                     static_cast<unsigned>(std::min<size_t>(SXSessionCtx::kBlockBytes, message.wire.size() - at)));
    message.toUs = os::NowUs();
    ++message.runs;
  }
}

}  // namespace Oskend
