// CRemoteMIDIImpl: the gate and the fence, and what arrives from the
// synthesizer.
// Rules:
// - Whether a whole message is the running run's is decided under gate_,
//   which a run also takes to begin and end: a run switch falls wholly
//   before or after a message's verdict.
// - While the fence is up, what an ended exchange may still bring is held
//   back or dropped until a marker's reply (SXMarkers: a mode-and-state or
//   identity reply, taken for the oldest marker of its kind still owed)
//   lowers it; a marker's reply reaches nobody; a dump the fence drops is
//   asked for again, never guessed to be the model's.
// - Nothing of a message cut off or met by a late cycle reaches the model.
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

int CRemoteMIDIImpl::ClearTheWay(const SXRequest& request, SXLateRuns& runs) {
  if (const int gaveUp = AwaitLateSpans(); gaveUp != 0) return gaveUp;
  // (What an identity request awaits is no ended exchange's answer: the
  // fence keeps out no identity reply.)
  if ((FenceUp() || AnswerMayBeAMarkers(request)) && Asks(request) && !IsIdentity(request))
    return AwaitEndedRunsAnswers(request, runs);
  return 0;
}

bool CRemoteMIDIImpl::AnswerMayBeAMarkers(const SXRequest& request) {
  std::lock_guard<os::Lock> g(gate_);
  return fence_.MayBeTakenForAMarker(request.expect, Ch());
}

SXRequest CRemoteMIDIImpl::MarkerRequest(SXMarkers::Tag tag, uint8_t ch) {
  return tag.kind == SXMarkers::Kind::kIdentity ? SXRequest::Identity() : SXRequest::ModeAndState(ch);
}

size_t CRemoteMIDIImpl::MarkersOwed() {
  std::lock_guard<os::Lock> g(gate_);
  return fence_.MarkersOwed();
}

bool CRemoteMIDIImpl::FenceUp() {
  std::lock_guard<os::Lock> g(gate_);
  return fence_.Up();
}

CRemoteMIDIImpl::Marker CRemoteMIDIImpl::NextMarker(const SXRequest* before) {
  std::lock_guard<os::Lock> g(gate_);
  Marker m;
  m.goUs = os::NowUs();
  m.opened = runsOpened_;
  m.tag = markerTag_ = fence_.MarkerGoes(m.goUs, Ch(), before ? &before->expect : nullptr);
  m.seq = fence_.NextMarkerSeq() - 1;
  m.request = MarkerRequest(m.tag, Ch());
  return m;
}

int CRemoteMIDIImpl::RunMarker(const Marker& marker) {
  const int r = RunSessionOnce(marker.request, true);
  // A run that could not begin (a progress window's Cancel still held, an
  // exchange running) sent nothing: were the marker taken as sent, the
  // fence would wait for its reply for ever and nothing would be asked
  // for again behind it.
  std::lock_guard<os::Lock> g(gate_);
  if (runsOpened_ == marker.opened) fence_.MarkerNotSent(marker.tag, marker.goUs);
  return r;
}

void CRemoteMIDIImpl::SendMarkerAhead() {
  {
    std::lock_guard<os::Lock> g(gate_);
    if (!fence_.Up() || fence_.MarkerSent()) return;
  }
  Marker marker = NextMarker(nullptr);
  marker.request.flags = SXRequest::kSend;
  RunMarker(marker);
}

