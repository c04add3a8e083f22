// CRemoteSynthImpl: connecting to the synthesizer and what it sends unasked.
#include "remote/CRemoteSynthImpl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "model/BankNames.h"
#include "model/CDirtyFlagSet.h"
#include "model/GetModalCaption.h"
#include "model/InitChunks.h"
#include "model/RTCSTAT.h"
#include "model/SModeChangeInfo.h"
#include "model/XEUtils.h"
#include "os/ErrorReport.h"
#include "platform/HfcDebug.h"
#include "platform/HfcMessageBox.h"
#include "platform/HfcTime.h"
#include "platform/XEvent.h"
#include "os/MainLoop.h"
#include "remote/CRemoteMIDIImpl.h"
#include "remote/IMIDIIn.h"
#include "remote/IMIDIOut.h"
#include "remote/CRemoteSynthImplDetail.h"
#include "remote/IRTMIDISink.h"
#include "remote/IRemoteSynthMIDISink.h"
#include "remote/IRemoteSynthSink.h"
#include "remote/PERSISTPARAMS.h"
#include "remote/Persist.h"
#include "remote/RemoteStatus.h"

namespace Oskend {

using namespace synthimpl;

namespace {

// Marks a connection in progress, also when it ends in an exception, so
// that the connection timer does not look at a link half made.
struct Connecting {
  std::atomic<bool>& flag;
  explicit Connecting(std::atomic<bool>& f) : flag(f) { flag = true; }
  ~Connecting() { flag = false; }
};

}  // namespace

// ------------------------------------------------------------ connecting

int CRemoteSynthImpl::SendLocalControl(bool on) {
  const std::uint8_t msg[3] = {static_cast<std::uint8_t>(0xB0 | (link_->GetGlobalChannel() & 0x0F)),
                               122, static_cast<std::uint8_t>(on ? 127 : 0)};
  return link_->SendShortMsg(NowUsMs(), msg, 3);
}

int CRemoteSynthImpl::AskWithoutProgress(const char* text, int buttonSet, int style) {
  const bool shown = link_->UIIsActive();
  if (shown) link_->UIDeactivate();
  const std::string caption = GetModalCaption(pmid_, standalone_);
  const int answer = HfcMessageBoxForWindow(text, caption.c_str(), parentWindow_, buttonSet, style);
  if (shown && answer == 1) link_->UIActivate();
  return answer;
}

bool CRemoteSynthImpl::RetryTransfer() {
  // Ports that went stay gone: the synthesizer, back, is a connection anew.
  if (link_->UIIsAborted() || !link_->PortsPresent()) return false;
  return AskWithoutProgress(RetryText().c_str(), 1, 3) == 1;
}

bool CRemoteSynthImpl::Connect(bool standalone, bool recall) {
  // A connection asked for takes over from waiting for stored ports, and
  // asks its own questions.
  awaitingPorts_ = false;
  unasked_ = Unasked::kNone;
  askAgain_ = false;
  cut_ = false;
  ReleaseHeldPorts();
  ForgetImageWhenAway();
  return Attempt("CRemoteSynthImpl::Connect",
                 [&] { return ConnectSteps(standalone, recall) != 0; });
}

bool CRemoteSynthImpl::Attempt(const char* where, const std::function<bool()>& steps) {
  const Connecting connecting(connecting_);
  try {
    return steps();
  } catch (...) {
    os::ReportCaughtException(where);
    HfcDebugStr("Exception at RemoteSynth::Connection()");
    connected_ = false;
    nowInitializing_ = false;
    PostConnectionState();
    return false;
  }
}

void CRemoteSynthImpl::AbortConnection() {
  aborted_ = true;
  // Ends the model's pause under way (Pause).
  pace_->Set();
  if (auto* link = dynamic_cast<CRemoteMIDIImpl*>(link_.get())) link->Abort();
}

bool CRemoteSynthImpl::IsExchanging() { return connected_ && (connecting_ || link_->UIIsActive()); }

namespace {

// The link's progress window, up for a whole connection when this made it
// appear, and taken down on every way out.
class ProgressShown {
 public:
  explicit ProgressShown(IRemoteMIDI& link) : link_(link), on_(link.UIActivate()) {}
  ~ProgressShown() {
    if (on_) link_.UIDeactivate();
  }
  ProgressShown(const ProgressShown&) = delete;
  ProgressShown& operator=(const ProgressShown&) = delete;

