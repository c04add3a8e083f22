// CRemoteSynthImpl: whole transfers of the image in both directions.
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

// ------------------------------------------------------------ whole transfers

int CRemoteSynthImpl::HandleReceiveAll(const char* title, int* step, bool useFilter) {
  const Exclusive run(*this);
  // The step says where to resume: 0 to 3 a program bank, 4 the current program, 5 the
  // performances, 6 the current performance. Resuming at 2 fetches the globals again, then banks 2
  // and 3, then all that follows, subject to the filter.
  int s = step ? *step : 0;
  const int allSw = SetupGetI(kSetupAllSw);
  const bool opened = link_->UIActivate();
  UIWait(200);
  const std::string t = title ? title : "";
  int r;
  // The lambda lets any failed request leave early and still reach the closing code below, which
  // shuts the display and stores the step.
  [&] {
    link_->UIConfigure(t.c_str(), 1000, 1000, 0);
    link_->UIProgress(50, 50, "GLOBAL");
    r = link_->SendGlobalDumpReq();
    if (r < 0) {
      // A failed global request throws away the resume point, so the next try starts from the
      // first bank.
      s = 0;
      return;
    }
    UIWait(100);
    // The switches count only if the caller asked for filtering and the overall switch is 0;
    // otherwise every part is fetched.
    const bool filtering = useFilter && allSw == 0;
    if (!filtering || SetupGetI(kSetupProgSw) != 0) {
      if (s < 4) {
        const int from = s;
        // Zero from here on means "nothing left to skip", which lets the current-program and
        // performance stages below run after a resumed bank.
        s = 0;
        for (int b = from; b < 4; ++b) {
          if (filtering && SetupGetI(kSetupProgBankSw[b]) == 0) continue;
          const std::string caption = kProgBankLabels[b] + t;
          link_->UIConfigure(caption.c_str(), 1000, 1000, 0);
          link_->UIProgress(200, 200, kProgBankLabels[b]);
          r = link_->SendProgDumpReq(b, -1);
          if (r < 0) {
            s = b;
            return;
          }
          UIWait(100);
        }
      }
      if (s == 0 || s == 4) {
        s = 0;
        link_->UIConfigure(t.c_str(), 1000, 1000, 0);
        link_->UIProgress(100, 100, "CURRENT PROGRAM");
        r = link_->SendCurProgDumpReq(true);
        if (r < 0) {
          s = 4;
          return;
        }
        UIWait(100);
      }
    }
    // Leaves with the status of the last request made, so skipping the performances counts as
    // success.
    if (filtering && SetupGetI(kSetupCombiSw) == 0) return;
    // Besides a fresh run this lets 5 through; 6 means the performances already arrived and only
    // the current one is missing.
    if (s < 6) {
      s = 0;
      const std::string caption = "Performance" + t;
      link_->UIConfigure(caption.c_str(), 1000, 1000, 0);
      link_->UIProgress(200, 200, "Performance");
      r = link_->SendCombiDumpReq(0, -1);
      if (r < 0) {
        s = 5;
        return;
      }
      UIWait(100);
    }
    if (s == 0 || s == 6) {
      s = 0;
      link_->UIConfigure(t.c_str(), 1000, 1000, 0);
      link_->UIProgress(100, 100, "CURRENT PERFORMANCE");
      r = link_->SendCurCombiDumpReq(true);
      if (r < 0) {
        s = 6;
        return;
      }
      UIWait(100);
    }
  }();
  // A display that was already active belongs to someone else and stays open.
  if (opened) link_->UIDeactivate();
  if (step) *step = s;
  if (r >= 0) {
    heldWholeState_ = true;
    hostEditsOverInitial_ = false;
  }
  return r;
}

// Keeps the latest good status until one fails; the first failure then sticks. Statuses 3, -2, 5
// leave -2 in `*first`. The return value tells of this step alone, not of the whole run.
bool CRemoteSynthImpl::SendStep(int status, int* first) {
  if (status < 0 && *first >= 0) *first = status;
  if (status >= 0 && *first >= 0) *first = status;
  return status >= 0;
}

