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
#include "remote/CoreMIDIEndpoint.h"
#include "remote/RemoteStatus.h"
#include "remote/SXMessage.h"
#include "remote/SynthSysEx.h"

namespace Oskend {

using S = SynthSysEx;
using Way = os::midi::System::Way;

namespace {

constexpr unsigned kPairWaitMs = 50;
constexpr unsigned kFilterPauseMs = 50;
constexpr unsigned kStorePauseMs = 100;
constexpr unsigned kReceiveLeadMs = 5;
// The longest wait for a late cycle's notice (a server that stopped its
// cycles never gives it).
constexpr unsigned kLateNoticeCapMs = 500;
// How soon after an exchange returned a pause counts as the caller's rest
// right after it (nothing of the caller's own came between).
constexpr uint64_t kPauseFollowsUs = 50'000;
// Send-only messages sent one after the other whose late check is pending;
// past this many the oldest goes unjudged (their checks come a cycle after
// each, so only a stopped MIDI system leaves so many).
constexpr size_t kMaxUnsettled = 1024;
// While the fence is up and no exchange runs, a marker goes again this long
// after the last one and the synthesizer's last byte, and at once when the
// synthesizer began a message after the last one went (it is there, and may
// hear one now); the session thread looks for one that is due this often.
constexpr unsigned kMarkerAgainMs = 250;
constexpr unsigned kMarkerLookMs = 50;
// While a dialog or question holds the main thread, what waits to be asked
// for again is looked at this often.
constexpr unsigned kAskAgainLookMs = 250;
constexpr uint16_t kNoPair = 0xFFFF;
constexpr uint8_t kNoBankSelect = 255;

enum ConnectForm { kByScan, kByDisplayName, kByNames };

uint16_t Pair(int bank, int program) {
  return static_cast<uint16_t>((bank & 0xFF) | ((program & 0xFF) << 8));
}

std::string PairText(const MIDIDevKey& out, const MIDIDevKey& in) {
  return "\"" + out.name + "\" -> \"" + in.name + "\"";
}

// A request that sends and awaits an answer: the only kind an answer of an
// earlier exchange could be taken for.
bool Asks(const SXRequest& request) {
  return (request.flags & SXRequest::kSend) && (request.flags & SXRequest::kWait);
}

bool IsIdentity(const SXRequest& request) { return request.header == SXRequest::Identity().header; }

}  // namespace

IRemoteMIDI* RemoteMIDICreate() { return new CRemoteMIDIImpl(); }

CRemoteMIDIImpl::CRemoteMIDIImpl()
    : dispatch_(AsyncDispatchCreate()), session_(parentWindow) {
  modeAndState_ = MODEANDSTATE();
  if (dispatch_) dispatch_->CreateTimer(this, &askAgainTimer_);
  // The scan's own exchanges run before there is a connection to lose.
  // A wait ends too once a late cycle met the exchange's bytes after its
  // send: what comes of it is spoiled, and it goes again at once.
  session_.Progress().SetLostCheck([this] {
    if (SynthGone()) return true;
    // (Before there is a connection, a failure alone would not say why.)
    if (!SpoiledWhileWaiting()) return false;
    endedByLate_ = true;
    return true;
  });
}

CRemoteMIDIImpl::~CRemoteMIDIImpl() {
  Disconnect();
  if (dispatch_) {
    if (askAgainTimer_) dispatch_->DestroyTimer(askAgainTimer_);
    dispatch_->PurgeHandler(this);
  }
}

// ---------------------------------------------------------------- progress

void CRemoteMIDIImpl::SetStandalone(bool standalone) { session_.Progress().Initialize(standalone); }

bool CRemoteMIDIImpl::UIActivate() {
  if (!session_.Progress().UIActivate(parentWindow)) return false;
  transfer_.Reset(true);
  if (out_ && out_->IsOpen()) {
    out_->ClearPendings();
    const uint8_t allSoundOff[3] = {static_cast<uint8_t>(0xB0 | (Ch() & 0x0F)), 0x78, 0x00};
    out_->SendShort(static_cast<long long>(os::NowUs()), allSoundOff, 3);
  }
  return true;
}

void CRemoteMIDIImpl::UIDeactivate() {
  if (session_.Progress().IsShowing()) session_.Progress().UIDeactivate();
  transfer_.Reset(false);
  session_.Progress().ClearCancelled();
  // A transfer cancelled in its window could send no marker behind it.
  if (connected_) SendMarkerAhead();
  PostAskAgain();
}

bool CRemoteMIDIImpl::UIIsActive() { return session_.Progress().IsShowing(); }

bool CRemoteMIDIImpl::UIIsAborted() { return aborted_ || session_.Progress().Cancelled(); }

void CRemoteMIDIImpl::Abort() {
  aborted_ = true;
  session_.Progress().OnAsyncCanceled();
}

bool CRemoteMIDIImpl::UIConfigure(const char* text, unsigned max, unsigned scale, unsigned offset) {
  return session_.Progress().UIConfigure(text, max, scale, offset);
}

void CRemoteMIDIImpl::UIProgress(unsigned total, unsigned pos, const char* text) {
  session_.Progress().Touch();
  session_.Progress().NotifyPos(total, pos, text);
}

int CRemoteMIDIImpl::UIWait(unsigned ms) {
  // A pause made at once after an exchange is the synthesizer's rest after
  // its reply: it runs from the reply, so that the wait for the exchange's
  // verdict, which came after the reply, counts in it.
  const uint64_t now = os::NowUs(), replyUs = replyUs_.exchange(0);
  if (replyUs != 0 && now - returnedUs_.load() <= kPauseFollowsUs) {
    const uint64_t restedMs = (now - replyUs) / 1000;
    ms = restedMs >= ms ? 0 : ms - static_cast<unsigned>(restedMs);
  }
  return Pause(ms);
}

int CRemoteMIDIImpl::Pause(unsigned ms) {
  if (aborted_) return kRemoteAborted;
  if (int r = session_.Begin(SXRequest())) return r;
  ProgressWithUI& p = session_.Progress();
  int r = 0;
  if (p.IsShowing()) {
    p.Arm(true);
    r = p.Wait(ms, true);
    if (r == kRemoteTimeout) r = 0;
  } else {
    SleepMs(ms);
  }
  session_.End();
  return r;
}

void CRemoteMIDIImpl::SleepMs(unsigned ms) {
  XEvent never;
  never.Create();
  never.Wait(ms);
}

// ---------------------------------------------------------------- sessions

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
  if (Asks(request) && FenceUp())
    if (const int gaveUp = ClearTheWay(request, runs); gaveUp != 0) return EndExchange(request, gaveUp);
  for (bool markerFirst = false;;) {
    const uint64_t runStart = os::NowUs();
    int r = RunSessionOnce(request, false, markerFirst);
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
    markerFirst = FenceUp() && Asks(request) && !IsIdentity(request);
  }
}

