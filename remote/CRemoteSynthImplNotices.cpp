// CRemoteSynthImpl: sinks and the notices that reach them.
#include "remote/CRemoteSynthImpl.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "model/BankNames.h"
#include "model/CDirtyFlagSet.h"
#include "model/GetModalCaption.h"
#include "model/InitChunks.h"
#include "model/RTCSTAT.h"
#include "model/SModeChangeInfo.h"
#include "model/XEUtils.h"
#include "os/Clock.h"
#include "platform/HfcDebug.h"
#include "platform/HfcMessageBox.h"
#include "platform/HfcTime.h"
#include "platform/XEvent.h"
#include "remote/CRemoteMIDIImpl.h"
#include "remote/CRemoteSynthImplDetail.h"
#include "remote/IRTMIDISink.h"
#include "remote/IRemoteSynthMIDISink.h"
#include "remote/IRemoteSynthSink.h"
#include "remote/PERSISTPARAMS.h"
#include "remote/Persist.h"
#include "remote/RemoteStatus.h"

namespace Oskend {

using namespace synthimpl;

// ------------------------------------------------------------ notices

bool CRemoteSynthImpl::AdviseSink(IRemoteSynthSink* sink) { return sinks_.Add(sink); }

bool CRemoteSynthImpl::UnadviseSink(IRemoteSynthSink* sink) { return sinks_.Remove(sink); }

bool CRemoteSynthImpl::AdviseMIDISink(IRemoteSynthMIDISink* sink) { return midiSinks_.Add(sink); }

bool CRemoteSynthImpl::UnadviseMIDISink(IRemoteSynthMIDISink* sink) {
  return midiSinks_.Remove(sink);
}

// Unlike the other sinks, this is a single slot: a second call replaces the first sink, and null
// empties the slot.
bool CRemoteSynthImpl::SetRTMIDISink(IRTMIDISink* sink) {
  rtSink_ = sink;
  return true;
}

// Every notice must fit its whole payload into the one long `a`, so senders pack fields into
// bytes, and OnAsyncEvent and DeliverToSinks take them apart again. A change to a layout has to be
// made on both sides.
void CRemoteSynthImpl::Post(long event, long a) { dispatch_->NotifyEvent(this, event, a, false); }

// Bit 0 carries connected and 256 carries checked, which DeliverToSinks splits with `a & 255` and
// `a >= 256`. Checked but not connected is 256; checked and connected is 257.
void CRemoteSynthImpl::PostConnectionState() {
  Post(kNoticeConnectionState, (connectionChecked_ ? 256 : 0) | (connected_ ? 1 : 0));
}

// Serves two kinds of notice: work this object does itself, handled case by case, and news for the
// sinks, which falls to the default branch.
void CRemoteSynthImpl::OnAsyncEvent(long event, long a) {
  switch (event) {
    case kNoticeRcvDuringAudition: {
      // The audition ends before the received change is applied. Bits 16 to 23 tell which change
      // it is: 0x010205 selects bank 2, number 5, while 0x000001 sets mode 1. Another kind ends
      // the audition and changes nothing else.
      if (GetAuditionState()) EndAudition(false);
      const long kind = (a >> 16) & 0xFF;
      if (kind == 1)
        PutCurSound({static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a)});
      else if (kind == 0)
        PutMode(static_cast<eMode>(a & 0xFF));
      return;
    }
    case kNoticeArmProgDump:
      // Arms a one-shot request: OnAsyncTimer sets the period back to 0 at the first tick and then
      // asks for the dump.
      dispatch_->SetTimerPeriod(progDumpTimer_, 100);
      return;
    case kNoticeSelectSound:
      PutCurSound({static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a)});
      return;
    case kNoticeArmCombiDump:
      dispatch_->SetTimerPeriod(combiDumpTimer_, 100);
      return;
    case kNoticeControlChange:
      // Four fields of one byte each, lowest first: 0x02400701 gives 1, 7, 0x40 and source 2.
      RTCOnRcvMIDICC(static_cast<int>(a & 0xFF), static_cast<int>((a >> 8) & 0xFF),
                     static_cast<int>((a >> 16) & 0xFF), static_cast<eChgSource>((a >> 24) & 0xFF));
      return;
    case kNoticeRcvParamChange:
      // The fields reach up to bit 55, so this layout needs a 64-bit long. The low half passes
      // through uint32_t before int so that a negative value survives: 0xFFFFFFFF comes out as -1.
      OnRcvParamChange(link_.get(), static_cast<std::uint8_t>((a >> 48) & 0xFF),
                       static_cast<int>((a >> 32) & 0xFFFF),
                       static_cast<int>(static_cast<std::uint32_t>(a)));
      return;
    case kNoticeRcvModeChange:
      FollowModeChange(static_cast<eMode>(a));
      return;
    case kNoticeSelectionWithdrawn:
      OnSelectionWithdrawn(a);
      return;
    case kNoticeRcvProgramChange:
      OnRcvProgramChange(link_.get(), static_cast<eBankID>((a >> 8) & 0xFF),
                         static_cast<unsigned>(a & 0xFF));
      return;
    case kNoticeRcvDump:
      TakeHandedDumps();
      return;
    case kNoticeLinkConnections:
      WatchLink();
      return;
    case kNoticeRcvMasterVolume:
      OnRcvMasterVolumeChange(link_.get(), static_cast<unsigned>(a));
      return;
    default:
      // The range test relies on the order of the constants. A new sink notice must lie between
      // these two and also needs a case in DeliverToSinks, or it is dropped silently.
      if (event >= kNoticeConnectionState && event <= kNoticeNeedAutomationAPI)
        DeliverToSinks(event, a);
      return;
  }
}