int CRemoteMIDIImpl::AwaitEndedRunsAnswers(const SXRequest& request, SXLateRuns& runs) {
  // The synthesizer answers in order: whatever an ended exchange still
  // brings comes before the reply to a marker sent after it, and the fence
  // drops every such answer that arrives meanwhile. A reply taken for an
  // older marker (one lost in a silence) leaves the way unclear: the next
  // marker goes at once, one round trip each, and each such reply retires
  // at least one marker owed, so their number bounds the rounds.
  size_t rounds = 0;
  const size_t maxRounds = MarkersOwed() + 2;
  for (;;) {
    Marker marker = NextMarker(&request);
    if (request.flags & (SXRequest::kSendProgress | SXRequest::kRecvProgress))
      marker.request.flags |= SXRequest::kRecvProgress;
    marker.request.timeoutMs = std::max(SXSessionCtx::TimeoutFor(marker.request), SXSessionCtx::TimeoutFor(request));
    const uint64_t start = os::NowUs();
    int r = RunMarker(marker);
    if (r >= 0 && !FenceUp() && !AnswerMayBeAMarkers(request)) return 0;
    // A reply came, taken for an older marker: the way is clear after the
    // next one's.
    if (r >= 0 && !lastRun_.knownLate && ++rounds < maxRounds) continue;
    // (A late cycle found since the reply to have met the marker raised the
    // fence again.)
    if (r >= 0) r = kRemoteLate;
    // Nothing at all came, not even a marker's reply: the synthesizer is
    // off or not connected, whatever else is known of the MIDI system.
    // (Ports that went away say the link is gone.)
    const bool lateCame = os::midi::System::Current().LateCyclesAny() != runs.LateAtStart();
    if (r == kRemoteTimeout && !lastRun_.heard && !lastRun_.knownLate && !lateCame && PortsPresent())
      return kRemoteSilent;
    if (r != kRemoteLate) return LateLost(std::min(r, 0), lateCame);
    runs.Spoiled(start, os::NowUs(), lastRun_.knownLate, lastRun_.heard, true);
    if (!runs.MayGoAgain(os::NowUs())) return runs.Failure(lastRun_.failure, lateCame);
    if (const int gaveUp = AwaitLateSpans(); gaveUp != 0) return gaveUp;
  }
}

void CRemoteMIDIImpl::OpenRun(const SXRequest& request, uint64_t lateAny, bool marker, bool markerFirst) {
  const bool sends = request.flags & SXRequest::kSend, waits = request.flags & SXRequest::kWait;
  std::lock_guard<os::Lock> g(gate_);
  ++runsOpened_;
  fence_.RunBegins();
  markerFirst_ = markerFirst && sends && (fence_.Up() || fence_.MayBeTakenForAMarker(request.expect, Ch()));
  runExpect_ = request.expect;
  // (A marker run's own marker is the request, chosen by NextMarker.)
  if (markerFirst_) markerTag_ = fence_.MarkerGoes(os::NowUs(), Ch(), &request.expect);
  awaitsMarkerReply_ = ((marker && fence_.Up()) || markerFirst_) && waits;
  markerRun_ = marker && sends && waits;
  markerAhead_ = marker && sends && !waits;
  watch_.Begin(os::NowUs(), sends, lateAny, markerFirst_);
}

bool CRemoteMIDIImpl::MarkerAhead() {
  std::lock_guard<os::Lock> g(gate_);
  return markerAhead_;
}

void CRemoteMIDIImpl::MarkerWritten() {
  std::lock_guard<os::Lock> g(gate_);
  fence_.MarkerWritten(os::NowUs());
}

bool CRemoteMIDIImpl::MarkerRunning() {
  std::lock_guard<os::Lock> g(gate_);
  return markerRun_;
}

bool CRemoteMIDIImpl::MarkerBefore(SXMarkers::Tag* tag) {
  std::lock_guard<os::Lock> g(gate_);
  *tag = markerTag_;
  return markerFirst_;
}

bool CRemoteMIDIImpl::CloseRun(bool asked) {
  std::lock_guard<os::Lock> g(gate_);
  watch_.End();
  if (asked) fence_.RunOver();
  awaitsMarkerReply_ = markerFirst_ = markerRun_ = false;
  return watch_.AnswerBegun();
}

