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
#include "os/MainLoop.h"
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

IRemoteSynth* RemoteSynthCreate(AudioEffect* effect) { return new CRemoteSynthImpl(effect); }

namespace {

// The dispatcher of the model and its sections, counting the notices it is
// handed on the main thread: a section tells of its writes through it, so
// that the count says whether the image may have changed without comparing
// it.
class CountedDispatch final : public IAsyncDispatch {
 public:
  CountedDispatch(IAsyncDispatch* inner, std::function<void()> counted)
      : inner_(inner), counted_(std::move(counted)) {}
  bool CreateTimer(IAsyncDispatchHandler* handler, long* outId) override {
    return inner_->CreateTimer(handler, outId);
  }
  bool SetTimerPeriod(long id, long periodMs) override { return inner_->SetTimerPeriod(id, periodMs); }
  bool DestroyTimer(long id) override { return inner_->DestroyTimer(id); }
  void NotifyEvent(IAsyncDispatchHandler* handler, long a, long b, bool forceAsync) override {
    // (What another thread hands over changes the image only once the
    // main thread takes it, and tells of that there.)
    if (os::MainLoop* loop = os::MainLoop::Current(); loop && loop->IsMainThread()) counted_();
    inner_->NotifyEvent(handler, a, b, forceAsync);
  }
  void PurgeHandler(IAsyncDispatchHandler* handler) override { inner_->PurgeHandler(handler); }

 private:
  std::unique_ptr<IAsyncDispatch> inner_;
  std::function<void()> counted_;
};

}  // namespace

// ------------------------------------------------------------ construction

CRemoteSynthImpl::CRemoteSynthImpl(AudioEffect* effect)
    : effect_(effect),
      setup_(INITCHUNK_SETUP().begin(), INITCHUNK_SETUP().end()),
      imageBytes_(CHUNK_REMOTESYNTH::kSize),
      rom_(CHUNK_REMOTESYNTH::kSize),
      image_(imageBytes_.data()) {
  InitAllChunk(image_);
  ResetAuditionArea();
  pace_ = std::make_unique<XEvent>();
  pace_->Create();
  dispatch_ = std::make_unique<CountedDispatch>(AsyncDispatchCreate(), [this] { CountNotice(); });
  dispatch_->CreateTimer(this, &connectionTimer_);
  dispatch_->CreateTimer(this, &progDumpTimer_);
  dispatch_->CreateTimer(this, &combiDumpTimer_);
  link_.reset(RemoteMIDICreate());
  sequence_ = std::make_unique<CSelectionSequence>(*link_);
  virtualMode_ = static_cast<std::uint8_t>(image_.GetMode());
  soundMode_ = image_.GetMode();
  progBanks_.AddBanks(L::kProgBankCount, L::kProgsPerBank, BANKNAMES_PROG_RAM_INT,
                      imageBytes_.data() + L::kProgBanks, L::kProgBanksSize);
  combiBanks_.AddBanks(1, L::kCombiCount, BANKNAMES_COMBI, imageBytes_.data() + L::kCombis,
                       L::kCombisSize);
  BindSections();
  autoLoaded_ = false;
  const std::string name = SetupGetS(kSetupAutoLoadFileName);
  if (SetupGetI(kSetupAllSw) == 0 && SetupGetI(kSetupAutoLoadData) != 0 && !name.empty())
    autoLoaded_ = AutoLoadData(name.c_str());
  PublishSelectState();
}

CRemoteSynthImpl::~CRemoteSynthImpl() {
  // The sinks may be gone already: nobody hears of the closing disconnect.
  sinks_.Clear();
  midiSinks_.Clear();
  rtSink_ = nullptr;
  Disconnect();
  dispatch_->PurgeHandler(this);
  if (combiDumpTimer_) dispatch_->DestroyTimer(combiDumpTimer_);
  if (progDumpTimer_) dispatch_->DestroyTimer(progDumpTimer_);
  if (connectionTimer_) dispatch_->DestroyTimer(connectionTimer_);
  sequence_.reset();
  link_.reset();
  dispatch_.reset();
}

void CRemoteSynthImpl::ResetAuditionArea() {
  audition_.mode = audition_.virtualMode = audition_.soundMode = 0xFF;
  audition_.bank = audition_.number = 0;
  std::fill(audition_.sound.begin(), audition_.sound.end(), 0);
  std::fill(std::begin(audition_.rtc), std::end(audition_.rtc), 0);
}