int CRemoteSynthImpl::HandleSendAll(CHUNK_REMOTESYNTH_CONST image, const char* title, bool write,
                                    bool) {
  // The unnamed last argument has no effect: this entry sends every part, whatever the setup
  // switches say.
  return RunSendFrame(image, title, write, false);
}

int CRemoteSynthImpl::HandleSendAll_withSoftwareSetup(CHUNK_REMOTESYNTH_CONST image,
                                                      const char* title, bool write) {
  return RunSendFrame(image, title, write, SetupGetI(kSetupAllSw) == 0);
}

// Sends the globals, the program banks, the performances and then the two edit buffers, stopping
// at the first failure. The result is that failure, or the status of the last good step.
int CRemoteSynthImpl::RunSendFrame(CHUNK_REMOTESYNTH_CONST src, const char* title, bool write,
                                   bool filtered) {
  const Exclusive run(*this);
  // The transfer works on its own copy: the caller's image stays as it was,
  // and what the synthesizer echoes meanwhile cannot change what is sent.
  std::vector<std::uint8_t> copy(src.data(), src.data() + CHUNK_REMOTESYNTH::kSize);
  // `f.img` points into `copy`, so the steps see the byte patched below, and `copy` must outlive
  // `f`.
  SendFrame f{copy.data(), title ? title : "", write, filtered};
  // Stays on until the final mode change and its pause are over. An early return added between
  // here and the matching call would leave it on.
  SetDumpProgramChangeProtect(true);
  const bool opened = link_->UIActivate();
  link_->SendModeAndStateReq();
  f.progBank = f.img[L::kCurProg];
  f.progNumber = f.img[L::kCurProg + 1];
  f.combiBank = f.img[L::kCurCombi];
  f.combiNumber = f.img[L::kCurCombi + 1];
  UIWait(10);
  // The request above needs its short wait before the answer is read. The byte the hardware
  // reports replaces the image's own before any step sends from the copy; with no answer held, the
  // image's byte stays.
  if (const MODEANDSTATE* mas = link_->GetModeAndState()) copy[kHardwareOwnByte] = mas->bytes[3];

  // A part switched off counts as done in the chain below, so it does not stop the parts after it.
  const bool progs = !filtered || SetupGetI(kSetupProgSw) != 0;
  const bool combis = !filtered || SetupGetI(kSetupCombiSw) != 0;
  // Each step goes on only when the one before it went well.
  (void)(SendGlobalStep(f) && (!progs || SendProgBanksStep(f)) && (!combis || SendCombisStep(f)) &&
         (!progs || SendCurrentProgStep(f)) && (!combis || SendCurrentCombiStep(f)));

  // Reached after a failed step as well, so the hardware is sent the image's mode in either case.
  Pause(200);
  link_->SendModeChange(static_cast<eMode>(f.img[L::kMode]));
  Pause(300);
  SetDumpProgramChangeProtect(false);
  if (opened) link_->UIDeactivate();
  return f.status;
}

bool CRemoteSynthImpl::SendGlobalStep(SendFrame& f) {
  if (f.filtered) {
    link_->UIConfigure(f.title.c_str(), 1000, 50, 0);
    link_->UIProgress(50, 0, "GLOBAL");
    // The status is judged only after the pause, so the synthesizer gets its second of rest even
    // when the dump failed.
    const int r = link_->SendGlobalDump(f.img, kGlobalSize);
    Pause(1000);
    return SendStep(r, &f.status);
  }
  link_->UIConfigure(f.title.c_str(), 1000, 1000, 0);
  link_->UIProgress(50, 50, "GLOBAL");
  if (!SendStep(link_->SendGlobalDump(f.img, kGlobalSize), &f.status)) return false;
  UIWait(100);
  return true;
}