int CRemoteMIDIImpl::EndExchange(const SXRequest& request, int r) {
  session_.Progress().SetNote("");
  // (A failed identity request is a marker itself, or went to ports that
  // are not the synthesizer's.)
  if (Asks(request) && !IsIdentity(request)) SendMarkerAhead();
  if (r < 0) replyUs_ = 0;
  returnedUs_ = os::NowUs();
  // What waited to be asked for again goes once this exchange has
  // returned.
  PostAskAgain();
  return r;
}

int CRemoteMIDIImpl::ClearTheWay(const SXRequest& request, SXLateRuns& runs) {
  if (const int gaveUp = AwaitLateSpans(); gaveUp != 0) return gaveUp;
  // An identity request is a marker of its own.
  if (FenceUp() && Asks(request) && !IsIdentity(request)) return AwaitEndedRunsAnswers(request, runs);
  return 0;
}

bool CRemoteMIDIImpl::FenceUp() {
  std::lock_guard<os::Lock> g(gate_);
  return fence_.Up();
}

void CRemoteMIDIImpl::SendMarkerAhead() {
  {
    std::lock_guard<os::Lock> g(gate_);
    if (!fence_.Up() || fence_.MarkerSent()) return;
  }
  SXRequest marker = SXRequest::Identity();
  marker.flags = SXRequest::kSend;
  RunSessionOnce(marker);
}

int CRemoteMIDIImpl::AwaitLateSpans() { return PauseWhileDue(&CRemoteMIDIImpl::LateSpansDueUs); }

uint64_t CRemoteMIDIImpl::LateSpansDueUs() {
  // (A span's end is its last spoiled moment.)
  const uint64_t end = os::midi::System::Current().LateSpansEndUs(), now = os::NowUs();
  return end != 0 && end >= now ? end + 1 - now : 0;
}