void CRemoteSynthImpl::CountNotice() {
  notices_.fetch_add(1, std::memory_order_acq_rel);
  // (Before the notice reaches anyone: its sinks may take long.)
  if (noticeObserver_) noticeObserver_();
}

// ------------------------------------------------------------ accessors

bool CRemoteSynthImpl::GetMIDIConnectionState(MIDIDevKey* in, MIDIDevKey* out,
                                              DEVICEINQUIRYDATA* inquiry, MODEANDSTATE* state,
                                              bool* checked) {
  if (checked) *checked = connectionChecked_;
  return link_->GetConnectionState(out, in, inquiry, state);
}

int CRemoteSynthImpl::GetGlobalChannel() {
  // The link talks on the synthesizer's channel while it is open (while it
  // connects, the one the identity reply gave). Closed (the synthesizer
  // away, or not found yet) it talks on none, and the channel is the one
  // the synthesizer's global block names: a host's program change on it
  // still selects the sound, which the next connection takes there.
  if (link_->GetConnectionState(nullptr, nullptr, nullptr, nullptr)) return link_->GetGlobalChannel();
  return CHUNK_GLOBAL_CONST(image_.data()).GetMIDIChannel();
}
int CRemoteSynthImpl::GetCurTimbreMIDICh(int, int) { return link_->GetGlobalChannel(); }
int CRemoteSynthImpl::GetCurTimbreMIDICh(IRemoteMIDI*, int, int) {
  return link_->GetGlobalChannel();
}
BankMap CRemoteSynthImpl::GetBankMap() { return link_->GetBankMap(); }
void CRemoteSynthImpl::SetBankMap(BankMap map) { link_->SetBankMap(map); }
unsigned CRemoteSynthImpl::GetSystemVersion() { return link_->GetSystemVersion(); }
std::vector<MIDIDevKey>* CRemoteSynthImpl::GetMIDIInKeyDevArray() {
  return link_->GetMIDIInKeyDevArray();
}
std::vector<MIDIDevKey>* CRemoteSynthImpl::GetMIDIOutKeyDevArray() {
  return link_->GetMIDIOutKeyDevArray();
}
void CRemoteSynthImpl::SetPrgChgToGUI(bool on) { link_->SetPrgChgToGUI(on); }
bool CRemoteSynthImpl::GetSongRunning() { return link_->GetSongRunning(); }

void CRemoteSynthImpl::SetMIDIOUTtoDAW(bool on) {
  if (IRTMIDISink* s = rtSink_) s->SetMIDIOUTtoDAW(on);
}

void CRemoteSynthImpl::SetAudioOutCh(int channel) {
  if (IRTMIDISink* s = rtSink_) s->SetAudioOutCh(channel);
}

void CRemoteSynthImpl::SetExtCtlState(MIDIClock clock) {
  extCtl_ = SExtCtlState{0, 0, static_cast<std::uint8_t>(clock)};
}

void CRemoteSynthImpl::SetParentWindow(CHfcWindow* window) {
  parentWindow_ = window;
  // The editor's window is open: a question can be shown over it.
  if (window && unasked_ != Unasked::kNone) askAgain_ = true;
  if (auto* link = dynamic_cast<CRemoteMIDIImpl*>(link_.get())) link->parentWindow = window;
}

void CRemoteSynthImpl::SetDumpProgramChangeProtect(bool on) {
  if (on)
    ++protect_;
  else
    --protect_;
}

bool CRemoteSynthImpl::LoadUIState(std::uint8_t index, UISTATEDATA* out) {
  if (index > 3 || !out) return false;
  auto rec = index < 2 ? image_.GetCurCombi() : image_.GetCurProg();
  std::memcpy(out->bytes, rec.UIState().data(), sizeof out->bytes);
  return true;
}

bool CRemoteSynthImpl::SaveUIState(std::uint8_t index, const UISTATEDATA& state) {
  if (index > 3) return false;
  auto rec = index < 2 ? image_.GetCurCombi() : image_.GetCurProg();
  std::memcpy(rec.UIState().data(), state.bytes, sizeof state.bytes);
  return true;
}