void CRemoteSynthImpl::DeliverToSinks(long event, long a) {
  // Decoded up front for the two events that carry a sound; for the others the value means nothing
  // and is not read.
  const SSoundIndex sound{static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a)};
  if (event == kNoticeMIDIIn) {
    // The first MIDI byte sits lowest and the length in bits 24 to 31: 0x03643C90 gives 90 3C 64
    // with length 3. The array holds three bytes, so the sender must pack a length of 3 at most.
    const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a >> 8),
                                   static_cast<std::uint8_t>(a >> 16)};
    const unsigned len = static_cast<unsigned>((static_cast<unsigned long>(a) >> 24) & 0xFF);
    midiSinks_.ForEach([&](IRemoteSynthMIDISink* s) { s->OnRemoteSynthMIDIIn(this, bytes, len); });
    return;
  }
  sinks_.ForEach([&](IRemoteSynthSink* s) {
    switch (event) {
      case kNoticeConnectionState:
        s->OnRemoteSynthConnectionStateChanged(this, (a & 255) != 0, a >= 256);
        break;
      case kNoticeExtCtlState:
        s->OnRemoteSynthExtCtlStateChanged(
            this,
            SExtCtlState{static_cast<std::uint8_t>((a & 255) != 0),
                         static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a >> 16)});
        break;
      case kNoticeMasterVolume:
        s->OnRemoteSynthMasterVolumeChanged(this, static_cast<unsigned>(a));
        break;
      case kNoticeMode:
        s->OnRemoteSynthModeChanged(this, static_cast<int>(a));
        break;
      case kNoticeCurSound:
        s->OnRemoteSynthCurSoundChanged(this, sound);
        break;
      case kNoticeBankList:
        s->OnRemoteSynthBankListChanged(this, static_cast<eMode>((a >> 16) & 0xFF), sound);
        break;
      case kNoticeAuditionState:
        s->OnRemoteSynthAuditionStateChanged(this, a != 0);
        break;
      case kNoticeProgOSCMode:
        s->OnRemoteSynthProgOSCModeChanged(this, static_cast<int>(a));
        break;
      case kNoticeBeginUtility:
        s->OnRemoteSynthBeginUIUtility(this);
        break;
      case kNoticeEndUtility:
        s->OnRemoteSynthEndUIUtility(this, a != 0);
        break;
      case kNoticeSeqState:
        s->OnRemoteSynthSeqStateChanged(this, a != 0);
        break;
      case kNoticeNeedAutomationAPI:
        s->OnRemoteSynthNeedAutomationAPI(this, a);
        break;
      default:
        break;
    }
  });
}