bool CRemoteSynthImpl::SendProgBanksStep(SendFrame& f) {
  link_->SendModeChange(eMode_ProgPlay);
  if (!f.filtered) UIWait(100);
  for (int b = 0; b < 4; ++b) {
    if (f.filtered && SetupGetI(kSetupProgBankSw[b]) == 0) continue;
    const std::string caption = kProgBankLabels[b] + f.title;
    link_->UIConfigure(caption.c_str(), 1000, 1000, 0);
    link_->UIProgress(200, 200, kProgBankLabels[b]);
    // Banks lie back to back in the image: bank 2 starts two bank sizes after the first.
    const std::uint8_t* bank = f.img + L::kProgBanks + b * L::kProgBankSize;
    if (!SendStep(link_->SendProgDump(b, -1, bank, L::kProgBankSize, f.write), &f.status))
      return false;
    UIWait(100);
  }
  return true;
}

bool CRemoteSynthImpl::SendCombisStep(SendFrame& f) {
  link_->SendModeChange(eMode_Combi);
  // The unfiltered label ends in a space because the title is joined straight onto it.
  const char* label = f.filtered ? "Performance" : "PERFORMANCE ";
  if (!f.filtered) UIWait(100);
  const std::string caption = label + f.title;
  link_->UIConfigure(caption.c_str(), 1000, 1000, 0);
  link_->UIProgress(f.filtered ? 200 : 400, f.filtered ? 200 : 400, label);
  if (!SendStep(link_->SendCombiDump(0, -1, f.img + L::kCombis, L::kCombisSize, f.write), &f.status))
    return false;
  UIWait(100);
  return true;
}

// Order matters: selecting a program loads the stored one into the edit buffer, so the image's
// edited version has to go out after the program change. The banks were sent earlier, so the
// selection finds the new contents.
bool CRemoteSynthImpl::SendCurrentProgStep(SendFrame& f) {
  link_->SendModeChange(eMode_ProgPlay);
  Pause(1000);
  link_->SendProgramChange(static_cast<eBankID>(f.progBank), f.progNumber);
  link_->UIConfigure(f.title.c_str(), 100, 100, 0);
  link_->UIProgress(10, 10, "CURRENT PROGRAM");
  UIWait(200);
  const int r = link_->SendCurProgDump(f.img + L::kProgEditBuffer, kProgSize);
  Pause(100);
  return SendStep(r, &f.status);
}

// Follows the same order as SendCurrentProgStep: mode, selection, then edit buffer. A failed dump
// returns here without the closing pause.
bool CRemoteSynthImpl::SendCurrentCombiStep(SendFrame& f) {
  link_->SendModeChange(eMode_Combi);
  Pause(200);
  link_->SendProgramChange(static_cast<eBankID>(f.combiBank), f.combiNumber);
  if (f.filtered)
    link_->UIConfigure(f.title.c_str(), 1000, 10, 660);
  else
    link_->UIConfigure(f.title.c_str(), 1000, 1000, 0);
  link_->UIProgress(10, 10, "CURRENT PERFORMANCE");
  UIWait(300);
  if (!SendStep(link_->SendCurCombiDump(f.img + L::kCombiEditBuffer, kCombiSize), &f.status))
    return false;
  Pause(100);
  return true;
}

// Brings sections, sinks and link into line with an image that was replaced as a whole. Solo is
// reset in the three play and edit sections before any section is rebuilt.
void CRemoteSynthImpl::OnApplyAll() {
  SecInitSolo(kSecProgPlay);
  SecInitSolo(kSecProgEdit);
  SecInitSolo(kSecCombiPlay);
  SecReinit(kSecGlobal, nullptr);
  SecReinit(kSecProgPlay, nullptr);
  SecReinit(kSecProgEdit, nullptr);
  SecReinit(kSecCombiPlay, nullptr);
  // DeliverToSinks reads this as mode 2 with bank and number both 255; the next line is the same
  // for mode 0.
  Post(kNoticeBankList, 0x2FFFF);
  Post(kNoticeBankList, 0xFFFF);
  Post(kNoticeMode, image_.GetMode());
  PostCurSound();
  link_->OnModeChanged();
  PublishSelectState();
}

// Packs the pair the way DeliverToSinks unpacks it: bank 1, number 5 travels as 0x105.
void CRemoteSynthImpl::PostCurSound() {
  const SSoundIndex cur = GetCurSound(true);
  Post(kNoticeCurSound, (cur.bank << 8) | cur.number);
}

}  // namespace Oskend