int CRemoteMIDIImpl::HandOnWhatWaited(const SXFence::RunEnd* run, bool due, bool askAgain) {
  int result = 0;
  for (;;) {
    SXFence::Waiting next;
    bool more;
    {
      std::lock_guard<os::Lock> g(gate_);
      if (run) fence_.Judged(*run);
      run = nullptr;
      more = fence_.Next(&next);
    }
    if (!more) return result;
    const SXMessage m = next.Message();
    if (next.own) {
      if (due) {
        handingAgain_ = askingAgain_.load();
        result = PassOn(m);
        handingAgain_ = false;
      } else if (askAgain) {
        AskAgain(m);
      }
    } else if (next.fenced) {
      // (A status or a reply is an ended exchange's, and nobody else's.)
      if (m.IsDump()) AskAgain(m);
    } else if (m.IsDump() && (!m.accepted || !Whole(next.beganUs, next.lastUs))) {
      AskAgain(m);
    } else {
      PassOn(m);
    }
  }
}

void CRemoteMIDIImpl::SendMarkerIfDue() {
  // An exchange that runs sees to the fence itself.
  if (!connected_ || !out_ || session_.Active()) return;
  const uint64_t now = os::NowUs();
  SXMarkers::Tag tag;
  {
    std::lock_guard<os::Lock> g(gate_);
    if (!fence_.MarkerDue(now)) return;
    tag = fence_.MarkerGoes(now, Ch());
  }
  const std::vector<uint8_t> wire = MarkerRequest(tag, Ch()).Wire();
  CMIDIOut::WireHold hold(*out_);
  out_->SendLong(wire.data(), static_cast<unsigned>(wire.size()));
  std::lock_guard<os::Lock> g(gate_);
  fence_.MarkerWritten(os::NowUs());
}

void CRemoteMIDIImpl::OnMIDIShort(IMIDIIn* port, long long, const void* data, unsigned len) {
  if (!port || port != inPort_ || !data || len == 0) return;
  try {
    const auto* d = static_cast<const uint8_t*>(data);
    const uint8_t status = d[0] & 0xF0;
    const bool global = (d[0] & 0x0F) == (Ch() & 0x0F) && d[0] < 0xF0;
    IRemoteMIDICallback* cb = callback_;
    if (global && status == 0xB0 && len >= 3) {
      if (d[1] == 0x00) bankMsb_ = d[2];
      if (d[1] == 0x20) bankLsb_ = d[2];
    } else if (global && status == 0xC0 && len >= 2) {
      const int mode = mode_;
      const int program = d[1] & 0x7F;
      int bank = 0;
      if (S::ReceivedProgramBank(mode, bankMsb_, bankLsb_, &bank)) {
        if (std::atomic<uint16_t>* pair = PairOf(mode)) *pair = Pair(bank, program);
        if (cb) cb->OnRcvProgramChange(this, static_cast<eBankID>(bank), program);
      }
    }
    if (cb) cb->OnRcvShortMsg(this, 0, data, len, eChgSource_SynthMIDI);
  } catch (...) {
    // The link's input callbacks pass nothing on to the input thread.
    os::ReportCaughtException("CRemoteMIDIImpl::OnMIDIShort");
  }
}