void CRemoteSynthImpl::OnAsyncTimer(long id) {
  if (id == connectionTimer_) {
    // Losses during a transfer that came less than a second after the
    // last line, once no more MIDI comes to tell them.
    duringTransfer_.Tell();
    beforeConnecting_.Tell();
    notConnected_.Tell();
    WatchLink();
    // Set only after WatchLink has run once, so from the first tick on the posted state carries
    // the checked flag. The state is posted at each tick, changed or not.
    if (!connectionChecked_) connectionChecked_ = true;
    PostConnectionState();
  } else if (id == progDumpTimer_ || id == combiDumpTimer_) {
    // Cleared ahead of the guard below, so a request that falls due during a send or a connection
    // is dropped, not put off.
    dispatch_->SetTimerPeriod(id, 0);
    // A send in progress brings the edit buffers over itself; so does a
    // connection's recall (the request armed by the mode the connection
    // brings the hardware to would land between its transfers and the
    // edits it puts back).
    if (protect_ != 0 || connecting_) return;
    if (id == progDumpTimer_)
      link_->SendCurProgDumpReq(true);
    else
      link_->SendCurCombiDumpReq(false);
  }
}

void CRemoteSynthImpl::BeginUtility() { Post(kNoticeBeginUtility, 0); }
void CRemoteSynthImpl::EndUtility(bool flag) { Post(kNoticeEndUtility, flag ? 1 : 0); }

// Each short goes through uint16_t first, so that a negative `b` cannot spread its sign bits over
// `a`: 1 and -1 pack to 0x1FFFF. Sinks receive the packed value as it is.
void CRemoteSynthImpl::NeedAutomationAPI(short a, short b) {
  Post(kNoticeNeedAutomationAPI,
       static_cast<long>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(a)) << 16) |
                         static_cast<std::uint16_t>(b)));
}

void CRemoteSynthImpl::Pause(unsigned ms) { PauseUnlessClosing(ms); }

// `pacing_` is a percentage: 200 ms at 50 waits 100 ms. The product is formed in 64 bits so a long
// pause cannot overflow, and the division rounds down, so a very short one may become no wait at
// all.
bool CRemoteSynthImpl::PauseUnlessClosing(unsigned ms) {
  const unsigned scaled =
      static_cast<unsigned>(static_cast<unsigned long long>(ms) * pacing_ / 100);
  // At most the pause; the owner's close ends it at once (AbortConnection
  // sets the event).
  if (scaled && !aborted_) pace_->Wait(scaled);
  // Read again after the wait, so an abort that came during the pause is reported to the caller
  // too.
  return !aborted_;
}

// Scales like PauseUnlessClosing but waits through the link, does not look at `aborted_` and
// reports nothing back.
void CRemoteSynthImpl::UIWait(unsigned ms) {
  const unsigned scaled =
      static_cast<unsigned>(static_cast<unsigned long long>(ms) * pacing_ / 100);
  if (scaled) link_->UIWait(scaled);
}

// Counts in microseconds but moves in steps of 1000, as the source clock gives milliseconds. The
// widening comes before the multiplication to keep the product from overflowing a narrower type.
long long CRemoteSynthImpl::NowUsMs() const {
  return static_cast<long long>(HfcGetSystemTimeMs()) * 1000;
}

}  // namespace Oskend
