// CRemoteMIDIImpl: its life, the progress window it runs its exchanges
// under, and the state it keeps of the connected synthesizer. The rest is
// in files by concern: CRemoteMIDIImplConnection.cpp (ports, connecting),
// CRemoteMIDIImplSessions.cpp (exchanges and the session thread),
// CRemoteMIDIImplGate.cpp (what arrives, the gate and the fence),
// CRemoteMIDIImplAskAgain.cpp (asking again), CRemoteMIDIImplSenders.cpp
// (what goes out), each with its rules at its head.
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
    // (A close ends it within kStopLookMs.)
    SleepWhileGoingOn(ms);
  }
  session_.End();
  return r;
}

void CRemoteMIDIImpl::SleepMs(unsigned ms) {
  XEvent never;
  never.Create();
  never.Wait(ms);
}

bool CRemoteMIDIImpl::Closing() const { return aborted_.load() || !running_.load(); }

bool CRemoteMIDIImpl::SleepWhileGoingOn(unsigned ms) {
  XEvent never;
  never.Create();
  // Looks every kStopLookMs whether the link is closing, so that a close
  // waits that long at most for a pause that is under way.
  for (unsigned left = ms; left > 0 && !Closing();) {
    const unsigned step = std::min(left, kStopLookMs);
    never.Wait(step);
    left -= step;
  }
  return !Closing();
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

std::vector<std::string> CRemoteMIDIImpl::CutPorts() {
  std::vector<std::string> cut;
  if (!connected_) return cut;
  os::midi::System& sys = os::midi::System::Current();
  try {
    for (const MIDIDevKey* key : {&inKey_, &outKey_})
      if (sys.ConnectionRemoved(CoreMIDIEndpoint::EndpointFromKey(key))) cut.push_back(key->name);
  } catch (const NRXException&) {
  }
  return cut;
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

void CRemoteMIDIImpl::OnAsyncEvent(long a, long) {
  if (a == kEventAskAgain) {
    AskAgainNow();
    return;
  }
  if (a != kEventBigDump || !connected_ || session_.Active() || session_.Progress().IsShowing() || FenceUp())
    return;
  // No window into a gesture of the person's: the dump comes all the same.
  if (os::MainLoop* loop = os::MainLoop::Current(); loop && loop->GestureGoingOn()) return;
  unsigned total = 0;
  SXSig header;
  if (!rcv_.GetEstimation(&total, &header) || header.Bytes().size() < 7 || total < kBigDumpBytes)
    return;
  SXRequest r;
  // What the person does meanwhile ends it, and the dump is asked for.
  r.flags = SXRequest::kWait | SXRequest::kRecvProgress | SXRequest::kGivesWay;
  r.rxExpected = total;
  r.expect = SXExpect(header, header);
  DoSXSession(r);
}

}  // namespace Oskend