void CRemoteMIDIImpl::OnMIDILong(IMIDIIn* port, long long time, const void* data, unsigned len) {
  if (!port || port != inPort_ || !data || len == 0) return;
  try {
    const auto* p = static_cast<const uint8_t*>(data);
    const uint8_t* const end = p + len;
    // A lone F7: the input dropped the message we hold the beginning of.
    if (len == 1 && *p == 0xF7) {
      OnRcvCut();
      return;
    }
    bool complete = true;
    const auto us = static_cast<uint64_t>(std::max<long long>(time, 0));
    while (p < end) {
      if (*p == 0xF0) OnRcvCut();  // what we hold never ends now
      if (!rcv_.Inside()) {
        p = std::find(p, end, 0xF0);
        if (p == end) break;
        rcv_.Enter();
        watch_.MessageBegins(us);
      }
      // Every byte handed on so far has come by now.
      watch_.MessageGoes(os::NowUs());
      const uint8_t* eox = std::find(p, end, 0xF7);
      complete = eox != end;
      rcv_.Write(p, static_cast<unsigned>(eox - p), complete);
      OnRcvSysEx(complete);
      if (!complete) break;
      rcv_.End();
      p = eox + 1;
    }
    // A big dump of the panel's own gets a window; the answer of a run that
    // is over is nobody's, and the fence drops what comes while it is up.
    if (complete || session_.Active() || session_.Progress().IsShowing() || watch_.MessageBegunInARun() ||
        FenceUp())
      return;
    unsigned total = 0;
    SXSig header;
    if (rcv_.GetEstimation(&total, &header) && header.Bytes().size() >= 7 && total >= kBigDumpBytes)
      dispatch_->NotifyEvent(this, kEventBigDump, 0, true);
  } catch (...) {
    // The link's input callbacks pass nothing on to the input thread.
    os::ReportCaughtException("CRemoteMIDIImpl::OnMIDILong");
  }
}

void CRemoteMIDIImpl::OnRcvCut() {
  const SXRcvCtx::View v = rcv_.Get();
  if (!v.inside) return;
  bool askAgain;
  {
    std::lock_guard<os::Lock> g(gate_);
    // A dump no request brought (the panel's, or one a run took without
    // asking) is asked for; a request's answer goes with its run.
    askAgain = !watch_.MessageTakenByARun() || watch_.MessageTakenByAListener();
    // (Before its marker's reply a run's own answer has not begun: what
    // came cut is an earlier marker's reply, or an ended exchange's.)
    if (watch_.MessageIsTheRuns() && !awaitsMarkerReply_) {
      session_.NotifyEndRX(v.raw, v.rawLen, kRemoteFailed);
      watch_.WaitEnded();
    }
  }
  if (askAgain && v.decoding) {
    const SXMessage m = SXMessage::Decode(v.raw, v.rawLen, Ch());
    if (m.IsDump()) AskAgain(m, v.written >= v.total);
  }
  rcv_.End();
}

void CRemoteMIDIImpl::OnRcvSysEx(bool complete) {
  SXRcvCtx::View v = rcv_.Get();
  if (!v.decoding) {
    SXDumpInfo info;
    if (SXMessage::IdentifyDump(v.raw, v.rawLen, Ch(), &info)) {
      rcv_.Estimated(info.wireTotal, info.headerLen, complete);
      v = rcv_.Get();
    }
  }
  GateFragment(v, complete);
  if (!complete) return;
  const SXMessage m = v.decoding ? SXMessage::Decode(v.raw, v.rawLen, Ch(), v.data, v.dataLen)
                                 : SXMessage::Decode(v.raw, v.rawLen, Ch());
  if (m.kind == eSXKind::kNone) return;
  if (gateHook_ && watch_.MessageBegunInARun()) gateHook_();
  const Gate gate = GateWhole(m, v);
  // (The fence may have come down at it.)
  if (gate == Gate::kMarkerReply) PostAskAgain();
  if (gate == Gate::kDrop) heldOver_.Tell();
  // A dump nobody awaited that came spoiled (a size not its kind's, or
  // bytes a late cycle met) is asked for, not dropped.
  if (gate == Gate::kAskAgain ||
      (gate == Gate::kPass && m.IsDump() &&
       (!m.accepted || !Whole(watch_.MessageFirstUs(), watch_.MessageLastUs())))) {
    // Longer than its kind: the beginning of what came next (its F0 and
    // header, which alone say what it is) went with this one's end.
    AskAgain(m, v.decoding && v.written >= v.total);
    return;
  }
  if (gate != Gate::kPass && gate != Gate::kPassAnswers) return;
  const int result = PassOn(m);
  if (gate != Gate::kPassAnswers) return;
  // The run it answers (a reply the model took) ends, if it still runs.
  std::lock_guard<os::Lock> g(gate_);
  if (watch_.MessageIsTheRuns()) {
    session_.NotifyEndRX(v.raw, v.rawLen, result);
    watch_.WaitEnded();
  }
}