 private:
  IRemoteMIDI& link_;
  bool on_;
};

constexpr unsigned kConnectionTimerMs = 2000;

}  // namespace

int CRemoteSynthImpl::ConnectSteps(bool standalone, bool recall) {
  if (connected_) {
    PostConnectionState();
    return 1;
  }
  connected_ = false;
  SetParentWindow(parentWindow_);
  // The progress window opens under the name of the program it runs in:
  // the link's connection below learns that only once the window is up.
  if (auto* link = dynamic_cast<CRemoteMIDIImpl*>(link_.get())) link->SetStandalone(standalone);
  const ProgressShown progress(*link_);
  connectionChecked_ = true;
  standalone_ = standalone;
  recall_ = recall;
  // Edits a host's chunk brought over the initial image stay in it (also
  // one restored while the ports are searched).
  if (!autoLoaded_ && !recallPending_ && !hostEditsOverInitial_) {
    InitAllChunk(image_);
    heldWholeState_ = false;
  }
  if (!OpenPorts(standalone)) {
    FailConnection();
    return 0;
  }
  if (!autoLoaded_ && !recallPending_ && hostEditsOverInitial_ && !OfferEditsOverInitial(recall)) {
    // Nobody could be asked: the synthesizer is taken for away, the edits
    // stay in the image as edits made while it was away (the image noted
    // is the initial one), and its connection asks about them again; its
    // ports stay open for MIDI meanwhile.
    HoldForMidi();
    FailConnection();
    return 0;
  }
  CompleteConnection(standalone, recall);
  return aborted_ ? EndAborted() : 1;
}

int CRemoteSynthImpl::EndAborted() {
  // Its owner is closing: whatever the steps reached, the connection did
  // not end as connected, and nothing is handed to it now. The link stays
  // open for the close, which gives Local Control back.
  connected_ = false;
  PostConnectionState();
  return 0;
}

bool CRemoteSynthImpl::OfferEditsOverInitial(bool recall) {
  std::vector<std::uint8_t> initial(CHUNK_REMOTESYNTH::kSize);
  InitAllChunk(CHUNK_REMOTESYNTH(initial.data()));
  awayEdits_ = CImageEdits(initial, imageBytes_.data());
  hostEditsOverInitial_ = false;
  const Answer keep = recall ? KeepAwayEdits() : Answer::kCancel;
  keepAwayEdits_ = keep == Answer::kOk;
  return keep != Answer::kUnasked;
}

CRemoteSynthImpl::Answer CRemoteSynthImpl::AnswerOf(long button) {
  if (button == kHfcMessageBoxNotShown) return Answer::kUnasked;
  return button == 1 ? Answer::kOk : Answer::kCancel;
}

bool CRemoteSynthImpl::OpenPorts(bool standalone) {
  const std::string inName = SetupGetS(kSetupMIDIInName);
  const std::string outName = SetupGetS(kSetupMIDIOutName);
  bool scan = inName.empty();
  if (!scan) {
    if (link_->Connect(this, standalone, inName, outName)) return true;
    const Answer answer = AnswerOf(AskWithoutProgress(kNotFound, 1, 5));
    if (answer == Answer::kUnasked) unasked_ = Unasked::kRescan;
    scan = answer == Answer::kOk;
  }
  return scan && link_->Connect(this, standalone);
}

void CRemoteSynthImpl::FailConnection() {
  connected_ = false;
  // (Ports held for MIDI report the synthesizer's own options.)
  if (!heldForMidi_) link_->Fake_FullOption();
  // The synthesizer may be switched on (or start afresh) later: its stored
  // ports are connected once they are there; with none stored, ports of its
  // kind that appear are tried as the scan tries them.
  awaitingPorts_ = true;
  scanTried_ = TargetPorts();
  scanTriedAtMs_ = HfcGetSystemTimeMs();
  NoteImageWhenAway();
  dispatch_->SetTimerPeriod(connectionTimer_, kConnectionTimerMs);
  PostConnectionState();
  TellConnectFailure();
}

void CRemoteSynthImpl::TellConnectFailure() {
  auto* link = dynamic_cast<CRemoteMIDIImpl*>(link_.get());
  const int failure = link ? link->LastConnectFailure() : 0;
  // No port of the synthesizer's kind answered nothing: it is not there,
  // and the question about stored ports said so if there were any.
  if (failure == 0 || failure == kRemoteAborted || aborted_) return;
  const std::string text = std::string(kFoundButFailed) + "\n" + RemoteStatusReason(failure);
  AskWithoutProgress(text.c_str(), 0, 4);
}

std::vector<std::string> CRemoteSynthImpl::TargetPorts() {
  std::vector<MIDIDevKey> ins, outs;
  MIDIInCreate()->AppendEnumDevices(&ins);
  MIDIOutCreate()->AppendEnumDevices(&outs);
  std::vector<std::string> names;
  for (const auto* keys : {&ins, &outs})
    for (const MIDIDevKey& k : *keys)
      if (k.type == kDevTypeTarget) names.push_back(k.name);
  std::sort(names.begin(), names.end());
  return names;
}

void CRemoteSynthImpl::CompleteConnection(bool standalone, bool recall) {
  Set_NowInitializing(true);
  connected_ = true;
  SetMIDIOUTtoDAW(SetupGetI(kSetupPlugInMIDIOut) != 0);
  SetPrgChgToGUI(SetupGetI(kSetupPrgChgToGUI) != 0);
  StorePortNames();
  SyncHardwareState();
  Set_NowInitializing(false);
  // The owner's close cut the steps short: Local Control stays as the
  // synthesizer has it, and nothing is received or recalled.
  if (aborted_) return;
  const bool switchedOff = SetUpLocalControl(standalone);
  // Inside a plug-in host the recall may have brought Local Control on
  // again with the global block: off once more.
  if (recall && RecallAll() && switchedOff) SwitchLocalControl(LocalControlRestore::kOn);
  dispatch_->SetTimerPeriod(connectionTimer_, kConnectionTimerMs);
  WatchConnections(true);
  PostConnectionState();
  OnAsyncTimer(connectionTimer_);
}

void CRemoteSynthImpl::StorePortNames() {
  MIDIDevKey inKey, outKey;
  link_->GetConnectionState(&outKey, &inKey, nullptr, nullptr);
  // The link's connect by names matches these names of the ports.
  if (inKey.name != SetupGetS(kSetupMIDIInName)) {
    SetupPutS(kSetupMIDIInName, inKey.name);
    SetupPersistSave(kSetupMIDIInName);
  }
  if (outKey.name != SetupGetS(kSetupMIDIOutName)) {
    SetupPutS(kSetupMIDIOutName, outKey.name);
    SetupPersistSave(kSetupMIDIOutName);
  }
}

void CRemoteSynthImpl::SyncHardwareState() {
  const Exclusive run(*this);
  recallProgBank_ = -1;
  SetDumpProgramChangeProtect(true);
  const int mode = image_.GetMode();
  const int progBank = image_.GetCurProg().GetBank(), progNumber = image_.GetCurProg().GetNumber();
  const int combiBank = image_.GetCurCombi().GetBank(),
            combiNumber = image_.GetCurCombi().GetNumber();
  const bool programMode = mode == eMode_ProgPlay || mode == eMode_ProgEdit;
  // Once the owner has begun to close, the pause under way ends and no
  // further step reaches the synthesizer: nobody waits for what they
  // select any more, and the close must not wait for their pauses.
  const bool stepped = [&] {
    if (aborted_) return false;
    link_->SendGlobalDumpReq();
    if (!PauseUnlessClosing(100)) return false;
    link_->SendProgramChange(static_cast<eBankID>(progBank), progNumber);
    if (!PauseUnlessClosing(500)) return false;
    // The mode the hardware ends in is followed once, below: an answer
    // handed to this thread to be followed whenever it comes up could put
    // the image back into the performance mode passed on the way, or take
    // the program edit context to the timbre's program after the noted
    // program is chosen.
    SendPassingModeChange(eMode_Combi);
    if (!PauseUnlessClosing(200)) return false;
    link_->SendProgramChange(static_cast<eBankID>(combiBank), combiNumber);
    if (!PauseUnlessClosing(100)) return false;
    // The hardware enters program mode on the program of its current
    // timbre: the timbre the editor entered it from, not the first one it
    // starts with.
    if (programMode) link_->SendParamChange(eMode_Combi, kCurrentTimbreId, GetActiveTrack());
    if (aborted_) return false;
    SendPassingModeChange(static_cast<eMode>(mode));
    return PauseUnlessClosing(200);
  }();
  if (stepped) {
    OnRcvModeChange(link_.get(), link_->GetMode());
    // A program chosen in program mode is chosen again the way the editor
    // chose it; it may not be the timbre's.
    if (programMode && soundMode_ == 2) SelectSound(progBank, progNumber, CSelectionSequence::Asker::kOwner);
  }
  SetDumpProgramChangeProtect(false);
  // The image's sounds are the synthesizer's now, the host's change it
  // followed while nothing was connected among them; unless the owner's
  // closing cut the steps short.
  if (!aborted_) hostOwed_ = OwedSound{};
}

bool CRemoteSynthImpl::SetUpLocalControl(bool standalone) {
  const bool localOn = (image_.data()[kLocalControlByte] & 1) != 0;
  const bool autoLocal = SetupGetI(kSetupAutoLocalCtrl) != 0;
  if (!standalone && localOn && autoLocal) {
    SwitchLocalControl(LocalControlRestore::kOn);
    return true;
  }
  if (standalone && !localOn) SwitchLocalControl(LocalControlRestore::kOff);
  return false;
}

bool CRemoteSynthImpl::RecallAll() {
  if (!recallPending_) return ReceiveAllForConnection();
  const int r = HandleSendAll_withSoftwareSetup(image_, "Transmitting...", false);
  if (recallProgBank_ != -1) {
    image_.GetCurProg().data()[0] = static_cast<std::uint8_t>(recallProgBank_);
    recallProgBank_ = -1;
  }
  // A recall that did not reach the hardware stays pending for the next
  // connection, and the user hears of it.
  if (r < 0) {
    ReportFailure("Transmitting...", r);
    return false;
  }
  SetRecallPending(false);
  return true;
}

bool CRemoteSynthImpl::ReceiveAllForConnection() {
  int step = 0;
  int r;
  while ((r = HandleReceiveAll("Synchronizing...", &step, true)) < 0 && RetryTransfer()) {
  }
  if (r < 0) {
    // Whatever was answered, a memory received only in part does not take
    // the place of the edits.
    PutBackAwayEdits(false);
    return false;
  }
  if (keepAwayEdits_ && !PutBackAwayEdits(true)) return false;
  if (pendingHostData_.empty() || !LoadPendingHostData()) return true;
  int s;
  while ((s = HandleSendAll(image_, "Restoring song data...", false, false)) < 0 &&
         RetryTransfer()) {
  }
  OnApplyAll();
  if (s < 0) return false;
  pendingHostData_.clear();
  return true;
}

CRemoteSynthImpl::Answer CRemoteSynthImpl::KeepAwayEdits() {
  if (awayEdits_.Empty()) return Answer::kCancel;
  const Answer keep = AnswerOf(AskWithoutProgress(EditedWhileAwayText(AwayEditsWrite()).c_str(), 1, 5));
  if (keep == Answer::kUnasked) {
    unasked_ = Unasked::kAwayEdits;
    return keep;
  }
  // The connection goes on whatever the answer, under its window; not
  // one the owner's closing ended.
  if (!link_->UIIsActive() && !aborted_) link_->UIActivate();
  return keep;
}

bool CRemoteSynthImpl::AwayEditsWrite() const {
  const auto& records = awayEdits_.Records();
  return std::any_of(records.begin(), records.end(), [&](const CImageEdits::Record& r) {
    return awayWrites_.Asked(r.kind, r.bank, r.number);
  });
}

bool CRemoteSynthImpl::PutBackAwayEdits(bool send) {
  if (awayEdits_.Empty()) return true;
  awayEdits_.PutBack(imageBytes_.data());
  OnApplyAll();
  if (!send) return true;
  int r;
  while ((r = SendAwayEdits(awayEdits_)) < 0 && RetryTransfer()) {
  }
  return r >= 0;
}

int CRemoteSynthImpl::SendAwayEdits(const CImageEdits& edits) {
  const Exclusive run(*this);
  using Kind = CImageEdits::Kind;
  const bool opened = link_->UIActivate();
  AwaySending sending;
  int r = 0;
  for (const CImageEdits::Record& edit : edits.Records()) {
    if (edit.kind == Kind::kCurrentCombination || edit.kind == Kind::kCurrentProgram) continue;
    link_->UIConfigure("Transmitting...", 1000, 1000, 0);
    r = edit.kind == Kind::kGlobal ? SendAwayGlobal(edit) : SendAwayStored(edit, sending);
    if (r < 0) break;
  }
  for (const bool combi : {true, false})
    if (r >= 0) r = SendAwayEditBuffer(combi, sending, edits);
  if (opened) link_->UIDeactivate();
  return r;
}

int CRemoteSynthImpl::SendAwayGlobal(const CImageEdits::Record& edit) {
  const std::uint8_t* data = imageBytes_.data() + edit.at;
  std::vector<std::uint8_t> global(data, data + edit.size);
  if (const MODEANDSTATE* mas = link_->GetModeAndState()) global[kHardwareOwnByte] = mas->bytes[3];
  link_->UIProgress(50, 50, "GLOBAL");
  return link_->SendGlobalDump(global.data(), static_cast<unsigned>(edit.size));
}

int CRemoteSynthImpl::SendAwayStored(const CImageEdits::Record& edit, AwaySending& sending) {
  if (awayWrites_.WholeBank(edit.kind, edit.bank)) return SendAwayBank(edit, sending);
  const bool combi = edit.kind == CImageEdits::Kind::kCombination;
  const std::uint8_t* data = imageBytes_.data() + edit.at;
  const auto size = static_cast<unsigned>(edit.size);
  const bool write = awayWrites_.Asked(edit.kind, edit.bank, edit.number);
  link_->UIProgress(100, 100, combi ? "Performance" : kProgBankLabels[edit.bank & 3]);
  if (write) {
    // A write stores what the edit buffer holds: the sound goes there first.
    const int r = combi ? link_->SendCurCombiDump(data, size) : link_->SendCurProgDump(data, size);
    if (r < 0) return r;
    sending.current[combi ? 0 : 1] = data;
  }
  return combi ? link_->SendCombiDump(0, edit.number, data, size, write)
               : link_->SendProgDump(edit.bank, edit.number, data, size, write);
}

int CRemoteSynthImpl::SendAwayBank(const CImageEdits::Record& edit, AwaySending& sending) {
  const bool combi = edit.kind == CImageEdits::Kind::kCombination;
  bool& sent = sending.bankSent[combi ? L::kProgBankCount : static_cast<std::size_t>(edit.bank)];
  if (sent) return 0;
  sent = true;
  if (combi) {
    link_->UIProgress(200, 200, "Performance");
    return link_->SendCombiDump(-1, -1, imageBytes_.data() + L::kCombis, L::kCombisSize, true);
  }
  link_->UIProgress(200, 200, kProgBankLabels[edit.bank & 3]);
  return link_->SendProgDump(edit.bank, -1, imageBytes_.data() + L::kProgBanks + edit.bank * L::kProgBankSize,
                             L::kProgBankSize, true);
}

int CRemoteSynthImpl::SendAwayEditBuffer(bool combi, const AwaySending& sending, const CImageEdits& edits) {
  const CImageEdits::Kind kind =
      combi ? CImageEdits::Kind::kCurrentCombination : CImageEdits::Kind::kCurrentProgram;
  const std::uint8_t* buffer =
      imageBytes_.data() + (combi ? L::kCombiEditBuffer : L::kProgEditBuffer);
  const std::size_t size = combi ? kCombiSize : kProgSize;
  // An edited buffer, and one a write went through, end holding the editor's.
  const std::uint8_t* there = sending.current[combi ? 0 : 1];
  if (there ? std::memcmp(there, buffer, size) == 0 : !edits.Holds(kind)) return 0;
  link_->UIConfigure("Transmitting...", 1000, 1000, 0);
  link_->UIProgress(100, 100, combi ? "CURRENT PERFORMANCE" : "CURRENT PROGRAM");
  const auto bytes = static_cast<unsigned>(size);
  return combi ? link_->SendCurCombiDump(buffer, bytes) : link_->SendCurProgDump(buffer, bytes);
}

void CRemoteSynthImpl::NoteImageWhenAway() {
  imageWhenAway_ = imageBytes_;
  if (!heldWholeState_) InitAllChunk(CHUNK_REMOTESYNTH(imageWhenAway_.data()));
  // The synthesizer holds what it held where it did not take a sound: the
  // earliest load's bytes go in last.
  for (auto it = notTaken_.rbegin(); it != notTaken_.rend(); ++it) it->PutBack(imageWhenAway_.data());
  notTaken_.clear();
  awayWrites_.Clear();
}

void CRemoteSynthImpl::ForgetImageWhenAway() {
  imageWhenAway_.clear();
  imageWhenAway_.shrink_to_fit();
  awayEdits_ = CImageEdits();
  keepAwayEdits_ = false;
  awayWrites_.Clear();
  notTaken_.clear();
}

void CRemoteSynthImpl::SwitchLocalControl(LocalControlRestore restore) {
  std::lock_guard<os::Lock> g(localLock_);
  // The owner's close gave the synthesizer its Local Control back: a
  // connection's step that comes after it (its end may come later than
  // the close) takes it no more.
  if (localGivenBack_) return;
  // Noted before it goes: a close that comes at once gives it back.
  localControlRestore_ = restore;
  SendLocalControl(restore == LocalControlRestore::kOff);
}

CRemoteSynthImpl::LocalControlGiven CRemoteSynthImpl::GiveBackLocalControl() {
  std::lock_guard<os::Lock> g(localLock_);
  localGivenBack_ = true;
  const LocalControlRestore owed = std::exchange(localControlRestore_, LocalControlRestore::kNothing);
  if (owed == LocalControlRestore::kNothing) return LocalControlGiven::kUntouched;
  // Queued to go at once: the output sends what is due before it closes.
  return SendLocalControl(owed == LocalControlRestore::kOn) == 0 ? LocalControlGiven::kGivenBack
                                                                 : LocalControlGiven::kNotSent;
}

void CRemoteSynthImpl::ReportFailure(const char* title, int status) {
  AskWithoutProgress(RemoteFailureText(title, status).c_str(), 0, 4);
}

void CRemoteSynthImpl::Disconnect() {
  // A selection under way goes out whole before the link closes (at most
  // one pause), and none is queued after.
  const Exclusive run(*this);
  TellHostSoundOwed();
  awaitingPorts_ = false;
  unasked_ = Unasked::kNone;
  askAgain_ = false;
  heldForMidi_ = false;
  cut_ = false;
  WatchConnections(false);
  ForgetImageWhenAway();
  {
    std::lock_guard<os::Lock> g(localLock_);
    const LocalControlRestore owed = std::exchange(localControlRestore_, LocalControlRestore::kNothing);
    if (owed != LocalControlRestore::kNothing) SendLocalControl(owed == LocalControlRestore::kOn);
  }
  link_->Disconnect();
  connected_ = false;
  connectionChecked_ = false;
  standalone_ = false;
  virtualMode_ = static_cast<std::uint8_t>(image_.GetMode());
  // The sound mode names a kind of sound (0 combination, 2 program), which the
  // commands and the current-sound logic rely on; a mode without a sound of
  // its own (global) keeps the kind last edited.
  const int mode = image_.GetMode();
  if (mode <= 3) soundMode_ = mode < 2 ? 0 : 2;
  extCtl_ = SExtCtlState{};
  PostConnectionState();
}

// ------------------------------------------------------------ lost and found

void CRemoteSynthImpl::WatchLink() {
  // Never under a session or a connection in progress: the link cannot be
  // closed under a running exchange.
  os::MainLoop* loop = os::MainLoop::Current();
  if (connecting_ || link_->UIIsActive()) return;
  if (loop && loop->ModalDepth() > 0) {
    // A modal window is open (a question, a file dialog): one window at a
    // time for what closes the link, asks or exchanges, but a connection
    // removed is told over it at once, as the person expects, and the
    // host's MIDI follows the ways as they are made again.
    if (connected_) {
      if (link_->PortsPresent()) {
        const std::vector<std::string> cut = link_->CutPorts();
        if (!cut.empty()) CutLink(cut);
      }
      return;
    }
    if (!cut_) return;
    // The words of a cut connection, alone on the screen, no longer hold
    // once the connection is made again: they end, so that the
    // synthesizer is taken up at once (CutLink) and the person told,
    // instead of the host's MIDI going unsent until they click OK.
    if (cutWordsDepth_ >= 0 && loop->ModalDepth() == cutWordsDepth_ + 1 && link_->PortsPresent() &&
        link_->CutPorts().empty())
      loop->EndModalsFrom(cutWordsDepth_);
    else
      CutLinkWatch(true);
    return;
  }
  if (connected_) {
    if (!link_->PortsPresent()) {
      LoseLink();
    } else {
      const std::vector<std::string> cut = link_->CutPorts();
      if (!cut.empty()) CutLink(cut);
    }
    return;
  }
  if (cut_) {
    CutLinkWatch();
    return;
  }
  // Ports held for MIDI that went are closed, and awaited again.
  if (heldForMidi_ && !link_->PortsPresent()) ReleaseHeldPorts();
  if (askAgain_)
    AskAgain();
  else if (awaitingPorts_ && !heldForMidi_)
    Reattach();
}

void CRemoteSynthImpl::WatchConnections(bool on) {
  if (!on) {
    // Waits for a call in progress, which only posts.
    connectionWatch_.reset();
    return;
  }
  if (!connectionWatch_)
    connectionWatch_ = os::midi::System::Current().WatchConnections([this] { Post(kNoticeLinkConnections, 0); });
}

unsigned CRemoteSynthImpl::CutWaysOf(const std::vector<std::string>& ports) {
  MIDIDevKey out, in;
  link_->GetConnectionState(&out, &in, nullptr, nullptr);
  unsigned ways = 0;
  for (const std::string& p : ports) {
    if (p == out.name) ways |= kCutOut;
    if (p == in.name) ways |= kCutIn;
  }
  return ways;
}

void CRemoteSynthImpl::SetCutWays(unsigned ways) {
  cutWays_ = ways;
  cutWaysSeen_ |= ways;
  if (auto* link = dynamic_cast<CRemoteMIDIImpl*>(link_.get())) link->SetOutputCut((ways & kCutOut) != 0);
}

void CRemoteSynthImpl::CutLink(const std::vector<std::string>& ports) {
  // As when the synthesizer goes away, but the link stays open: its ports
  // are the connection's ends, which whoever removed it connects again.
  // What the way that stayed carries goes on.
  cut_ = true;
  connected_ = false;
  cutWaysSeen_ = 0;
  SetCutWays(CutWaysOf(ports));
  NoteImageWhenAway();
  PostConnectionState();
  const unsigned ways = cutWays_;
  const std::string text = ConnectionRemovedText(ports, (ways & kCutOut) != 0, (ways & kCutIn) != 0);
  std::string names;
  for (const std::string& p : ports) names += (names.empty() ? "" : ", ") + p;
  std::fprintf(stderr, "vesk: the MIDI connection to the synthesizer was removed at %s; its ports are still there\n",
               names.c_str());
  os::MainLoop* loop = os::MainLoop::Current();
  cutWordsDepth_ = loop ? loop->ModalDepth() : -1;
  AskWithoutProgress(text.c_str(), 0, 3);
  cutWordsDepth_ = -1;
  // What changed while the words showed (they may have ended for it) is
  // taken up now; over a window that was open before them, once it closes.
  if (cut_) CutLinkWatch(loop && loop->ModalDepth() > 0);
}

void CRemoteSynthImpl::CutLinkWatch(bool underModal) {
  if (!link_->PortsPresent()) {
    if (underModal) return;
    // Its ports went too: away, as any synthesizer that goes.
    cut_ = false;
    SetCutWays(0);
    link_->Disconnect();
    awaitingPorts_ = true;
    PostConnectionState();
    return;
  }
  const std::vector<std::string> cut = link_->CutPorts();
  if (!cut.empty()) {
    // One way made again, the other still removed: what the first carries
    // goes on.
    const unsigned ways = CutWaysOf(cut);
    if (ways != cutWays_) SetCutWays(ways);
    return;
  }
  // Made again: the host's MIDI goes on at once; the rest waits for no
  // window of someone else's.
  SetCutWays(0);
  if (underModal) return;
  const unsigned ways = std::exchange(cutWaysSeen_, 0);
  cut_ = false;
  TakeUpCut(ways);
}

void CRemoteSynthImpl::TakeUpCut(unsigned ways) {
  connected_ = true;
  awaitingPorts_ = false;
  PostConnectionState();
  std::fprintf(stderr, "vesk: the MIDI connection to the synthesizer was made again\n");
  Attempt("CRemoteSynthImpl::TakeUpCut", [&] {
    // Where nothing reached it, the edits made meanwhile reached nobody:
    // asked about as edits made while it was away are (with no recall
    // they are sent as a connection's own).
    Answer keep = Answer::kCancel;
    if (ways & kCutOut) {
      awayEdits_ = CImageEdits(imageWhenAway_, imageBytes_.data());
      if (!awayEdits_.Empty()) keep = recall_ && !recallPending_ ? KeepAwayEdits() : Answer::kOk;
      if (link_->UIIsActive()) link_->UIDeactivate();
    }
    if (aborted_) return false;
    if (ways & kCutOut) {
      // The host's program change followed while nothing reached the
      // synthesizer: selected now, a selection's time.
      if (hostOwed_.owed) {
        const OwedSound owed = std::exchange(hostOwed_, OwedSound{});
        if (owed.soundMode == soundMode_) SelectSound(owed.bank, owed.number, CSelectionSequence::Asker::kOwner);
      }
    }
    const bool given = keep == Answer::kCancel && !awayEdits_.Empty();
    if (given) {
      // Given up: the image holds again what the synthesizer held where
      // the edits went nowhere.
      for (const CImageEdits::Record& r : awayEdits_.Records())
        std::copy(imageWhenAway_.begin() + static_cast<long>(r.at),
                  imageWhenAway_.begin() + static_cast<long>(r.at + r.size), imageBytes_.begin() + static_cast<long>(r.at));
      OnApplyAll();
    }
    if (keep == Answer::kUnasked)
      std::fprintf(stderr,
                   "vesk: the edits made while the connection to the synthesizer was removed were not sent: "
                   "nobody could be asked about them; they stay in the editor\n");
    // What its panel did went unheard where the way back was removed.
    if ((ways & kCutIn) || given) AskWhatMayHaveChanged();
    if (keep == Answer::kOk) PutBackAwayEdits(true);
    return true;
  });
  ForgetImageWhenAway();
  if (aborted_) return;
  AskWithoutProgress(kConnectionMadeAgain, 0, 2);
}

bool CRemoteSynthImpl::AskWhatMayHaveChanged() {
  // Its mode first: the edit buffer asked for is its mode's. Program play
  // and program edit are one kind of sound (the synthesizer reports
  // program edit for both), the two performance modes another.
  auto kind = [](int mode) { return mode <= 1 ? 0 : mode <= 3 ? 2 : mode; };
  bool all = true;
  if (link_->SendModeAndStateReq() >= 0) {
    const int mode = link_->GetMode();
    if (kind(mode) != kind(image_.GetMode())) OnRcvModeChange(link_.get(), static_cast<eMode>(mode));
  } else {
    all = false;
  }
  all = link_->SendGlobalDumpReq() >= 0 && all;
  const int sm = soundMode_;
  if (sm == 0) all = link_->SendCurCombiDumpReq(true) >= 0 && all;
  if (sm == 2) all = link_->SendCurProgDumpReq(true) >= 0 && all;
  if (!all)
    std::fprintf(stderr,
                 "vesk: the synthesizer did not tell all of what may have changed while its connection was "
                 "removed (its mode, global settings or edit buffer): Receive All brings the editor in step\n");
  return all;
}

bool CRemoteSynthImpl::HoldForMidi() {
  heldForMidi_ = true;
  awaitingPorts_ = true;
  return false;
}

void CRemoteSynthImpl::ReleaseHeldPorts() {
  if (!heldForMidi_) return;
  heldForMidi_ = false;
  link_->Disconnect();
}

void CRemoteSynthImpl::AskAgain() {
  askAgain_ = false;
  const Unasked question = unasked_;
  unasked_ = Unasked::kNone;
  if (question == Unasked::kAwayEdits) {
    // The ports of its kind seen at the last try count as new.
    scanTried_.clear();
    Reattach();
    return;
  }
  if (question != Unasked::kRescan) return;
  const Answer scan = AnswerOf(AskWithoutProgress(kNotFound, 1, 5));
  if (scan == Answer::kUnasked) unasked_ = Unasked::kRescan;
  if (scan == Answer::kOk) TakeUp([&] { return link_->Connect(this, standalone_); });
}

void CRemoteSynthImpl::LoseLink() {
  link_->Disconnect();
  connected_ = false;
  awaitingPorts_ = true;
  NoteImageWhenAway();
  PostConnectionState();
}

bool CRemoteSynthImpl::Reattach() {
  const std::string inName = SetupGetS(kSetupMIDIInName);
  const std::string outName = SetupGetS(kSetupMIDIOutName);
  if (inName.empty() || outName.empty()) return ReattachByScan();
  // Only once both ports are there: a connect that cannot succeed would show
  // its progress window every time the timer looks.
  std::vector<MIDIDevKey> ins, outs;
  MIDIInCreate()->AppendEnumDevices(&ins);
  MIDIOutCreate()->AppendEnumDevices(&outs);
  auto named = [](const std::vector<MIDIDevKey>& keys, const std::string& name) {
    return std::any_of(keys.begin(), keys.end(), [&](const MIDIDevKey& k) { return k.name == name; });
  };
  if (!named(ins, inName) || !named(outs, outName)) return false;
  return TakeUp([&] { return link_->Connect(this, standalone_, inName, outName); });
}

bool CRemoteSynthImpl::ReattachByScan() {
  // Ports of the synthesizer's kind that are new since the last try (it
  // started, or started afresh); ports that stay are tried again now and
  // then: they may belong to an instrument that did not answer in time.
  constexpr uint32_t kRetryMs = 10000;
  std::vector<std::string> ports = TargetPorts();
  if (ports.empty()) return false;
  if (ports == scanTried_ && HfcGetSystemTimeMs() - scanTriedAtMs_ < kRetryMs) return false;
  scanTried_ = std::move(ports);
  scanTriedAtMs_ = HfcGetSystemTimeMs();
  return TakeUp([&] { return link_->Connect(this, standalone_); });
}

bool CRemoteSynthImpl::TakeUp(const std::function<bool()>& connect) {
  // The synthesizer may have started afresh: taken up as a connection is,
  // so that it plays what the editor shows and the editor shows what it
  // holds.
  return Attempt("CRemoteSynthImpl::Reattach", [&] {
    const ProgressShown progress(*link_);
    // Ports held for MIDI while the question waited are this connection's.
    const bool held = std::exchange(heldForMidi_, false);
    if (!(held && link_->PortsPresent()) && !connect()) return false;
    // Found before the connection's steps, which load the edit buffers anew;
    // asked about before they show the pages anything else. Only receiving
    // everything would overwrite them: a pending recall sends them.
    awayEdits_ = CImageEdits(imageWhenAway_, imageBytes_.data());
    // Asked already, and not shown: the question waits for the editor's
    // window, and the ports are open for MIDI meanwhile.
    if (unasked_ == Unasked::kAwayEdits) return HoldForMidi();
    const Answer keep = recall_ && !recallPending_ ? KeepAwayEdits() : Answer::kCancel;
    keepAwayEdits_ = keep == Answer::kOk;
    // The owner closing ended the question: its paced steps would hold the
    // closing for a second and send what nobody waits for.
    if (aborted_) {
      link_->Disconnect();
      awaitingPorts_ = true;
      return false;
    }
    // Nobody could be asked: the answer decides what the steps send and
    // keep. The synthesizer stays away, and the edits in the image; the
    // host's MIDI reaches it meanwhile.
    if (keep == Answer::kUnasked) return HoldForMidi();
    // The question may stay open while the synthesizer goes, or goes and
    // comes back: the ports opened before it are dead then, and the answer
    // is for the synthesizer there now, if one answers.
    if (!link_->PortsPresent()) {
      link_->Disconnect();
      if (!connect()) return StayAway();
    }
    const std::vector<std::uint8_t> shown = imageBytes_;
    CompleteConnection(standalone_, recall_);
    if (aborted_) return EndAborted() != 0;
    // Gone again before the steps ended: what they received of it and
    // brought into the image is not what the next one holds. The image
    // goes back to what the editor showed, edits and all, which the next
    // connection asks about again.
    if (!link_->PortsPresent()) {
      std::copy(shown.begin(), shown.end(), imageBytes_.begin());
      OnApplyAll();
      return StayAway();
    }
    // (Only now: a connection an exception ended is tried again.)
    awaitingPorts_ = false;
    unasked_ = Unasked::kNone;
    askAgain_ = false;
    ForgetImageWhenAway();
    return true;
  });
}

bool CRemoteSynthImpl::StayAway() {
  link_->Disconnect();
  connected_ = false;
  awaitingPorts_ = true;
  PostConnectionState();
  return false;
}

// ------------------------------------------------------------ received


int CRemoteSynthImpl::OnRcvShortMsg(IRemoteMIDI*, long long time, const void* data, unsigned len,
                                    eChgSource source) {
  // (A connection cut only on the way into the synthesizer still brings
  // what it sends.)
  if (!connected_ && !(cut_ && (cutWays_ & kCutIn) == 0)) return kRefused;
  if (protect_ >= 1) return 0;
  const auto* d = static_cast<const std::uint8_t*>(data);
  if (!d || len == 0) return 0;
  if ((d[0] & 0xF0) == 0xB0 && len >= 3) RTCControlChange(d, source);
  if (IRTMIDISink* s = rtSink_) s->OnRTMIDIIn(time, data, len);
  if (len == 2 || len == 3) {
    std::uint32_t word = d[0] | (d[1] << 8) | (len == 3 ? d[2] << 16 : 0);
    word |= len << 24;
    Post(kNoticeMIDIIn, static_cast<long>(word));
  }
  return 0;
}

int CRemoteSynthImpl::OnRcvProgramChange(IRemoteMIDI*, eBankID bank, unsigned number) {
  if (HandOver(kNoticeRcvProgramChange, ((bank & 0xFF) << 8) | (number & 0xFF))) return 0;
  if (auditionKind_ != 0) {
    Post(kNoticeRcvDuringAudition, 0x10000 + ((bank & 0xFF) << 8) + (number & 0xFF));
    return 0;
  }
  if (protect_ > 0) return 0;
  const int sm = soundMode_;
  if (sm == 0 && (bank != 0 || number > 19)) return kRefused;
  if (sm == 2 && (number > 127 || !IsEnableProgramChangeBank(eMode_ProgPlay, bank)))
    return kRefused;
  ApplyProgramChange(bank, static_cast<int>(number));
  return 0;
}

void CRemoteSynthImpl::ApplyProgramChange(int bank, int number) {
  const int sm = soundMode_;
  if (sm == 0) {
    CHUNK_COMBI stored = image_.GetCombi(number);
    if (bank != 0 || !stored) return;
    image_.GetCurCombi().Set(bank, number);
    image_.GetCombiEditBuffer().Assign(stored);
    SecInitSolo(kSecCombiPlay);
    SecReinit(kSecCombiPlay, nullptr);
  } else if (sm == 2) {
    CHUNK_PROG stored = GetProgramFromStorage(static_cast<eBankID>(bank), number);
    if (!stored || number > 127) return;
    image_.GetCurProg().Set(bank, number);
    image_.GetProgEditBuffer().Assign(stored);
    SecInitSolo(kSecProgPlay);
    SecReinit(kSecProgPlay, nullptr);
    SecReinit(kSecProgEdit, nullptr);
  }
  RTCResetStat();
  Post(kNoticeCurSound, ((bank & 0xFF) << 8) | (number & 0xFF));
  PublishSelectState();
}

int CRemoteSynthImpl::OnRcvCurProgDump(IRemoteMIDI*, const void* data, unsigned len) {
  if (HandOverDump(CHandedDumps::Kind::kCurProg, eBankID_A, 0, data, len)) return 0;
  if (auditionKind_ != 0 || protect_ > 0) return 0;
  if (!data || len < kProgSize) return kRefused;
  std::memcpy(image_.GetProgEditBuffer().data(), data, kProgSize);
  const ModeChange change{2, 2};
  SecReinit(kSecProgPlay, &change);
  SecReinit(kSecProgEdit, &change);
  RTCSetCategory(image_.GetProgEditBuffer().GetCommon().GetCategory());
  return 0;
}

int CRemoteSynthImpl::OnRcvProgDump(IRemoteMIDI*, eBankID bank, int number, const void* data,
                                    unsigned len) {
  if (HandOverDump(CHandedDumps::Kind::kProg, bank, number, data, len)) return 0;
  if (!data) return kRefused;
  if (bank < 0) {
    if (len < L::kProgBanksSize) return kRefused;
    std::memcpy(imageBytes_.data() + L::kProgBanks, data, L::kProgBanksSize);
    Post(kNoticeBankList, 0x2FFFF);
  } else if (bank > 3) {
    return kRefused;
  } else if (number < 0) {
    if (len < L::kProgBankSize) return kRefused;
    std::memcpy(imageBytes_.data() + L::kProgBanks + bank * L::kProgBankSize, data,
                L::kProgBankSize);
    Post(kNoticeBankList, 0x200FF + bank * 256);
  } else {
    CHUNK_PROG dst = image_.GetProg(bank, number);
    if (!dst || len < kProgSize) return kRefused;
    std::memcpy(dst.data(), data, kProgSize);
    Post(kNoticeBankList, 0x20000 + bank * 256 + number);
  }
  return 0;
}

int CRemoteSynthImpl::OnRcvCurCombiDump(IRemoteMIDI*, const void* data, unsigned len) {
  if (HandOverDump(CHandedDumps::Kind::kCurCombi, eBankID_A, 0, data, len)) return 0;
  if (auditionKind_ != 0 || protect_ > 0) return 0;
  if (!data || len < kCombiSize) return kRefused;
  std::memcpy(image_.GetCombiEditBuffer().data(), data, kCombiSize);
  SecInitSolo(kSecCombiPlay);
  SecReinit(kSecCombiPlay, nullptr);
  return 0;
}

int CRemoteSynthImpl::OnRcvCombiDump(IRemoteMIDI*, eBankID bank, int number, const void* data,
                                     unsigned len) {
  if (HandOverDump(CHandedDumps::Kind::kCombi, bank, number, data, len)) return 0;
  if (!data) return kRefused;
  if (bank < 0 || number < 0) {
    if (bank > 0 || len < L::kCombisSize) return kRefused;
    std::memcpy(imageBytes_.data() + L::kCombis, data, L::kCombisSize);
    Post(kNoticeBankList, bank < 0 ? 0xFFFF : bank * 256 + 0xFF);
    return 0;
  }
  CHUNK_COMBI dst = image_.GetCombi(number);
  if (bank != 0 || !dst || len < kCombiSize) return kRefused;
  std::memcpy(dst.data(), data, kCombiSize);
  Post(kNoticeBankList, bank * 256 + number);
  return 0;
}

int CRemoteSynthImpl::OnRcvGlobalDump(IRemoteMIDI*, const void* data, unsigned len) {
  if (HandOverDump(CHandedDumps::Kind::kGlobal, eBankID_A, 0, data, len)) return 0;
  if (!data || len < kGlobalSize) return kRefused;
  std::memcpy(imageBytes_.data() + L::kGlobal, data, kGlobalSize);
  SecReinit(kSecGlobal, nullptr);
  return 0;
}

bool CRemoteSynthImpl::HoldsDump(IRemoteMIDI*, DumpPlace place, eBankID bank, int number, const void* data,
                                 unsigned len) {
  os::MainLoop* loop = os::MainLoop::Current();
  if (!data || (loop && !loop->IsMainThread())) return false;
  // What was handed over before is the model's by now.
  if (!takingHandedDumps_) TakeHandedDumps();
  std::size_t at = 0, size = 0;
  switch (place) {
    case DumpPlace::kCurProg: at = L::kProgEditBuffer, size = kProgSize; break;
    case DumpPlace::kCurCombi: at = L::kCombiEditBuffer, size = kCombiSize; break;
    case DumpPlace::kGlobal: at = L::kGlobal, size = kGlobalSize; break;
    case DumpPlace::kProg:
      if (bank < 0) {
        at = L::kProgBanks, size = L::kProgBanksSize;
      } else if (bank <= 3 && number < 0) {
        at = L::kProgBanks + bank * L::kProgBankSize, size = L::kProgBankSize;
      } else if (bank <= 3 && number < static_cast<int>(L::kProgsPerBank)) {
        at = L::kProgBanks + bank * L::kProgBankSize + number * kProgSize, size = kProgSize;
      }
      break;
    case DumpPlace::kCombi:
      if (bank <= 0 && (bank < 0 || number < 0)) {
        at = L::kCombis, size = L::kCombisSize;
      } else if (bank == 0 && number < static_cast<int>(L::kCombiCount)) {
        at = L::kCombis + number * kCombiSize, size = kCombiSize;
      }
      break;
  }
  if (size == 0 || len != size || at + size > imageBytes_.size()) return false;
  return std::memcmp(imageBytes_.data() + at, data, size) == 0;
}

int CRemoteSynthImpl::OnRcvMasterVolumeChange(IRemoteMIDI*, unsigned volume) {
  if (HandOver(kNoticeRcvMasterVolume, static_cast<long>(volume))) return 0;
  masterVolume_ = std::min(volume, kMaxVolume);
  Post(kNoticeMasterVolume, static_cast<long>(masterVolume_.load()));
  RTCOnRcvMasterVolume(masterVolume_);
  return 0;
}

int CRemoteSynthImpl::OnRcvModeChange(IRemoteMIDI*, eMode m) {
  if (passingModeChange_) {
    // The answer to a passing mode change (SendPassingModeChange), which
    // waits for it: only the bank select the link remembers belongs to the
    // old mode.
    link_->OnModeChanged();
    return 0;
  }
  // As soon as it is known, on the thread that heard it: the synthesizer
  // is in a mode of its choosing, where a program change still queued
  // for another would land.
  TakeBackSelection();
  if (HandOver(kNoticeRcvModeChange, static_cast<long>(m))) return 0;
  return FollowModeChange(m);
}

int CRemoteSynthImpl::FollowModeChange(eMode m) {
  if (auditionKind_ != 0) {
    Post(kNoticeRcvDuringAudition, m & 0xFF);
    return 0;
  }
  // While the editor moves whole data sets it switches the instrument's mode
  // itself and puts it back at the end; the instrument's answers are not
  // the user's choice and must neither move the pages nor reload an edit
  // buffer. A connection bringing the instrument into step follows them.
  if (protect_ > 0 && !nowInitializing_) return 0;
  const int old = image_.GetMode();
  if (m != 0 && m != 1 && m != 3 && m != 6) return 0;
  image_.SetMode(m);
  const ModeChange change{static_cast<std::uint8_t>(old), static_cast<std::uint8_t>(m)};
  if (m == 0 || m == 1) {
    virtualMode_ = static_cast<std::uint8_t>(m);
    soundMode_ = 0;
    SecReinit(kSecCombiPlay, &change);
    // The follow-up request runs on the main thread, never on the thread
    // that delivers what the synthesizer sends.
    if (m == 0) Post(kNoticeArmCombiDump, 0);
  } else if (m == 3) {
    virtualMode_ = 3;
    soundMode_ = 2;
    const int t = GetActiveTrack();
    lastTimbre_ = t;
    const int p = TimbreProgram(t);
    if (p >= 0) {
      SetupProgEditBuffer(static_cast<eBankID>(p / 128), p % 128);
      image_.GetCurProg().Set(p / 128, p % 128);
    }
    ProgEditFollowTimbre(t, progResetStatus_ || p != lastTimbreProgram_);
    lastTimbreProgram_ = p;
    SetProgResetStatus(false);
    SecReinit(kSecProgEdit, &change);
    Post(kNoticeArmProgDump, 0);
  } else {
    SecReinit(kSecGlobal, &change);
  }
  Post(kNoticeMode, m);
  link_->OnModeChanged();
  PublishSelectState();
  return 0;
}

int CRemoteSynthImpl::OnRcvParamChange(IRemoteMIDI*, std::uint8_t section, int id, int value) {
  static_assert(sizeof(long) >= 8, "a parameter change is handed over in one long");
  if (HandOver(kNoticeRcvParamChange, (static_cast<long>(section) << 48) |
                                          (static_cast<long>(id & 0xFFFF) << 32) |
                                          static_cast<long>(static_cast<std::uint32_t>(value))))
    return 0;
  // The link names the section by the mode it belongs to.
  switch (section) {
    case eMode_Combi:
    case eMode_CombiNoDump:
      SecRcvParam(kSecCombiPlay, id, value);
      break;
    case eMode_ProgPlay:
      SecRcvParam(kSecProgPlay, id, value);
      break;
    case eMode_ProgEdit:
      SecRcvParam(kSecProgEdit, id, value);
      break;
    case eMode_Global:
      SecRcvParam(kSecGlobal, id, value);
      break;
    default:
      break;
  }
  return 0;
}

int CRemoteSynthImpl::OnRcvPlayStopContinue(IRemoteMIDI*, int, bool a, bool b) {
  if (a != b) Post(kNoticeSeqState, a ? 1 : 0);
  return 0;
}

}  // namespace Oskend