int CRemoteSynthImpl::GetProgramMode(eBankID bank, int number) {
  auto cur = image_.GetCurProg();
  if (cur.GetBank() == bank && cur.GetNumber() == number)
    return image_.GetProgEditBuffer().GetCommon().GetOSCMode();
  CHUNK_PROG p = GetProgramFromStorage(bank, number);
  return p ? p.GetCommon().GetOSCMode() : 0;
}

CHUNK_PROG CRemoteSynthImpl::GetProgramFromStorage(eBankID bank, int number) {
  if (bank < 0 || bank > 3) return CHUNK_PROG();
  return image_.GetProg(bank, number & 127);
}

void CRemoteSynthImpl::SetupProgEditBuffer(eBankID bank, int number) {
  CHUNK_PROG src = GetProgramFromStorage(bank, number);
  if (src) image_.GetProgEditBuffer().Assign(src);
}

IBankList* CRemoteSynthImpl::GetAllSounds(int mode) {
  if (mode == 0 || mode == 1) return &combiBanks_;
  if (mode == 2 || mode == 3) return &progBanks_;
  return nullptr;
}

bool CRemoteSynthImpl::IsEnableProgramChangeBank(eMode mode, eBankID bank) {
  if (mode != 2 && mode != 3) return true;
  return bank >= 0 && bank <= 3;
}

bool CRemoteSynthImpl::IsEnableProgramChangeProgBank(eMode mode, eBankID bank, int number) {
  return IsEnableProgramChangeBank(mode, bank) && IsEnableProgramChangeProgram(mode, number);
}

// ------------------------------------------------------------ modes and sounds

unsigned CRemoteSynthImpl::PutMasterVolume(unsigned volume) {
  link_->SendMasterVolumeChange(std::min(volume, kMaxVolume));
  OnRcvMasterVolumeChange(link_.get(), volume);
  return GetMasterVolume();
}

eMode CRemoteSynthImpl::PutMode(eMode mode) {
  const Exclusive run(*this);
  link_->SendModeChange(mode);
  OnRcvModeChange(link_.get(), link_->GetMode());
  return GetMode();
}

void CRemoteSynthImpl::SetPacing(unsigned percent) {
  pacing_ = percent;
  sequence_->SetPauseUs(static_cast<long long>(kSoundModePauseMs) * 1000 * percent / 100);
}

CRemoteSynthImpl::Exclusive::Exclusive(CRemoteSynthImpl& model) : model_(model) {
  model_.sequence_->BeginExclusive();
}

CRemoteSynthImpl::Exclusive::~Exclusive() {
  model_.PublishSelectState();
  model_.sequence_->EndExclusive();
}

SSoundIndex CRemoteSynthImpl::GetCurSound(bool flag) {
  if (soundMode_ == 0) {
    auto c = image_.GetCurCombi();
    return {static_cast<std::uint8_t>(c.GetBank()), static_cast<std::uint8_t>(c.GetNumber())};
  }
  if (soundMode_ == 2) {
    auto p = image_.GetCurProg();
    return XEUtils::BankProg2SoundIndex(static_cast<eBankID>(p.GetBank()), p.GetNumber(),
                                        eMode_ProgPlay, flag);
  }
  return {};
}

SSoundIndex CRemoteSynthImpl::PutCurSound(const SSoundIndex& sound) {
  eBankID bank = eBankID_A;
  int number = 0;
  if (!SoundOfMode(sound, soundMode_, &bank, &number)) return GetCurSound(true);
  SelectSound(bank, number, CSelectionSequence::Asker::kEditor);
  return GetCurSound(true);
}

bool CRemoteSynthImpl::SoundOfMode(const SSoundIndex& sound, int soundMode, eBankID* bank, int* number) {
  XEUtils::SoundIndex2BankProg(sound, bank, number, static_cast<eMode>(soundMode));
  return IsEnableProgramChangeProgBank(static_cast<eMode>(soundMode), *bank, *number);
}

void CRemoteSynthImpl::RecordCurSound(int bank, int number) {
  if (soundMode_ == 0)
    image_.GetCurCombi().Set(bank, number);
  else if (soundMode_ == 2)
    image_.GetCurProg().Set(bank, number);
  PublishSelectState();
}