void CRemoteMIDIImpl::GateFragment(const SXRcvCtx::View& v, bool complete) {
  std::lock_guard<os::Lock> g(gate_);
  SynthSpeaks();
  // The run's answer: its bytes are the run's own from its first.
  if (session_.Awaits(v.raw, v.rawLen)) {
    watch_.MessageAnswers();
  } else if (awaitsMarkerReply_ && v.decoding) {
    // The synthesizer is still sending a dump asked for before the marker
    // (the rest of a bank, say): its reply comes after that, and the wait
    // for it runs from the last of it.
    session_.Progress().Touch();
    watch_.StillAnswering(os::NowUs());
  }
  if (!complete && v.decoding && watch_.MessageIsTheRuns()) session_.NotifyPosRX(v.raw, v.rawLen, v.written);
}

void CRemoteMIDIImpl::SynthSpeaks() { fence_.Heard(os::NowUs(), watch_.MessageFirstUs()); }

CRemoteMIDIImpl::Gate CRemoteMIDIImpl::GateWhole(const SXMessage& m, const SXRcvCtx::View& v) {
  os::midi::System& midi = os::midi::System::Current();
  // A marker's reply a late cycle met may be one handed over twice.
  const bool replyMet = (m.kind == eSXKind::kModeAndState || m.kind == eSXKind::kIdentityReply) &&
                        midi.LateMet(Way::kIn, watch_.MessageFirstUs(), watch_.MessageLastUs());
  std::lock_guard<os::Lock> g(gate_);
  const bool wasUp = fence_.Up();
  uint64_t retired = 0;
  const auto takenTwice = [&](uint64_t fromUs, uint64_t toUs) {
    return midi.LateMet(Way::kOut, fromUs, toUs ? toUs : os::NowUs());
  };
  const SXFence::Reply reply = fence_.MarkerReplyCame(m, replyMet, takenTwice, &retired);
  if (reply != SXFence::Reply::kNone) {
    if (wasUp && !fence_.Up()) reask_.FenceDown();
    // A run that went right behind its marker: what begins from now on may
    // be its answer, once the way is clear (the fence down, and no marker
    // owed whose reply the answer could be taken for).
    if (markerFirst_ && !fence_.Up() && !fence_.MayBeTakenForAMarker(runExpect_, Ch())) {
      watch_.MarkerReplied();
      awaitsMarkerReply_ = false;
    }
    // A marker run ends at any reply of its kind: taken for its own marker
    // or an older one (lost in a silence, or answered late), or a copy a
    // late cycle may have handed over twice, it is the synthesizer
    // answering; the caller sends the next one if the way is still not
    // clear. (Were a met reply left to the run's wait, a synthesizer late
    // every second would hold each such marker for the whole time-out.)
    SXMarkers::Kind kind = SXMarkers::Kind::kModeAndState;
    if (m.kind == eSXKind::kIdentityReply) kind = SXMarkers::Kind::kIdentity;
    const bool own = kind == markerTag_.kind;
    if (markerRun_ && watch_.MessageIsTheRuns() && (!fence_.Up() || own)) {
      watch_.MessageAnswers();
      session_.NotifyEnd(0);
      watch_.WaitEnded();
    }
    return Gate::kMarkerReply;
  }
  const bool runs = watch_.MessageIsTheRuns();
  // The answer to a passing mode change: only the bank select the link
  // remembers belonged to the mode before it.
  if (!(runs && session_.Awaits(v.raw, v.rawLen)) && TakePassingAnswer(m)) {
    if (m.kind == eSXKind::kModeChange) OnModeChanged();
    return Gate::kDrop;
  }
  // The rest of a run's answer that comes once the run is over reaches
  // nobody.
  // (Unless no request brought it: a dump of the panel's a listening run
  // took is asked for.)
  if (!runs && SXFence::MayAnswer(m) && watch_.MessageTakenByARun())
    return m.IsDump() && watch_.MessageTakenByAListener() ? Gate::kAskAgain : Gate::kDrop;
  const SXFence::Arrival arrival{m, v.raw, v.rawLen, watch_.MessageFirstUs(), watch_.MessageLastUs()};
  const SXFence::Fate fate = fence_.Judge(arrival);
  // (A status or a reply is an ended exchange's, and nobody else's.)
  if (fate == SXFence::Fate::kDrop) return m.IsDump() ? Gate::kAskAgain : Gate::kDrop;
  const bool awaited = runs && session_.Awaits(v.raw, v.rawLen);
  if (awaited && SXFence::MayAnswer(m)) {
    // The model (and the link's records) take an answer once the run is
    // known whole (RunSessionOnce); a status gives the run its result.
    const bool held = m.kind != eSXKind::kStatus && m.accepted;
    if (held) fence_.HoldOwn(arrival);
    session_.NotifyEndRX(v.raw, v.rawLen, held ? 0 : m.result);
    watch_.WaitEnded();
    // A spoiled dump that no request brought (a panel's a run took): nobody
    // sends for it again.
    if (!held && m.IsDump() && watch_.MessageTakenByAListener()) return Gate::kAskAgain;
    return Gate::kTaken;
  }
  if (awaited) return Gate::kPassAnswers;
  if (fate == SXFence::Fate::kHoldBack) {
    if (fence_.HoldBack(arrival)) return Gate::kWaits;
    if (m.IsDump()) return Gate::kAskAgain;
    heldOver_.Count();
    return Gate::kDrop;
  }
  return Gate::kPass;
}