int CRemoteMIDIImpl::AwaitEndedRunsAnswers(const SXRequest& request, SXLateRuns& runs) {
  // The synthesizer answers in order: whatever an ended exchange still
  // brings comes before the reply to an identity request sent after it,
  // and the fence drops every such answer that arrives meanwhile.
  SXRequest marker = SXRequest::Identity();
  if (request.flags & (SXRequest::kSendProgress | SXRequest::kRecvProgress)) marker.flags |= SXRequest::kRecvProgress;
  marker.timeoutMs = std::max(marker.timeoutMs, SXSessionCtx::TimeoutFor(request));
  for (;;) {
    const uint64_t start = os::NowUs();
    int r = RunSessionOnce(marker, true);
    // (A late cycle found since the reply to have met the marker raised the
    // fence again.)
    if (r >= 0 && FenceUp()) r = kRemoteLate;
    // Nothing at all came, not even a reply to who it is: the synthesizer
    // is off or not connected, whatever else is known of the MIDI system.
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
  OpenRun(request, lateAny, markerFirst);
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
  // a run known to be spoiled has none to wait for.
  const bool endedByLate = endedByLate_.exchange(false);
  const bool knownSpoiled = watch_.Spoiled(midi) || endedByLate;
  const int gaveUp = marker || knownSpoiled ? 0 : AwaitLateNotice();
  const bool spoiled = knownSpoiled || watch_.Spoiled(midi);
  // Only a late cycle that met the run's own bytes is known to have
  // spoiled it; one that merely came meanwhile (an answer counted lost
  // after it, a failure a late cycle may cause) leaves the run's failure
  // what it is if the run cannot go again.
  lastRun_.knownLate = watch_.Spoiled(midi);
  lastRun_.failure = endedByLate && !lastRun_.knownLate ? kRemoteTimeout : result;
  if (gaveUp == 0) result = LateOr(result, spoiled, lateAny);
  if (marker && result == 0) watch_.HandOnToNextRun();
  SXFence::RunEnd run;
  run.requestMet = watch_.RequestSpoiled(midi);
  run.answered = answerBegun;
  run.lateFailure = result == kRemoteLate && !spoiled;
  run.judged = gaveUp == 0;
  run.expect = &request.late;
  run.identity = IsIdentity(request);
  // A run that took a message already on its way (the panel's) cannot have
  // it sent again: the synthesizer is asked for it, unless the person
  // cancelled it.
  const bool due = gaveUp == 0 && result == 0;
  const bool askAgain = !(request.flags & SXRequest::kSend) && !due && gaveUp != kRemoteAborted &&
                        result != kRemoteAborted;
  const int delivered = HandOnWhatWaited(asked ? &run : nullptr, due, askAgain, &request.late);
  if (gaveUp < 0) return gaveUp;
  return result == 0 ? delivered : result;
}

void CRemoteMIDIImpl::OpenRun(const SXRequest& request, uint64_t lateAny, bool markerFirst) {
  const bool sends = request.flags & SXRequest::kSend, waits = request.flags & SXRequest::kWait;
  std::lock_guard<os::Lock> g(gate_);
  fence_.RunBegins();
  // An identity request sent while the fence is up is a marker, whoever
  // sends it (one of a connection's goes again as its own).
  const bool marker = IsIdentity(request) && fence_.Up();
  markerFirst_ = markerFirst && sends && fence_.Up();
  // As many markers as lower the fence once all are answered: those before
  // the request, and the request itself when it is one.
  const unsigned markers = (marker || markerFirst_) && sends ? fence_.MarkersToLower() : 0;
  markersBefore_ = markerFirst_ ? markers : markers > 0 ? markers - 1 : 0;
  const unsigned identities = markerFirst_ ? markers : IsIdentity(request) && sends ? std::max(markers, 1u) : 0;
  for (unsigned i = 0; i < identities; ++i) fence_.IdentityGoes(os::NowUs());
  awaitsMarkerReply_ = (marker || markerFirst_) && waits;
  runLate_ = request.late;
  markerAhead_ = marker && sends && !waits;
  watch_.Begin(os::NowUs(), sends, lateAny, markerFirst_);
}

bool CRemoteMIDIImpl::MarkerAhead() {
  std::lock_guard<os::Lock> g(gate_);
  return markerAhead_;
}

unsigned CRemoteMIDIImpl::MarkersBefore() {
  std::lock_guard<os::Lock> g(gate_);
  return markersBefore_;
}

bool CRemoteMIDIImpl::CloseRun(bool asked) {
  std::lock_guard<os::Lock> g(gate_);
  watch_.End();
  if (asked) fence_.RunOver();
  awaitsMarkerReply_ = markerFirst_ = false;
  markersBefore_ = 0;
  return watch_.AnswerBegun();
}

int CRemoteMIDIImpl::HandOnWhatWaited(const SXFence::RunEnd* run, bool due, bool askAgain, const SXExpect* asked) {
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
      } else if (askAgain || (m.IsDump() && asked &&
                              !asked->Concerns(next.header.data(), static_cast<unsigned>(next.header.size())))) {
        // (A dump the run took in the place of what it asked for goes again
        // with the run, which asks only for its own.)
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
  int r;
  switch (m.kind) {
    case eSXKind::kCurProgDump: r = cb->OnRcvCurProgDump(this, m.data, m.size); break;
    case eSXKind::kCurCombiDump: r = cb->OnRcvCurCombiDump(this, m.data, m.size); break;
    case eSXKind::kProgDump: r = cb->OnRcvProgDump(this, b, m.number, m.data, m.size); break;
    case eSXKind::kCombiDump: r = cb->OnRcvCombiDump(this, b, m.number, m.data, m.size); break;
    default: r = cb->OnRcvGlobalDump(this, m.data, m.size); break;
  }
  if (r >= 0) {
    std::lock_guard<os::Lock> g(gate_);
    reask_.Taken(m);
  }
  return r;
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
  if (const unsigned markers = MarkersBefore(); markers > 0) {
    std::vector<uint8_t> wire;
    for (unsigned i = 0; i < markers; ++i) {
      const std::vector<uint8_t> marker = SXRequest::Identity().Wire();
      wire.insert(wire.end(), marker.begin(), marker.end());
    }
    for (size_t at = 0; at < wire.size(); at += SXSessionCtx::kBlockBytes) {
      const auto n = static_cast<unsigned>(std::min<size_t>(SXSessionCtx::kBlockBytes, wire.size() - at));
      if (const int r = out_->SendBlock(wire.data() + at, n); r != 0) return r;
    }
    begun = true;
  }
  int r = session_.HandleSendSysex([&](const uint8_t* p, unsigned n, bool last) {
    // A message a late cycle has met goes again whole: the rest of it
    // would only keep the next run waiting.
    if (begun && goesAgainIfSpoiled && watch_.SpoiledSoFar(midi, os::NowUs())) return kRemoteLate;
    begun = true;
    if (last) watch_.LastBlock(os::NowUs());
    return out_->SendBlock(p, n);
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

void CRemoteMIDIImpl::SendMarkerIfDue() {
  // An exchange that runs sees to the fence itself.
  if (!connected_ || !out_ || session_.Active()) return;
  const uint64_t now = os::NowUs();
  {
    std::lock_guard<os::Lock> g(gate_);
    if (!fence_.MarkerDue(now, kMarkerAgainMs * 1000ull)) return;
    fence_.IdentityGoes(now);
  }
  const std::vector<uint8_t> wire = SXRequest::Identity().Wire();
  CMIDIOut::WireHold hold(*out_);
  out_->SendLong(wire.data(), static_cast<unsigned>(wire.size()));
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
    PauseWhileDue(endUs, dueUs, [this](unsigned ms) {
      SleepMs(ms);
      return running_.load();
    });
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

// ---------------------------------------------------------------- connect

bool CRemoteMIDIImpl::Connect(IRemoteMIDICallback* callback, bool standalone) {
  return ConnectFrame(callback, standalone, kByScan, "", "");
}

bool CRemoteMIDIImpl::Connect(IRemoteMIDICallback* callback, bool standalone, std::string port) {
  return ConnectFrame(callback, standalone, kByDisplayName, port, "");
}

bool CRemoteMIDIImpl::Connect(IRemoteMIDICallback* callback, bool standalone, std::string in,
                              std::string out) {
  if (in.empty() || out.empty()) return false;
  return ConnectFrame(callback, standalone, kByNames, in, out);
}

bool CRemoteMIDIImpl::TryPair(std::unique_ptr<IMIDIIn>& in, const MIDIDevKey& inKey,
                              const MIDIDevKey& outKey, unsigned attempt) {
  auto out = std::make_unique<CMIDIOut>();
  if (!out->Open(&outKey, 0, 0, kOutputQueueEvents)) return false;
  {
    std::lock_guard<os::Lock> g(outLock_);
    out_ = std::move(out);
  }
  {
    // Another pair: what the last one may still have sent is not this
    // one's to fence. The pair the last connection had: what it may still
    // answer of that connection's exchanges stays fenced.
    std::lock_guard<os::Lock> g(gate_);
    fence_.Reset();
    if (inKey == lastInKey_ && outKey == lastOutKey_) fence_ = lastFence_;
    reask_.Clear();
  }
  UIProgress(1, attempt, PairText(outKey, inKey).c_str());
  UIWait(kPairWaitMs);
  inPort_ = in.get();
  const int r = RunSession(SXRequest::Identity());
  if (r >= 0) {
    in_ = std::move(in);
    inKey_ = inKey;
    outKey_ = outKey;
    connected_ = true;
    return true;
  }
  inPort_ = nullptr;
  DropOutput();
  // A pair of the synthesizer's kind that failed for a reason other than
  // silence (a wrong port pairing is silent): worth telling.
  if (r != kRemoteTimeout && r != kRemoteLateLost) connectFailure_ = r;
  return false;
}

bool CRemoteMIDIImpl::ConnectFrame(IRemoteMIDICallback* callback, bool standalone, int form,
                                   const std::string& a, const std::string& b) {
  StartLink(callback, standalone);
  connectFailure_ = 0;
  connecting_ = true;
  struct Connecting {
    bool& on;
    ~Connecting() { on = false; }
  } connecting{connecting_};
  const bool opened = UIActivate();
  RescanDevices();
  try {
    if (form == kByScan)
      FindByScan();
    else
      FindByName(form, a, b);
  } catch (...) {
    os::ReportCaughtException("CRemoteMIDIImpl::Connect");
    connected_ = false;
  }
  if (opened) UIDeactivate();
  if (connected_ && AskModeAndState()) return true;
  Disconnect();
  return false;
}

void CRemoteMIDIImpl::StartLink(IRemoteMIDICallback* callback, bool standalone) {
  Disconnect();
  callback_ = callback;
  rcv_.Reserve(kRawReserve, kDecodedReserve);
  session_.Progress().Initialize(standalone);
  work_.Create();
  done_.Create();
  running_ = true;
  if (!thread_.Run(this)) running_ = false;
  connected_ = false;
  standalone_ = standalone;
}

void CRemoteMIDIImpl::RescanDevices() {
  inKeys_.clear();
  outKeys_.clear();
  MIDIInCreate()->AppendEnumDevices(&inKeys_);
  MIDIOutCreate()->AppendEnumDevices(&outKeys_);
}

void CRemoteMIDIImpl::FindByScan() {
  struct Opened {
    MIDIDevKey key;
    std::unique_ptr<IMIDIIn> port;
  };
  std::vector<Opened> inputs;
  for (const MIDIDevKey& k : inKeys_) {
    if (k.type != kDevTypeTarget) continue;
    std::unique_ptr<IMIDIIn> port = MIDIInCreate();
    if (port->Open(&k, this, kInputQueueEvents, kRawReserve)) inputs.push_back({k, std::move(port)});
  }
  UIConfigure("Searching...", std::max<unsigned>(1, inputs.size() * outKeys_.size()), 1, 0);
  const ProgressWithUI& p = session_.Progress();
  unsigned attempts = 0;
  for (const MIDIDevKey& ok : outKeys_) {
    if (connected_ || p.Cancelled() || aborted_) break;
    for (Opened& in : inputs) {
      if (connected_ || p.Cancelled() || aborted_) break;
      if (!in.port || in.key.type != ok.type) continue;
      if (TryPair(in.port, in.key, ok, attempts++)) break;
    }
  }
  for (Opened& in : inputs)
    if (in.port) in.port->Close();
}

void CRemoteMIDIImpl::FindByName(int form, const std::string& a, const std::string& b) {
  std::unique_ptr<IMIDIIn> port;
  MIDIDevKey inKey;
  for (const MIDIDevKey& k : inKeys_) {
    const bool match = form == kByNames
                           ? k.name == a
                           : k.type == kDevTypeTarget && XEUtils::GetMIDIPortName(inKeys_, k) == a;
    if (!match) continue;
    port = MIDIInCreate();
    if (!port->Open(&k, this, kInputQueueEvents, kRawReserve)) port.reset();
    inKey = k;
    break;
  }
  UIConfigure("Searching...", 1, 1, 0);
  if (!port) return;
  for (const MIDIDevKey& ok : outKeys_) {
    if (session_.Progress().Cancelled()) break;
    const bool match = form == kByNames
                           ? ok.name == b
                           : ok.type == inKey.type && XEUtils::GetMIDIPortName(outKeys_, ok) == a;
    if (!match) continue;
    if (TryPair(port, inKey, ok, 0)) break;
    if (form == kByNames) break;
  }
  if (port) port->Close();
}

bool CRemoteMIDIImpl::AskModeAndState() {
  SendSysEXFilter(0, false);
  SleepMs(kFilterPauseMs);
  if (SendSysEXFilter(2, true) >= 0) SleepMs(kFilterPauseMs);
  const int r = SendModeAndStateReq();
  if (r < 0) connectFailure_ = r;
  return r >= 0;
}

void CRemoteMIDIImpl::Disconnect() {
  const int fs = filterState_;
  if (fs == 0 || fs == 1) SendSysEXFilter(2, fs != 0);
  filterState_ = -1;

  running_ = false;
  if (work_.IsCreated()) work_.Set();
  thread_.Join();
  work_.Destroy();
  done_.Destroy();

  inPort_ = nullptr;
  if (in_) {
    in_->Close();
    in_.reset();
  }
  DropOutput();

  rcv_.End();
  TellNotAskedAgain("the connection ended");
  {
    std::lock_guard<os::Lock> g(gate_);
    if (connected_) {
      lastFence_ = fence_.Carried();
      lastInKey_ = inKey_;
      lastOutKey_ = outKey_;
    }
    fence_.Reset();
    reask_.Clear();
  }
  connected_ = false;
  UseChannel(0);
  mode_ = 0;
  pairProg_ = pairCombi_ = pairMulti_ = kNoPair;
  bankMap_ = false;
  {
    std::lock_guard<os::Lock> g(records_);
    std::memset(inquiry_.bytes, 0, DEVICEINQUIRYDATA::kSize);
    modeAndState_ = MODEANDSTATE();
  }
  bankMsb_ = bankLsb_ = kNoBankSelect;
  callback_ = nullptr;
  inKey_ = MIDIDevKey();
  outKey_ = MIDIDevKey();
}

// ---------------------------------------------------------------- state

bool CRemoteMIDIImpl::PortsPresent() {
  if (!connected_) return false;
  os::midi::System& sys = os::midi::System::Current();
  try {
    for (const MIDIDevKey* key : {&inKey_, &outKey_}) {
      std::string name;
      if (sys.GetProperty(CoreMIDIEndpoint::EndpointFromKey(key), os::midi::Property::kName,
                          &name) != os::midi::kOk)
        return false;
    }
  } catch (const NRXException&) {
    return false;
  }
  return true;
}

bool CRemoteMIDIImpl::GetConnectionState(MIDIDevKey* out, MIDIDevKey* in,
                                         DEVICEINQUIRYDATA* inquiry, MODEANDSTATE* state) {
  if (out) *out = outKey_;
  if (in) *in = inKey_;
  std::lock_guard<os::Lock> g(records_);
  if (inquiry) *inquiry = inquiry_;
  if (state) *state = modeAndState_;
  return connected_;
}

void CRemoteMIDIImpl::OnModeChanged() { bankMsb_ = bankLsb_ = kNoBankSelect; }
void CRemoteMIDIImpl::OnReinitialized() { bankMsb_ = bankLsb_ = kNoBankSelect; }

eMode CRemoteMIDIImpl::GetMode() { return static_cast<eMode>(mode_.load()); }

std::atomic<uint16_t>* CRemoteMIDIImpl::PairOf(int mode) {
  // The synthesizer reports program mode as program edit, also when it was
  // asked for program play: both program modes share the program pair, or a
  // sound chosen in program mode would be lost. The combination shown
  // without a dump keeps none.
  switch (mode) {
    case 0: return &pairCombi_;
    case 2:
    case 3: return &pairProg_;
    case 4: return &pairMulti_;
    default: return nullptr;
  }
}

uint16_t CRemoteMIDIImpl::GetBnkPgmPair() {
  const std::atomic<uint16_t>* pair = PairOf(mode_.load());
  return pair ? pair->load() : 0;
}

int CRemoteMIDIImpl::GetGlobalChannel() { return channel_; }
void CRemoteMIDIImpl::SetGlobalChannel(int channel) {
  // The model's image may be reinitialised while Connect waits (a host's
  // chunk restored meanwhile): its global channel is not yet the
  // synthesizer's, which the identity reply has just told.
  if (connecting_) return;
  UseChannel(channel);
}

void CRemoteMIDIImpl::UseChannel(int channel) {
  // A channel outside 0-15 would spill into the status nibble of every message.
  channel_ = static_cast<uint8_t>(channel & 0x0F);
}
const MODEANDSTATE* CRemoteMIDIImpl::GetModeAndState() { return &modeAndState_; }
BankMap CRemoteMIDIImpl::GetBankMap() { return static_cast<BankMap>(bankMap_ ? 1 : 0); }
void CRemoteMIDIImpl::SetBankMap(BankMap map) { bankMap_ = map == 1; }
eDevType CRemoteMIDIImpl::GetDevType() { return out_ ? out_->GetDevType() : kDevTypeUnknown; }
bool CRemoteMIDIImpl::ForeignPort() { return GetDevType() != kDevTypeTarget; }

unsigned CRemoteMIDIImpl::GetSystemVersion() {
  std::lock_guard<os::Lock> g(records_);
  const uint8_t* v = inquiry_.Version();
  return (unsigned(v[0]) << 16) + (unsigned(v[1]) << 8) + v[2];
}

int CRemoteMIDIImpl::HasEXBPelmar() {
  std::lock_guard<os::Lock> g(records_);
  if (!modeAndState_.IsValid() || !(modeAndState_.State(1) & 1)) return 0;
  return 1 + (modeAndState_.State(4) & 1);
}

int CRemoteMIDIImpl::HasEXBZt40() {
  std::lock_guard<os::Lock> g(records_);
  return modeAndState_.IsValid() ? (modeAndState_.State(1) >> 2) & 1 : 0;
}

int CRemoteMIDIImpl::HasEXBFireWire() {
  std::lock_guard<os::Lock> g(records_);
  return modeAndState_.IsValid() ? (modeAndState_.State(1) >> 1) & 1 : 0;
}

void CRemoteMIDIImpl::Fake_FullOption() {
  std::lock_guard<os::Lock> g(records_);
  modeAndState_.bytes[1] = 7;
  modeAndState_.bytes[4] = 1;
  modeAndState_.bytes[5] = MODEANDSTATE::kValid;
}

// ---------------------------------------------------------------- senders

int CRemoteMIDIImpl::SendShortMsg(long long timeUs, const void* data, unsigned len) {
  if (!connected_) return kRemoteFailed;
  return QueueShort(timeUs, data, len, kSelectionRoom);
}

void CRemoteMIDIImpl::DropOutput() {
  if (!out_) return;
  out_->Close();
  std::lock_guard<os::Lock> g(outLock_);
  out_.reset();
}

int CRemoteMIDIImpl::QueueShort(long long timeUs, const void* data, unsigned len, int keepFree) {
  int r;
  {
    std::lock_guard<os::Lock> g(outLock_);
    r = out_ ? out_->SendShort(timeUs, data, len, keepFree) : kRemoteFailed;
  }
  // The callers (host, keyboard and editor MIDI) have nobody to tell: the
  // loss is counted and told in the log.
  if (r == kRemoteQueueFull) dropped_.Count();
  dropped_.Tell();
  return r;
}

int CRemoteMIDIImpl::SendProgramChange(eBankID bank, int program) {
  return SendProgramChangeAt(static_cast<eMode>(mode_.load()), bank, program,
                             static_cast<long long>(os::NowUs() / 1000 * 1000));
}

int CRemoteMIDIImpl::SendProgramChangeAt(eMode mode, eBankID bank, int program, long long timeUs) {
  std::vector<S::ShortMsg> msgs;
  if (int r = S::ProgramChange(mode, bank, program, Ch(), bankMap_, &msgs)) return r;
  if (connected_) {
    // One time for all of them: the queue keeps their order.
    for (const S::ShortMsg& m : msgs)
      if (int r = QueueShort(timeUs, m.bytes, m.len)) return r;
  }
  // A multi's program has no bank.
  if (std::atomic<uint16_t>* pair = PairOf(mode)) *pair = Pair(mode == 4 ? 0 : bank, program);
  return 0;
}

int CRemoteMIDIImpl::SendSelectionAt(const Selection& sel) {
  if (!connected_) return kRemoteFailed;
  std::vector<S::ShortMsg> msgs;
  if (int r = S::ProgramChange(sel.soundMode, sel.bank, sel.program, Ch(), bankMap_, &msgs)) return r;
  using E = EventQueue;
  E::Event events[8];
  int n = 0;
  auto add = [&](long long at, const uint8_t* bytes, size_t len, E::Part part) {
    if (n >= 8 || len > sizeof(E::Event::data)) return;
    events[n].time = at;
    std::memcpy(events[n].data, bytes, len);
    events[n].length = static_cast<uint32_t>(len);
    events[n].tag = E::Tag(sel.tag, part);
    ++n;
  };
  const S::Bytes there = S::ModeChange(Ch(), static_cast<uint8_t>(sel.soundMode & 0x7F));
  const S::Bytes home = S::ModeChange(Ch(), static_cast<uint8_t>(sel.back & 0x7F));
  const bool passing = sel.there && !sel.join;
  if (passing) add(sel.thereUs, there.data(), there.size(), E::kThere);
  for (const S::ShortMsg& m : msgs) add(sel.changeUs, m.bytes, m.len, E::kChange);
  if (passing) add(sel.backUs, home.data(), home.size(), E::kBack);
  constexpr long long kAnswerUs = static_cast<long long>(SXRequest::kModeChangeTimeoutMs) * 1000;
  if (passing) {
    // Awaited before they are queued: an answer may come as soon as its
    // change goes.
    std::lock_guard<os::Lock> g(passingLock_);
    passing_.push_back({sel.thereUs, sel.thereUs + kAnswerUs, sel.tag});
    passing_.push_back({sel.backUs, sel.backUs + kAnswerUs, sel.tag});
  }
  int r;
  {
    std::lock_guard<os::Lock> g(outLock_);
    r = out_ ? out_->SendShorts(events, n, 0, sel.join ? E::Tag(sel.tag, E::kBack) : 0) : kRemoteFailed;
  }
  if (r == CMIDIOut::kGone) r = kSelectionGone;
  // (A refusal is the asker's to tell, by the sound's name.)
  if (r != 0 && passing) ForgetPassing(sel.tag);
  if (r != 0) return r;
  // A multi's program has no bank.
  if (std::atomic<uint16_t>* pair = PairOf(sel.soundMode))
    *pair = Pair(sel.soundMode == 4 ? 0 : sel.bank, sel.program);
  return 0;
}

int CRemoteMIDIImpl::WithdrawSelection(std::uint32_t tag) {
  EventQueue::Event taken[64];
  int n = 0;
  {
    std::lock_guard<os::Lock> g(outLock_);
    n = out_ ? out_->Withdraw(tag, taken, 64) : 0;
  }
  int changes = 0;
  bool switches = false;
  for (int i = 0; i < n && i < 64; ++i) {
    changes += (taken[i].data[0] & 0xF0) == 0xC0 ? 1 : 0;
    switches = switches || (taken[i].tag & 3) != EventQueue::kChange;
  }
  if (switches) ForgetPassing(tag);
  return changes;
}

void CRemoteMIDIImpl::ForgetPassing(std::uint32_t tag) {
  // (Of a switch there that went out, the answer is taken by the time it
  // can come: it came already or never will.)
  std::lock_guard<os::Lock> g(passingLock_);
  std::erase_if(passing_, [&](const Passing& p) { return p.tag == tag; });
}

bool CRemoteMIDIImpl::TakePassingAnswer(const SXMessage& m) {
  if (m.kind != eSXKind::kModeChange && m.kind != eSXKind::kStatus) return false;
  const auto now = static_cast<long long>(os::NowUs());
  std::lock_guard<os::Lock> g(passingLock_);
  // An answer that never came is not waited for any longer than an
  // exchange would: a change made on the panel afterwards is followed.
  while (!passing_.empty() && passing_.front().untilUs < now) passing_.pop_front();
  // (Queued for later, it has not gone yet: this answers something else.
  // The output sends what falls due within the millisecond.)
  if (passing_.empty() || passing_.front().dueUs >= now / 1000 * 1000 + 1000) return false;
  passing_.pop_front();
  return true;
}

int CRemoteMIDIImpl::SendModeAndStateReq() { return DoSXSession(SXRequest::ModeAndState(Ch())); }

int CRemoteMIDIImpl::SendCurProgDumpReq(bool wait) {
  return DoSXSession(SXRequest::CurProgDumpReq(Ch(), wait, ForeignPort()));
}

int CRemoteMIDIImpl::SendCurCombiDumpReq(bool wait) {
  return DoSXSession(SXRequest::CurCombiDumpReq(Ch(), wait, ForeignPort()));
}

int CRemoteMIDIImpl::SendProgDumpReq(int bank, int program) {
  if (!connected_) return kRemoteFailed;
  if (bank >= 0) return DoSXSession(SXRequest::ProgDumpReq(Ch(), bank, program));
  int r = 0;
  for (int b = 0; b < int(S::kProgBanks) && r >= 0; ++b)
    r = DoSXSession(SXRequest::ProgDumpReq(Ch(), b, -1));
  return r;
}

int CRemoteMIDIImpl::SendCombiDumpReq(int bank, int number) {
  if (!connected_) return kRemoteFailed;
  if (bank < 0 && number >= 0) return 1;
  return DoSXSession(SXRequest::CombiDumpReq(Ch(), std::max(bank, 0), number));
}

int CRemoteMIDIImpl::SendGlobalDumpReq() { return DoSXSession(SXRequest::GlobalDumpReq(Ch())); }

int CRemoteMIDIImpl::SendProgWriteReq(int bank, int program) {
  return DoSXSession(SXRequest::ProgWriteReq(Ch(), bank, program));
}

int CRemoteMIDIImpl::SendCombiWriteReq(int bank, int number) {
  return DoSXSession(SXRequest::CombiWriteReq(Ch(), bank, number));
}

int CRemoteMIDIImpl::SendProgBankStoreReq(int bank) {
  if (!connected_) return kRemoteFailed;
  if (bank >= 0) return DoSXSession(SXRequest::ProgBankStoreReq(Ch(), bank));
  int r = 0;
  for (int b = 0; b < int(S::kProgBanks) && r >= 0; ++b)
    r = DoSXSession(SXRequest::ProgBankStoreReq(Ch(), b));
  return r;
}

int CRemoteMIDIImpl::SendCombiBankStoreReq(int bank) {
  if (!connected_) return kRemoteFailed;
  if (bank != 0) return kSynthStatus3;
  return DoSXSession(SXRequest::CombiBankStoreReq(Ch()));
}

int CRemoteMIDIImpl::SendCurProgDump(const void* data, unsigned len) {
  return DoSXSession(SXRequest::CurProgDump(Ch(), data, len, ForeignPort()));
}

int CRemoteMIDIImpl::SendCurCombiDump(const void* data, unsigned len) {
  return DoSXSession(SXRequest::CurCombiDump(Ch(), data, len, ForeignPort()));
}

int CRemoteMIDIImpl::SendProgDump(int bank, int program, const void* data, unsigned len,
                                  bool write) {
  if (!connected_) return kRemoteFailed;
  if (bank > int(S::kProgBanks) - 1) return kRemoteAborted;
  if (bank < 0) {
    // Each bank comes from its own part of the data, which must all be there.
    if (!data || len < S::kProgBanks * S::kProgBankSize) return kRemoteFailed;
    int r = 0;
    for (int b = 0; b < int(S::kProgBanks); ++b) {
      const auto* part = static_cast<const uint8_t*>(data) + size_t(b) * S::kProgBankSize;
      r = DoSXSession(SXRequest::ProgDump(Ch(), b, -1, part, S::kProgBankSize, true));
      if (r < 0) return r;
      if (write) {
        SleepMs(kStorePauseMs);
        r = SendProgBankStoreReq(b);
        if (r < 0) return r;
      }
    }
    return r;
  }
  int r = DoSXSession(SXRequest::ProgDump(Ch(), bank, program, data, len, ForeignPort()));
  if (r < 0 || !write) return r;
  SleepMs(kStorePauseMs);
  return program < 0 ? SendProgBankStoreReq(bank) : SendProgWriteReq(bank, program);
}

int CRemoteMIDIImpl::SendCombiDump(int bank, int number, const void* data, unsigned len,
                                   bool write) {
  if (!connected_) return kRemoteFailed;
  int r;
  if (bank < 0) {
    if (!data || len < S::kAllCombisSize) return kRemoteFailed;
    bank = 0;
    r = DoSXSession(SXRequest::CombiDump(Ch(), 0, -1, data, S::kAllCombisSize, true));
  } else {
    r = DoSXSession(SXRequest::CombiDump(Ch(), bank, number, data, len, ForeignPort()));
  }
  if (r < 0 || !write) return r;
  SleepMs(kStorePauseMs);
  return number < 0 || bank < 0 ? SendCombiBankStoreReq(bank)
                                : SendCombiWriteReq(bank, number & 0x7F);
}

int CRemoteMIDIImpl::SendGlobalDump(const void* data, unsigned len) {
  return DoSXSession(SXRequest::GlobalDump(Ch(), data, len));
}

int CRemoteMIDIImpl::SendMasterVolumeChange(unsigned volume) {
  return DoSXSession(SXRequest::MasterVolume(Ch(), volume));
}

int CRemoteMIDIImpl::SendModeChange(eMode mode) {
  if (!connected_) return kRemoteFailed;
  mode_ = static_cast<uint8_t>(mode);
  return DoSXSession(SXRequest::ModeChange(Ch(), static_cast<uint8_t>(mode & 0x7F)));
}

int CRemoteMIDIImpl::SendParamChange(uint8_t section, int id, int value) {
  return DoSXSession(SXRequest::ParamChange(Ch(), section, id, value));
}

int CRemoteMIDIImpl::SendSysEXFilter(int op, bool on) {
  if (op == 0) return DoSXSession(SXRequest::SysExFilterQuery(Ch()));
  if (op == 2) return DoSXSession(SXRequest::SysExFilterSet(Ch(), on));
  return kRemoteFailed;
}

// ---------------------------------------------------------------- receiving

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
    askAgain = !watch_.MessageTakenByARun() || watch_.MessageTakenByAListener() ||
               !msgAskedFor_;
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
  if (m.kind == eSXKind::kIdentityReply) PostAskAgain();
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
    msgAskedFor_ = runLate_.Concerns(v.raw, v.rawLen);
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
  // A reply a late cycle met may be one handed over twice.
  const bool replyMet = m.kind == eSXKind::kIdentityReply &&
                        os::midi::System::Current().LateMet(Way::kIn, watch_.MessageFirstUs(), watch_.MessageLastUs());
  std::lock_guard<os::Lock> g(gate_);
  if (m.kind == eSXKind::kIdentityReply) {
    const bool wasUp = fence_.Up();
    fence_.ReplyCame(replyMet);
    if (wasUp && !fence_.Up()) reask_.FenceDown();
    // A run that went right behind its marker: what begins from now on may
    // be its answer.
    if (markerFirst_ && !fence_.Up()) {
      watch_.MarkerReplied();
      awaitsMarkerReply_ = false;
    }
    // A marker run ends at the reply that lowers the fence, not before
    // (or at one a late cycle met: spoiled, it goes again).
    if (awaitsMarkerReply_ && !markerFirst_ && fence_.Up() && !replyMet && watch_.MessageIsTheRuns())
      return Gate::kPass;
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
  // (Unless no request brought it: a dump of the panel's, also one a run
  // took in the place of what it asked for, is asked for.)
  if (!runs && SXFence::MayAnswer(m) && watch_.MessageTakenByARun())
    return m.IsDump() && (watch_.MessageTakenByAListener() || !msgAskedFor_) ? Gate::kAskAgain : Gate::kDrop;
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
    // A spoiled dump that no request brought (a panel's a run took, also in
    // another's place): nobody sends for it again.
    if (!held && m.IsDump() && (watch_.MessageTakenByAListener() || !msgAskedFor_))
      return Gate::kAskAgain;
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
  PauseWhileDue(os::NowUs() + kLateNoticeCapMs * 1000ull,
                [&] { return midi.LateNoticeDueUs(Way::kIn, lastUs); },
                [this](unsigned ms) {
                  SleepMs(ms);
                  return true;
                });
  return !midi.LateMet(Way::kIn, firstUs, lastUs);
}

void CRemoteMIDIImpl::AskAgain(const SXMessage& m, bool swallowedNext) {
  SXReask::Item pushedOut, item;
  bool gaveUp = false;
  SXReask::Noted noted;
  {
    std::lock_guard<os::Lock> g(gate_);
    noted = reask_.Add(m, &pushedOut, &gaveUp, &item);
  }
  if (noted == SXReask::Noted::kNotADump || noted == SXReask::Noted::kAsTaken) return;
  // Nothing can ask for what followed by name: its header never came.
  if (swallowedNext)
    std::fprintf(stderr,
                 "vesk: the synthesizer's %s came longer than it is, as when the MIDI system runs late: "
                 "what the synthesizer sent after it may have been lost. If it sent more, send that again "
                 "from the synthesizer\n",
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

void CRemoteMIDIImpl::TellNotAskedAgain(const char* why) {
  std::vector<SXReask::Item> left;
  {
    std::lock_guard<os::Lock> g(gate_);
    left = reask_.TakeAll();
  }
  for (const SXReask::Item& item : left)
    std::fprintf(stderr, "vesk: the synthesizer's %s was not taken as it came, and %s before it was asked for again\n",
                 SXReask::Name(item).c_str(), why);
}

void CRemoteMIDIImpl::OnAsyncEvent(long a, long) {
  if (a == kEventAskAgain) {
    AskAgainNow();
    return;
  }
  if (a != kEventBigDump || !connected_ || session_.Active() || session_.Progress().IsShowing() || FenceUp())
    return;
  unsigned total = 0;
  SXSig header;
  if (!rcv_.GetEstimation(&total, &header) || header.Bytes().size() < 7 || total < kBigDumpBytes)
    return;
  SXRequest r;
  r.flags = SXRequest::kWait | SXRequest::kRecvProgress;
  r.rxExpected = total;
  r.expect = SXExpect(header, header);
  DoSXSession(r);
}

}  // namespace Oskend