void CRemoteSynthImpl::SelectSound(int bank, int number, CSelectionSequence::Asker asker) {
  // The switch there and back go with the change, in one sequence with the
  // host's selections; their answers are not followed: the model stays in
  // its mode, and in program edit its program does not follow the
  // performance's timbre. An audition of kind 1 has the synthesizer in the
  // sound mode already, and only records the sound.
  PublishSelectState();
  const int sm = soundMode_;
  const SSoundIndex sound =
      sm == 2 ? XEUtils::BankProg2SoundIndex(static_cast<eBankID>(bank), number, eMode_ProgPlay, true)
              : SSoundIndex{static_cast<std::uint8_t>(bank), static_cast<std::uint8_t>(number)};
  const SSoundSelected r = sequence_->Select(asker, sm, sound, static_cast<eBankID>(bank), number, NowUsMs());
  if (r.status != 0) return;
  // The change goes a pause after the switch there, and the model follows
  // it once it has: at most one pause (a selection under way is joined).
  sequence_->AwaitUntil(r.doneUs);
  if (sequence_->Withdrawn(r.seq) || CSelectionSequence::After(followedSeq_, r.seq)) return;
  followedSeq_ = r.seq;
  if (auditionKind_ != 1)
    ApplyProgramChange(bank, number);
  else
    RecordCurSound(bank, number);
}

SSoundSelectState CRemoteSynthImpl::GetSoundSelectState() { return sequence_->State(); }

void CRemoteSynthImpl::PublishSelectState() {
  SSoundSelectState s;
  s.mode = static_cast<std::uint8_t>(image_.GetMode());
  s.soundMode = static_cast<std::uint8_t>(soundMode_.load());
  // As PutCurSound: an audition of kind 1 has the synthesizer in the sound
  // mode already.
  s.byWayOfSoundMode = auditionKind_ != 1 && s.mode != s.soundMode;
  s.current = GetCurSound(true);
  sequence_->Publish(s, followedSeq_);
}

SSoundSelected CRemoteSynthImpl::SelectSoundAt(int soundMode, const SSoundIndex& sound, long long timeUs) {
  eBankID bank = eBankID_A;
  int number = 0;
  if (!SoundOfMode(sound, soundMode, &bank, &number)) return SSoundSelected{kRefused};
  const SSoundSelected r =
      sequence_->Select(CSelectionSequence::Asker::kHost, soundMode, sound, bank, number, timeUs);
  if (r.status == 0 && r.nowhere) hostNowhere_ = (std::uint64_t{1} << 32) | r.seq;
  return r;
}

SSoundIndex CRemoteSynthImpl::FollowCurSound(std::uint32_t seq, int soundMode, const SSoundIndex& sound) {
  eBankID bank = eBankID_A;
  int number = 0;
  // One taken back never reached the synthesizer; one queued before a
  // sound the model follows already was replaced there by it.
  if (sequence_->Withdrawn(seq) || CSelectionSequence::After(followedSeq_, seq)) return GetCurSound(true);
  followedSeq_ = seq;
  // A sound of another kind than the model's now is no sound of its own.
  if (soundMode != soundMode_ || !SoundOfMode(sound, soundMode, &bank, &number)) return GetCurSound(true);
  if (auditionKind_ != 1)
    ApplyProgramChange(bank, number);
  else
    RecordCurSound(bank, number);
  // Gone nowhere, it is the image's: the next connection selects it. One
  // that went out replaced it on the synthesizer.
  const std::uint64_t nowhere = hostNowhere_;
  const bool owed = (nowhere >> 32) != 0 && static_cast<std::uint32_t>(nowhere) == seq;
  hostOwed_ = owed ? OwedSound{true, soundMode, bank, number} : OwedSound{};
  return GetCurSound(true);
}

void CRemoteSynthImpl::TellHostSoundOwed() {
  if (!hostOwed_.owed) return;
  const OwedSound owed = std::exchange(hostOwed_, OwedSound{});
  std::fprintf(stderr, "vesk: the host's program change to %s was not sent: the synthesizer was not connected\n",
               XEUtils::GetSoundWords(owed.soundMode, owed.bank, owed.number).c_str());
}

void CRemoteSynthImpl::TakeBackSelection() {
  const CSelectionSequence::Withdrawal w = sequence_->SynthChangedMode();
  if (w.changes == 0) return;
  Post(kNoticeSelectionWithdrawn, static_cast<long>((static_cast<std::uint64_t>(w.lastSeq) << 24) |
                                                    (static_cast<std::uint64_t>(w.soundMode & 0xFF) << 16) |
                                                    (static_cast<std::uint64_t>(w.before.bank) << 8) |
                                                    w.before.number));
}