int CRemoteMIDIImpl::PassOn(const SXMessage& m) {
  IRemoteMIDICallback* cb = callback_;
  switch (m.kind) {
    case eSXKind::kIdentityReply: {
      std::lock_guard<os::Lock> g(records_);
      inquiry_ = m.inquiry;
      UseChannel(m.channel);
      return 0;
    }
    case eSXKind::kMasterVolume: return cb ? cb->OnRcvMasterVolumeChange(this, m.volume) : 0;
    case eSXKind::kParamChange: return cb ? cb->OnRcvParamChange(this, m.section, m.id, m.value) : 0;
    case eSXKind::kModeAndState:
      {
        std::lock_guard<os::Lock> g(records_);
        modeAndState_ = m.modeAndState;
      }
      mode_ = m.mode;
      return cb ? cb->OnRcvModeAndState(this, &modeAndState_) : 0;
    case eSXKind::kModeChange:
      mode_ = m.mode;
      return cb ? cb->OnRcvModeChange(this, static_cast<eMode>(m.mode)) : 0;
    case eSXKind::kSysExFilter:
      if (m.filterState >= 0) filterState_ = m.filterState;
      return 0;
    case eSXKind::kStatus: return m.result;
    default: return m.accepted ? DeliverDump(m) : m.result;
  }
}

bool CRemoteMIDIImpl::Whole(uint64_t firstUs, uint64_t lastUs) {
  os::midi::System& midi = os::midi::System::Current();
  // Waits while the notice may still come: kLateNoticeCapMs at most, and no
  // longer once the link is closing (Abort, Disconnect): each of a close's
  // held dumps would otherwise hold it the whole cap. A dump whose verdict
  // has not come by then is not known whole (asked for again, or told by
  // name as the connection ends).
  PauseWhileDue(os::NowUs() + kLateNoticeCapMs * 1000ull,
                [&] { return midi.LateNoticeDueUs(Way::kIn, lastUs); },
                [this](unsigned ms) { return SleepWhileGoingOn(ms); });
  if (midi.LateNoticeDueUs(Way::kIn, lastUs) > 0) return false;
  return !midi.LateMet(Way::kIn, firstUs, lastUs);
}

}  // namespace Oskend