void CRemoteSynthImpl::OnSelectionWithdrawn(long a) {
  const auto p = static_cast<std::uint64_t>(a);
  const auto lastSeq = static_cast<std::uint32_t>((p >> 24) & CSelectionSequence::kSeqMask);
  const int soundMode = static_cast<int>((p >> 16) & 0xFF);
  const SSoundIndex before{static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
  // Followed already, the sound taken back is the image's: the one before
  // it, which the synthesizer kept, is again.
  const bool followed = sequence_->Withdrawn(followedSeq_);
  if (CSelectionSequence::After(lastSeq, followedSeq_)) followedSeq_ = lastSeq;
  eBankID bank = eBankID_A;
  int number = 0;
  if (followed && soundMode == soundMode_ && SoundOfMode(before, soundMode, &bank, &number)) {
    if (auditionKind_ != 1)
      ApplyProgramChange(bank, number);
    else
      RecordCurSound(bank, number);
  }
}

// The synthesizer answers a mode change by reporting the mode it is in now.
// Around a sound change or an audition the model keeps its mode bytes
// itself: taken as a change made on the instrument, that answer would end
// the audition just begun (or being kept), or re-enter program edit, whose
// program follows the performance's timbre, in place of the sound chosen.
void CRemoteSynthImpl::SendPassingModeChange(eMode mode) {
  passingModeChange_ = true;
  link_->SendModeChange(mode);
  passingModeChange_ = false;
}

bool CRemoteSynthImpl::BeginAudition(AUDCTX kind) {
  // Only the kinds that save the current sound start an audition.
  if (auditionKind_ != 0 || kind < 1 || kind > 3) return false;
  const Exclusive run(*this);
  {
    const int sm = soundMode_;
    if (sm == 0) {
      auto cur = image_.GetCurCombi();
      audition_.bank = static_cast<std::uint8_t>(cur.GetBank());
      audition_.number = static_cast<std::uint8_t>(cur.GetNumber());
      std::memcpy(audition_.sound.data(), image_.GetCombiEditBuffer().data(), kCombiSize);
    } else if (sm == 2) {
      auto cur = image_.GetCurProg();
      audition_.bank = static_cast<std::uint8_t>(cur.GetBank());
      audition_.number = static_cast<std::uint8_t>(cur.GetNumber());
      std::memcpy(audition_.sound.data(), image_.GetProgEditBuffer().data(), kProgSize);
    } else {
      return false;
    }
    RTCSaveStat(audition_.rtc);
  }
  auditionKind_ = kind;
  audition_.mode = static_cast<std::uint8_t>(image_.GetMode());
  audition_.virtualMode = virtualMode_;
  audition_.soundMode = static_cast<std::uint8_t>(soundMode_.load());
  if (kind == 1 && link_->GetMode() != soundMode_)
    SendPassingModeChange(static_cast<eMode>(soundMode_.load()));
  Post(kNoticeAuditionState, 1);
  return true;
}

bool CRemoteSynthImpl::EndAudition(bool keep) {
  const int kind = auditionKind_;
  if (kind == 0) return false;
  const Exclusive run(*this);
  const AuditionArea& a = audition_;
  auto restoreModes = [&] {
    image_.SetMode(a.mode);
    virtualMode_ = a.virtualMode;
    soundMode_ = a.soundMode;
  };
  // The saved sound goes back into the edit buffer of its own kind.
  auto restoreSaved = [&] {
    if (a.soundMode == 0) {
      std::memcpy(image_.GetCombiEditBuffer().data(), a.sound.data(), kCombiSize);
      image_.GetCurCombi().Set(a.bank, a.number);
      SecUpdateFXType(kSecCombiPlay);
    } else {
      std::memcpy(image_.GetProgEditBuffer().data(), a.sound.data(), kProgSize);
      image_.GetCurProg().Set(a.bank, a.number);
      SecUpdateFXType(kSecProgEdit);
    }
  };
  if (kind == 3) {
    if (!keep) {
      restoreSaved();
      RTCRestoreStat(a.rtc);
    }
    restoreModes();
  } else if (keep && kind == 1) {
    if (link_->GetMode() != a.virtualMode)
      SendPassingModeChange(static_cast<eMode>(a.virtualMode));
    if (link_->GetMode() != a.mode) SendPassingModeChange(static_cast<eMode>(a.mode));
    if (a.soundMode == 0) {
      auto cur = image_.GetCurCombi();
      CHUNK_COMBI stored = image_.GetCombi(cur.GetNumber());
      if (stored) image_.GetCombiEditBuffer().Assign(stored);
      SecUpdateFXType(kSecCombiPlay);
    } else if (a.soundMode == 2) {
      auto cur = image_.GetCurProg();
      CHUNK_PROG stored =
          GetProgramFromStorage(static_cast<eBankID>(cur.GetBank()), cur.GetNumber());
      if (stored) image_.GetProgEditBuffer().Assign(stored);
      SecUpdateFXType(kSecProgEdit);
    }
    RTCResetStat();
    restoreModes();
  } else if (keep) {
    restoreModes();
  } else {
    if (link_->GetMode() != a.soundMode) {
      Pause(200);
      SendPassingModeChange(static_cast<eMode>(a.soundMode));
      Pause(100);
    }
    if (link_->GetBnkPgmPair() != (a.bank | (a.number << 8))) {
      link_->SendProgramChange(static_cast<eBankID>(a.bank), a.number);
      Pause(100);
    }
    if (link_->GetMode() != a.mode) SendPassingModeChange(static_cast<eMode>(a.mode));
    if (a.soundMode == 0)
      link_->SendCurCombiDump(a.sound.data(), kCombiSize);
    else
      link_->SendCurProgDump(a.sound.data(), kProgSize);
    restoreSaved();
    Pause(100);
    RTCRestoreStat(a.rtc);
    restoreModes();
  }
  auditionKind_ = 0;
  ResetAuditionArea();
  Post(kNoticeAuditionState, 0);
  return true;
}

bool CRemoteSynthImpl::MIDIOut(const void* bytes, unsigned length) {
  return RTMIDIOut(NowUsMs(), bytes, length, eChgSource_Editor);
}

bool CRemoteSynthImpl::RTMIDIOut(long long timeUs, const void* bytes, unsigned length,
                                 eChgSource source) {
  if (link_->UIIsActive()) {
    duringTransfer_.Count();
    duringTransfer_.Tell();
    return false;
  }
  // Losses not told yet, a second after the last line.
  duringTransfer_.Tell();
  // (A connection of the link's into the synthesizer that someone removed
  // refuses what goes to it, as when nothing is connected: counted below
  // as while the synthesizer is away. One removed only on the way back
  // leaves this one.)
  const auto* d = static_cast<const std::uint8_t*>(bytes);
  // From another thread (the plug-in's worker) the knob follows on the main
  // thread, while the message leaves at its time from here.
  if (d && length >= 3 && (d[0] & 0xF0) == 0xB0) RTCControlChange(d, source);
  const int r = link_->SendShortMsg(timeUs, bytes, length);
  // A host that plays from its first block gives notes before the
  // connection has begun to look for the synthesizer; once it has looked,
  // a synthesizer not there is what the editor's logo shows.
  // (A message of no length fails whatever is connected.)
  if (r == kRemoteFailed && source == eChgSource_HostMIDI && length > 0)
    (connectionChecked_ ? notConnected_ : beforeConnecting_).Count();
  beforeConnecting_.Tell();
  notConnected_.Tell();
  return r >= 0;
}

// ------------------------------------------------------------ sections

ISoundSection* CRemoteSynthImpl::GetEditBuffer(int mode) {
  if (mode == 0 || mode == 1) return &combiPlaySection_;
  if (mode == 2) return &progPlaySection_;
  if (mode == 3) return &progEditSection_;
  return nullptr;
}

ISoundSection* CRemoteSynthImpl::GetFakeEditBuffer(int mode) {
  if (mode == 0 || mode == 1) return &combiPlaySection_;
  if (mode == 2 || mode == 3) return &progPlaySection_;
  return nullptr;
}

ISoundSection* CRemoteSynthImpl::GetTempoEditBuffer(int mode) {
  if (mode == 0 || mode == 1) return &combiPlaySection_;
  if (mode == 2 || mode == 3) return &progEditSection_;
  return nullptr;
}

ISection* CRemoteSynthImpl::GetRealtimeControl() { return &rtcSection_; }
ISection* CRemoteSynthImpl::GetAutomation() { return &automationSection_; }
ISection* CRemoteSynthImpl::GetGlobal() { return &globalSection_; }
ISection* CRemoteSynthImpl::GetSetup() { return &setupSection_; }

void CRemoteSynthImpl::SetGlobalChannel(int channel) {
  CStringConverterEnumCombiMIDICh::SetGlobalChannel(channel);
}

int CRemoteSynthImpl::GetRemoteTempo() {
  const int sm = soundMode_;
  if (sm == 0 || sm == 1) return combiPlaySection_.GetParamI(kTempoId);
  // The program's own tempo; the program play section has no such row.
  if (sm == 2 || sm == 3) return progEditSection_.GetParamI(kTempoId);
  return 10000;
}

CHUNK_PROG CRemoteSynthImpl::GetProgramBankFromStorage(eBankID bank) {
  return GetProgramFromStorage(bank, 0);
}

bool CRemoteSynthImpl::SetProgramToStorage(eBankID bank, int number, CHUNK_PROG_CONST src) {
  CHUNK_PROG dst = GetProgramFromStorage(bank, number);
  if (!dst || !src) return false;
  dst.Assign(src);
  return true;
}

CHUNK_PROG CRemoteSynthImpl::GetProgramFromBuffer(CHUNK_REMOTESYNTH image, eBankID bank,
                                                  int number) {
  if (bank < 0 || bank > 3 || !image) return CHUNK_PROG();
  return image.GetProg(bank, number & 127);
}

void CRemoteSynthImpl::LoadProgramFromStorage(CHUNK_PROG dst, CHUNK_PROG_CONST src) {
  dst.Assign(src);
}

void CRemoteSynthImpl::BindSections() {
  setupSection_.Init(this, setup_.data(), nullptr);
  rtcSection_.Init(this, &progPlaySection_, &progEditSection_, &combiPlaySection_, nullptr,
                   &globalSection_);
  automationSection_.Init(this, &rtcSection_, &progPlaySection_, &combiPlaySection_);
  globalSection_.Init(this, &rtcSection_, &progPlaySection_, &progEditSection_, &combiPlaySection_,
                      image_);
  progPlaySection_.Init(this, &rtcSection_, &progEditSection_, image_);
  progEditSection_.Init(this, &rtcSection_, &progPlaySection_, image_);
  combiPlaySection_.Init(this, &rtcSection_, image_, &progPlaySection_, &progEditSection_);
  setupSection_.PersistLoad();
}

int CRemoteSynthImpl::SetupGetI(int id) { return setupSection_.GetParamI(id); }

std::string CRemoteSynthImpl::SetupGetS(int id) {
  // A plain read of a text row gives its long form.
  const std::string s = setupSection_.GetParamS(id);
  return std::string(s.c_str());
}

void CRemoteSynthImpl::SetupPutS(int id, const std::string& text) {
  setupSection_.PutParamS(id, text.c_str());
}

void CRemoteSynthImpl::SetupPersistSave(int id) { setupSection_.PersistSave(id); }

void CRemoteSynthImpl::SecReinit(Sec sec, const ModeChange* change) {
  SModeChangeInfo info;
  if (change) {
    info.oldMode = change->oldMode;
    info.newMode = change->newMode;
  }
  const SModeChangeInfo* p = change ? &info : nullptr;
  switch (sec) {
    case kSecGlobal:
      globalSection_.OnReinitialized(p);
      break;
    case kSecProgPlay:
      progPlaySection_.OnReinitialized(p);
      break;
    case kSecProgEdit:
      progEditSection_.OnReinitialized(p);
      break;
    case kSecCombiPlay:
      combiPlaySection_.OnReinitialized(p);
      break;
    default:
      break;
  }
}

void CRemoteSynthImpl::SecInitSolo(Sec sec) {
  switch (sec) {
    case kSecProgPlay:
      progPlaySection_.InitSolo();
      break;
    case kSecProgEdit:
      progEditSection_.InitSolo();
      break;
    case kSecCombiPlay:
      combiPlaySection_.InitSolo();
      break;
    default:
      break;
  }
}

void CRemoteSynthImpl::SecUpdateFXType(Sec sec) {
  if (sec == kSecProgEdit) progEditSection_.UpdateFXType();
  if (sec == kSecCombiPlay) combiPlaySection_.UpdateFXType();
}

void CRemoteSynthImpl::SecRcvParam(Sec sec, int id, int value) {
  switch (sec) {
    case kSecGlobal:
      globalSection_.OnRcvMIDIParam(id, value, eChgSource_Synth);
      break;
    case kSecProgPlay:
      progPlaySection_.OnRcvMIDIParam(id, value, eChgSource_Synth);
      break;
    case kSecProgEdit:
      progEditSection_.OnRcvMIDIParam(id, value, eChgSource_Synth);
      break;
    case kSecCombiPlay:
      combiPlaySection_.OnRcvMIDIParam(id, value, eChgSource_Synth);
      break;
    default:
      break;
  }
}

void CRemoteSynthImpl::RTCSaveStat(std::uint8_t* state) {
  RTCSTAT stat{};
  rtcSection_.SaveStat(&stat);
  std::memcpy(state, stat.knobs, kRTCStateSize);
}

void CRemoteSynthImpl::RTCRestoreStat(const std::uint8_t* state) {
  RTCSTAT stat{};
  std::memcpy(stat.knobs, state, kRTCStateSize);
  rtcSection_.RestoreStat(stat, ISection::kPlainWrite);
}

void CRemoteSynthImpl::RTCResetStat() { rtcSection_.ResetStat(ISection::kPlainWrite); }

bool CRemoteSynthImpl::HandOver(long notice, long a) {
  // The image and the sections are the main thread's.
  os::MainLoop* loop = os::MainLoop::Current();
  if (!loop || loop->IsMainThread()) return false;
  Post(notice, a);
  return true;
}

bool CRemoteSynthImpl::HandOverDump(CHandedDumps::Kind kind, eBankID bank, int number, const void* data,
                                    unsigned len) {
  os::MainLoop* loop = os::MainLoop::Current();
  if (!loop || loop->IsMainThread()) {
    if (!takingHandedDumps_) TakeHandedDumps();
    return false;
  }
  if (!data) return false;
  handedDumps_.Push(kind, bank, number, data, len);
  Post(kNoticeRcvDump, 0);
  return true;
}

void CRemoteSynthImpl::TakeHandedDumps() {
  using Kind = CHandedDumps::Kind;
  takingHandedDumps_ = true;
  CHandedDumps::Dump d;
  while (handedDumps_.Pop(&d)) {
    const auto size = static_cast<unsigned>(d.bytes.size());
    switch (d.kind) {
      case Kind::kCurProg: OnRcvCurProgDump(link_.get(), d.bytes.data(), size); break;
      case Kind::kProg: OnRcvProgDump(link_.get(), d.bank, d.number, d.bytes.data(), size); break;
      case Kind::kCurCombi: OnRcvCurCombiDump(link_.get(), d.bytes.data(), size); break;
      case Kind::kCombi: OnRcvCombiDump(link_.get(), d.bank, d.number, d.bytes.data(), size); break;
      case Kind::kGlobal: OnRcvGlobalDump(link_.get(), d.bytes.data(), size); break;
    }
  }
  takingHandedDumps_ = false;
}

void CRemoteSynthImpl::RTCControlChange(const std::uint8_t* d, eChgSource source) {
  const long packed =
      static_cast<long>(d[0] | (d[1] << 8) | (d[2] << 16) | (static_cast<unsigned>(source) << 24));
  if (!HandOver(kNoticeControlChange, packed)) RTCOnRcvMIDICC(d[0], d[1], d[2], source);
}

void CRemoteSynthImpl::RTCOnRcvMIDICC(int status, int d1, int d2, eChgSource source) {
  rtcSection_.OnRcvMIDICC(static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(d1),
                          static_cast<std::uint8_t>(d2), source);
}

void CRemoteSynthImpl::RTCOnRcvMasterVolume(unsigned volume) {
  rtcSection_.OnRcvMasterVolume(volume);
}

void CRemoteSynthImpl::RTCSetCategory(int category) {
  const int v = rtcSection_.GetParamI(kRTCEditState);
  rtcSection_.PutParamIEx(kRTCEditState, v - v % 6 + category, ISection::kNotify, eChgSource_Synth);
}

int CRemoteSynthImpl::TimbreProgram(int t) {
  ISection* timbre = nullptr;
  const int id = 0x200 + t * 256;
  if (!combiPlaySection_.FindSectionByPID(id, &timbre) || !timbre) return -1;
  return timbre->GetParamI(id);
}

void CRemoteSynthImpl::ProgEditFollowTimbre(int, bool reset) {
  if (reset) progEditSection_.InitSolo();
}

}  // namespace Oskend
