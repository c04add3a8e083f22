// CRemoteSynthImpl: the numbered utility commands.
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

// ------------------------------------------------------------ commands

namespace {

// The insert-effect types Organ Vibrato/Chorus and Rotary Speaker go only
// into an organ program.
constexpr int kFxOrganVibratoChorus = 62;
constexpr int kFxRotarySpeaker = 63;
constexpr int kCategoryOrgan = 2;

// Swaps two runs of n bytes.
void SwapBytes(std::uint8_t* a, std::uint8_t* b, std::size_t n) {
  // Exchanges in place, byte by byte, so the two runs must not partly overlap. The callers pass
  // blocks of the edit buffer itself, which is how the swap reaches the image.
  for (std::size_t i = 0; i < n; ++i) std::swap(a[i], b[i]);
}

}  // namespace

int CRemoteSynthImpl::RunGlobalStep(bool send) {
  // Held until return, so the closing of the window below still falls within it.
  const Exclusive run(*this);
  // The window names the global block, as a whole transfer names its steps.
  // It goes as soon as the block is through: while it is up, real-time MIDI
  // from the host and the keyboard is refused.
  const bool opened = link_->UIActivate();
  // Named in the caption, as the banks of a whole transfer are: the
  // session's percentage replaces the label below it.
  link_->UIConfigure(send ? "GLOBAL Transmitting..." : "GLOBAL Receiving...", 1000, 1000, 0);
  link_->UIProgress(50, 50, "GLOBAL");
  // The global block lies at the very start of the image, the same bytes CopyScale edits through
  // image_.data().
  const int r = send ? link_->SendGlobalDump(image_.data(), kGlobalSize) : link_->SendGlobalDumpReq();
  // A window that was not opened by this call is left for its owner to close.
  if (opened) link_->UIDeactivate();
  return r;
}

// Last step of the program edits: the edit buffer has already been changed in the image when this
// runs. On a failed send it returns false, but the change stays in the image and neither section
// is reinitialised.
bool CRemoteSynthImpl::ResendProg() {
  if (link_->SendCurProgDump(image_.GetProgEditBuffer().data(), kProgSize) < 0) return false;
  const ModeChange change{2, 2};
  SecReinit(kSecProgPlay, &change);
  SecReinit(kSecProgEdit, &change);
  Pause(100);
  return true;
}

// Counterpart of ResendProg for combinations, with the same result on failure: false, the edit
// kept in the image, the section left alone.
bool CRemoteSynthImpl::ResendCombi() {
  if (link_->SendCurCombiDump(image_.GetCombiEditBuffer().data(), kCombiSize) < 0) return false;
  const ModeChange change{0, 0};
  SecReinit(kSecCombiPlay, &change);
  Pause(100);
  return true;
}

// Runs one command and reports in two ways. Transfers put their full status in out, if given, and
// return whether it is non-negative; the other commands return only success or failure and leave
// out untouched. The meaning of a1 to a4 depends on the command.
bool CRemoteSynthImpl::ExecCommand(int command, int a1, int a2, int a3, int a4,
                                   unsigned long* out) {
  switch (command) {
    case kCmdTransmitAll:
    case kCmdReceiveAll:
    case kCmdSendSelection:
    case kCmdRequestSelection:
    case kCmdWriteCurrentSound:
    case kCmdWriteUncategorised: {
      // The caller names the failure from the status: report it.
      const int r = RunTransferCommand(command, a1, a2, a3, a4);
      // Goes through 32 bits so that a negative status has the same pattern whatever the width of
      // unsigned long: -1 arrives as 0xFFFFFFFF and is not sign-extended to 64 bits.
      if (out) *out = static_cast<unsigned long>(static_cast<std::uint32_t>(r));
      return r >= 0;
    }
    case kCmdCopyOscillator:
    case kCmdSwapOscillators:
    case kCmdCopyEG:
    case kCmdCopyLFO:
    case kCmdSwapLFOsOfOSC1:
    case kCmdSwapLFOsOfOSC2:
      return EditProgramBlocks(command, a1, a2, a3, a4);
    case kCmdCopyInsertEffect:
      // Bank and number come in a2 and a3 for this command; a1 and a4 are ignored.
      return CopyIFX1(a2, a3);
    case kCmdSwapInsertEffects:
      return SwapInsertEffects(a1, a2);
    case kCmdCopyMasterEffects:
      return CopyMasterEffects(a1, a2, a3, a4);
    case kCmdInitCombination:
      return InitCombination();
    case kCmdTransmitGlobal:
      return RunGlobalStep(true) >= 0;
    case kCmdReceiveGlobal:
      return RunGlobalStep(false) >= 0;
    case kCmdCopyScale:
      return CopyScale(a1, a2, a3);
    case kCmdSaveSettings:
      return setupSection_.PersistSave();
    case kCmdNothing:
      return true;
    default:
      return false;
  }
}

int CRemoteSynthImpl::RunTransferCommand(int command, int a1, int a2, int a3, int a4) {
  switch (command) {
    case kCmdTransmitAll:
      return HandleSendAll(image_, "Transmitting...", true, false);
    case kCmdReceiveAll: {
      int step = 0;
      return HandleReceiveAll("Receiving...", &step, false);
    }
    case kCmdSendSelection:
      return SendSelection(a1, a2, a3, a4);
    case kCmdRequestSelection:
      return RequestSelection(a1, a2, a3, a4);
    case kCmdWriteCurrentSound:
      return WriteCurrentSound(a1, a2, a3);
    case kCmdWriteUncategorised:
      return WriteUncategorised();
    default:
      return kRemoteFailed;
  }
}

// Changes the program edit buffer in place and sends it whole through ResendProg. The chunk
// objects are views on the image's bytes, so what is written through edit is what ResendProg then
// picks up.
bool CRemoteSynthImpl::EditProgramBlocks(int command, int a1, int a2, int a3, int a4) {
  CHUNK_PROG edit = image_.GetProgEditBuffer();
  switch (command) {
    case kCmdCopyOscillator: {
      CHUNK_PROG src = GetProgramFromStorage(static_cast<eBankID>(a1), a2 % 128);
      if (a1 < 0 || a1 > 3 || a2 < 0 || a2 > 128 || a3 < 0 || a3 > 1 || a4 < 0 || a4 > 1 || !src)
        return false;
      // a3 picks the oscillator of the stored program, a4 the one of the edit buffer that is
      // overwritten; both count from 0.
      edit.GetOSC(a4).Assign(src.GetOSC(a3));
      return ResendProg();
    }
    case kCmdSwapOscillators:
      // Only a double-oscillator program has its halves exchanged; others are refused before
      // anything is changed or sent.
      if (!edit.GetCommon().IsPCMDoubleOSC()) return false;
      SwapBytes(edit.GetOSC1().data(), edit.GetOSC2().data(), CHUNK_PROG::kOSCStride);
      return ResendProg();
    case kCmdCopyEG:
      // The copy only changes the image; when it refuses its arguments, && keeps anything from
      // being sent.
      return CopyEG(a1, a2, a3, a4) && ResendProg();
    case kCmdCopyLFO:
      return CopyLFO(a1, a2, a3, a4) && ResendProg();
    case kCmdSwapLFOsOfOSC1:
    case kCmdSwapLFOsOfOSC2: {
      // Gives oscillator 0 or 1, which relies on the two swap commands having consecutive numbers,
      // OSC1's first.
      auto osc = edit.GetOSC(command - kCmdSwapLFOsOfOSC1);
      SwapBytes(osc.GetLFO1().data(), osc.GetLFO2().data(), CHUNK_LFO::kSize);
      return ResendProg();
    }
    default:
      return false;
  }
}

// Swaps two of the five insert-effect slots, 0 to 4, in the edit buffer of the current mode:
// soundMode_ 0 is a combination, 2 a program, and other modes are refused. Swapping a slot with
// itself counts as a refusal too.
bool CRemoteSynthImpl::SwapInsertEffects(int a, int b) {
  if (a < 0 || a > 4 || b < 0 || b > 4 || a == b) return false;
  if (soundMode_ == 0) {
    auto c = image_.GetCombiEditBuffer();
    SwapBytes(c.GetIFX(a).data(), c.GetIFX(b).data(), CHUNK_IFXSET::kSize);
    return ResendCombi();
  }
  if (soundMode_ != 2) return false;
  CHUNK_PROG edit = image_.GetProgEditBuffer();
  SwapBytes(edit.GetIFX(a).data(), edit.GetIFX(b).data(), CHUNK_IFXSET::kSize);
  return ResendProg();
}

// Puts the initial combination into both the edit buffer and the stored place of the current
// combination in the image, then sends the edit buffer. The section and the bank list are
// refreshed even if the send fails, because the image has changed by then; only the return value
// tells of the failure.
bool CRemoteSynthImpl::InitCombination() {
  auto cur = image_.GetCurCombi();
  CHUNK_COMBI_CONST init(INITCHUNK_COMBI().data());
  image_.GetCombiEditBuffer().Assign(init);
  if (CHUNK_COMBI stored = image_.GetCombi(cur.GetNumber())) stored.Assign(init);
  // Initialising sends the edit buffer alone: the stored sound is not to be
  // written into the synthesizer's memory, also when it is sent later.
  awayWrites_.Note(CImageEdits::Kind::kCombination, 0, cur.GetNumber(), false);
  const int r = link_->SendCurCombiDump(image_.GetCombiEditBuffer().data(), kCombiSize);
  const ModeChange change{0, 0};
  SecReinit(kSecCombiPlay, &change);
  const SSoundIndex s = GetCurSound(true);
  // Bank in the high byte, number in the low one: bank 0, number 5 is posted as 5.
  Post(kNoticeBankList, (s.bank << 8) | s.number);
  return r >= 0;
}

// Writes the edited program to its current bank and number under category 6. The category is set
// in the edit buffer first and stays there even if the transfer fails.
int CRemoteSynthImpl::WriteUncategorised() {
  CHUNK_PROG edit = image_.GetProgEditBuffer();
  auto cur = image_.GetCurProg();
  const int bank = cur.GetBank(), number = cur.GetNumber();
  edit.GetCommon().SetCategory(6);
  // A copy of the bytes as sent, which StoreOutcome needs for comparison with what is read back.
  const std::vector<std::uint8_t> stored(edit.data(), edit.data() + kProgSize);
  int r = link_->SendCurProgDump(edit.data(), kProgSize);
  // The write request names only a place; the synthesizer stores what its edit buffer holds. The
  // dump must therefore have gone through first, or an older sound would be written.
  if (r >= 0) r = StoreOutcome(link_->SendProgWriteReq(bank, number), false, bank, number, stored);
  // The stored sound is the edit only once the synthesizer has it: one
  // refused or unknown stays as it was (or as it was read back).
  if (r >= 0) SetProgramToStorage(static_cast<eBankID>(bank), number, edit);
  return r;
}

// Returns a copy, because a read-back lands in the same bytes of the image and what was sent must
// survive it for comparison. The caller keeps at + size within imageBytes_.
std::vector<std::uint8_t> CRemoteSynthImpl::ImageRegion(std::size_t at, std::size_t size) const {
  return std::vector<std::uint8_t>(imageBytes_.begin() + static_cast<long>(at),
                                   imageBytes_.begin() + static_cast<long>(at + size));
}

namespace {

// Where a store of a program or combination (a bank: number < 0, every
// bank: bank < 0) lies in the image.
std::size_t StoredAt(bool combi, int bank, int number) {
  // Combinations have a single bank here, so bank plays no part in their offset.
  if (combi) return L::kCombis + (number < 0 ? 0 : number * kCombiSize);
  // Program 5 of bank 2 lies at kProgBanks + 2 * kProgBankSize + 5 * kProgSize. With a negative
  // bank the number is not looked at.
  return L::kProgBanks + (bank < 0 ? 0 : bank * L::kProgBankSize + (number < 0 ? 0 : number * kProgSize));
}

}  // namespace

// Settles a store whose outcome is unknown by reading the place back and comparing it with the
// bytes sent. Success and definite refusals pass through unchanged. If the synthesizer cannot be
// asked now, the question is handed to ReadBackLater.
int CRemoteSynthImpl::StoreOutcome(int r, bool combi, int bank, int number, const std::vector<std::uint8_t>& stored) {
  if (r >= 0 || !StoreOutcomeUnknown(r)) return r;
  // (A synthesizer that answered not even a marker cannot be asked now.)
  if (r == kRemoteSilent) return ReadBackLater(r, combi, bank, number, stored);
  const std::size_t at = StoredAt(combi, bank, number);
  // A negative number asks for the whole bank and a negative bank for all of them. The answer is
  // written into the image, so after this the stored place holds the synthesizer's version, not
  // necessarily what was sent.
  const int asked = combi ? link_->SendCombiDumpReq(0, number < 0 ? -1 : number)
                          : link_->SendProgDumpReq(bank < 0 ? -1 : bank, bank < 0 ? -1 : number);
  if (at + stored.size() > imageBytes_.size()) return MayHaveStoredUnread(r);
  if (asked < 0) return ReadBackLater(r, combi, bank, number, stored);
  // Equal bytes mean that the store took place although its answer was lost; a difference means
  // that it did not.
  return std::equal(stored.begin(), stored.end(), imageBytes_.begin() + static_cast<long>(at)) ? kRemoteOK
                                                                                              : kRemoteNotStored;
}

// Registers a store of unknown outcome so that it can be judged once the synthesizer answers
// again. The status still says that it may have been stored; a different one is returned when no
// read-back can be arranged.
int CRemoteSynthImpl::ReadBackLater(int r, bool combi, int bank, int number, const std::vector<std::uint8_t>& stored,
                                    bool nameAside) {
  using Place = CStoreVerdicts::Place;
  const std::size_t at = StoredAt(combi, bank, number);
  if (at + stored.size() > imageBytes_.size()) return MayHaveStoredUnread(r);
  std::vector<Place> places;
  std::string name;
  if (combi) {
    places.push_back({DumpPlace::kCombi, 0, number < 0 ? -1 : number});
    name = number < 0 ? "all performances" : XEUtils::GetSoundWords(eMode_Combi, eBankID_A, number);
  } else if (bank < 0) {
    // Read back as one dump per bank, while the bytes to compare remain a single run starting at
    // the first bank.
    for (int b = 0; b < static_cast<int>(L::kProgBankCount); ++b) places.push_back({DumpPlace::kProg, b, -1});
    name = "all program banks";
  } else {
    places.push_back({DumpPlace::kProg, bank, number < 0 ? -1 : number});
    name = number < 0 ? "program bank " + XEUtils::GetProgramBankString(static_cast<eBankID>(bank))
                      : XEUtils::GetSoundWords(eMode_ProgPlay, static_cast<eBankID>(bank), number);
  }
  // Each read-back has to be accepted before the verdict is noted; a single refusal ends here with
  // nothing noted.
  for (const Place& p : places)
    if (!link_->ReadBackStore(p.kind, static_cast<eBankID>(p.bank), p.number)) return MayHaveStoredUnread(r);
  // name and places are moved from here and must not be used afterwards.
  storeVerdicts_.Note(std::move(name), at, stored, std::move(places), nameAside);
  return MayHaveStored(r);
}

// The other end of ReadBackLater: receives the result of one registered read-back and has
// storeVerdicts_ judge it, by its place, against the image as it now stands.
std::string CRemoteSynthImpl::StoreReadBack(IRemoteMIDI*, DumpPlace place, eBankID bank, int number, int result) {
  // What was handed over before is the model's by now: the read-back's
  // answer among it.
  if (!takingHandedDumps_) TakeHandedDumps();
  return storeVerdicts_.ReadBack({place, static_cast<int>(bank), number}, result, imageBytes_.data(),
                                 imageBytes_.size());
}

// Sends stored sounds, the edit buffer or both. Kinds 0 and 1 are combinations, 2 and 3 programs.
// In flags, 2 selects the stored sounds, 1 the edit buffer, and 4 asks for a store in the
// synthesizer. So 5 with bank 1, number 7 sends the program edit buffer and has it written to that
// place.
int CRemoteSynthImpl::SendSelection(int kind, int bank, int number, int flags) {
  const Exclusive run(*this);
  if (kind < 0 || kind > 3) return kSynthStatus4;
  const bool combi = kind < 2;
  const bool stored = flags & 2, current = flags & 1, store = flags & 4;
  // Only upper limits are checked, as a negative bank or number means all of them. The edit buffer
  // alone, without flag 2, skips this test.
  if (stored && (combi ? bank > 0 || number > 19 : bank > 3 || number > 127)) return kRefused;
  const bool opened = link_->UIActivate();
  int r = 0;
  if (stored) {
    const std::string word = "Transmitting...";
    if (combi) {
      if (bank < 0 || number < 0) {
        ConfigureSelection(combi, bank, word);
        // Both calls send the same bytes, the one combination bank being all there is; they differ
        // only in the bank they name.
        r = bank < 0 ? link_->SendCombiDump(-1, -1, imageBytes_.data() + L::kCombis, L::kCombisSize,
                                            store)
                     : link_->SendCombiDump(bank, -1, imageBytes_.data() + L::kCombis,
                                            L::kCombisSize, store);
        if (store) r = StoreOutcome(r, true, 0, -1, ImageRegion(L::kCombis, L::kCombisSize));
      } else {
        // A single stored sound goes out with the store argument false, whatever the flags; the
        // store flag acts on whole banks and on the edit buffer below.
        r = link_->SendCombiDump(bank, number, image_.GetCombi(number).data(), kCombiSize, false);
      }
    } else {
      if (bank < 0) {
        ConfigureSelection(combi, bank, word);
        r = link_->SendProgDump(-1, -1, imageBytes_.data() + L::kProgBanks, L::kProgBanksSize,
                                store);
        if (store) r = StoreOutcome(r, false, -1, -1, ImageRegion(L::kProgBanks, L::kProgBanksSize));
      } else if (number < 0) {
        ConfigureSelection(combi, bank, word);
        // The banks lie one after another, so bank 2 starts two bank sizes behind the first.
        const std::size_t at = L::kProgBanks + bank * L::kProgBankSize;
        r = link_->SendProgDump(bank, -1, imageBytes_.data() + at, L::kProgBankSize, store);
        if (store) r = StoreOutcome(r, false, bank, -1, ImageRegion(at, L::kProgBankSize));
      } else {
        r = link_->SendProgDump(bank, number,
                                GetProgramFromStorage(static_cast<eBankID>(bank), number).data(),
                                kProgSize, false);
      }
    }
  }
  // With both flags set the edit buffer follows the stored sounds, and is skipped if they failed.
  if (r >= 0 && current) {
    std::uint8_t rtc[kRTCStateSize];
    // Paired with RTCRestoreStat at the end of this block. No path between them returns early, and
    // a new one would have to restore the state itself.
    RTCSaveStat(rtc);
    if (combi) {
      const CHUNK_COMBI edit = image_.GetCombiEditBuffer();
      r = link_->SendCurCombiDump(edit.data(), kCombiSize);
      // A write needs one definite place: with a negative bank or number the edit buffer is sent
      // but not stored.
      if (r >= 0 && store && bank >= 0 && number >= 0) {
        r = StoreOutcome(link_->SendCombiWriteReq(bank, number), true, bank, number,
                         std::vector<std::uint8_t>(edit.data(), edit.data() + kCombiSize));
        // The image's stored copy follows only a confirmed write, so it does not claim a sound the
        // synthesizer may lack.
        if (CHUNK_COMBI dst = image_.GetCombi(number); dst && r >= 0) dst.Assign(edit);
      }
    } else {
      const CHUNK_PROG edit = image_.GetProgEditBuffer();
      r = link_->SendCurProgDump(edit.data(), kProgSize);
      if (r >= 0 && store && bank >= 0 && number >= 0) {
        r = StoreOutcome(link_->SendProgWriteReq(bank, number), false, bank, number,
                         std::vector<std::uint8_t>(edit.data(), edit.data() + kProgSize));
        // (Refused or unknown, the stored sound stays as it was, or as read back.)
        if (r >= 0) SetProgramToStorage(static_cast<eBankID>(bank), number, edit);
      }
    }
    RTCRestoreStat(rtc);
  }
  if (opened) link_->UIDeactivate();
  return r;
}

// Counterpart of SendSelection with the same kinds, limits and flags 1 and 2; flag 4 has no effect
// here. The stored sounds are asked for first, and the edit buffer only if that went well.
int CRemoteSynthImpl::RequestSelection(int kind, int bank, int number, int flags) {
  const Exclusive run(*this);
  if (kind < 0 || kind > 3) return kSynthStatus4;
  const bool combi = kind < 2;
  if ((flags & 2) && (combi ? bank > 0 || number > 19 : bank > 3 || number > 127)) return kRefused;
  const bool opened = link_->UIActivate();
  int r = 0;
  if (flags & 2) {
    // The window gets its texts only for whole banks; a single sound is requested without them.
    if (bank < 0 || number < 0) ConfigureSelection(combi, bank, "Receiving...");
    if (combi)
      r = link_->SendCombiDumpReq(bank < 0 ? -1 : bank, bank < 0 ? -1 : number);
    else
      r = link_->SendProgDumpReq(bank < 0 ? -1 : bank, bank < 0 ? -1 : number);
    if (r >= 0) Pause(100);
  }
  if (r >= 0 && (flags & 1))
    r = combi ? link_->SendCurCombiDumpReq(true) : link_->SendCurProgDumpReq(true);
  if (opened) link_->UIDeactivate();
  return r;
}

// Builds the window texts for a transfer of whole banks. A negative bank gives, for example, "All
// Program Receiving..." over the label "Program Bank"; otherwise the title carries the bank's
// name.
void CRemoteSynthImpl::ConfigureSelection(bool combi, int bank, const std::string& word) {
  std::string title, label;
  if (bank < 0) {
    title = (combi ? "All Performance " : "All Program ") + word;
    label = combi ? "Performance" : "Program Bank";
  } else {
    const auto b = static_cast<eBankID>(bank);
    title = (combi ? "PERFORMANCE " + XEUtils::GetCombiBankString(b)
                   : "PROGRAM " + XEUtils::GetProgramBankString(b)) +
            " " + word;
    label = combi ? "PERFORMANCE" : "PROGRAM BANK";
  }
  link_->UIConfigure(title.c_str(), 1000, 1000, 0);
  link_->UIProgress(200, 200, label.c_str());
}

// Writes the synthesizer's edit buffer to a stored place and brings the image into line. Unlike
// SendSelection it needs one exact place: combination 0 to 19 in bank 0, or program 0 to 127 in
// banks 0 to 3. Anything else is refused before any traffic.
int CRemoteSynthImpl::WriteCurrentSound(int kind, int bank, int number) {
  const Exclusive run(*this);
  if (kind == 0 || kind == 1) {
    if (bank != 0 || number < 0 || number > 19) return kRefused;
    const CHUNK_COMBI edit = image_.GetCombiEditBuffer();
    int r = link_->SendCurCombiDump(edit.data(), kCombiSize);
    if (r >= 0)
      r = StoreOutcome(link_->SendCombiWriteReq(0, number), true, 0, number,
                       std::vector<std::uint8_t>(edit.data(), edit.data() + kCombiSize));
    if (r >= 0) {
      // The edit buffer is fetched again before it is copied to the stored place. The result of
      // the request is not examined, so if it fails the copy is made from what the image already
      // holds.
      link_->SendCurCombiDumpReq(true);
      image_.GetCombi(number).Assign(image_.GetCombiEditBuffer());
      RTCResetStat();
      Post(kNoticeBankList, number);
    }
    return r;
  }
  if (kind == 2 || kind == 3) {
    if (bank < 0 || bank > 3 || number < 0 || number > 127) return kRefused;
    // The name the write dialog gave the sound is the editor's alone (a
    // name is never sent as a parameter): the instrument's edit buffer,
    // read back after the first write, lacks it. It goes back in, and the
    // edit buffer is sent and written once more.
    const std::string name = progPlaySection_.GetParamS(kNameId);
    const int kept = progPlaySection_.GetParamI(kWriteKeptId);
    std::uint8_t rtc[kRTCStateSize];
    RTCSaveStat(rtc);
    // No dump goes out before this write, so it stores the sound as the instrument has it at this
    // moment.
    int r = link_->SendProgWriteReq(bank, number);
    // The first store's outcome unknown, with the synthesizer still
    // answering: the rest goes, and the second store's outcome is the one
    // told. Once the link cannot even ask for the edit buffer, it is told
    // as unknown.
    const bool unknown = StoreOutcomeUnknown(r) && r != kRemoteSilent;
    // A first store that cannot be followed up: what it stored is the
    // synthesizer's edit buffer, which the name given here never reached.
    const auto readBackFirst = [&] {
      const CHUNK_PROG edit = image_.GetProgEditBuffer();
      return ReadBackLater(r, false, bank, number, std::vector<std::uint8_t>(edit.data(), edit.data() + kProgSize),
                           true);
    };
    if (r >= 0 || unknown) {
      const int asked = link_->SendCurProgDumpReq(true);
      // Both the write's outcome and the edit buffer are out of reach, so a second write is not
      // attempted.
      if (r < 0 && asked < 0) return readBackFirst();
      progPlaySection_.PutParamSEx(kNameId, name.c_str(), ISection::kNotify, eChgSource_Editor);
      progPlaySection_.PutParamIEx(kWriteKeptId, kept, ISection::kNotify, eChgSource_Editor);
      const CHUNK_PROG edit = image_.GetProgEditBuffer();
      link_->SendCurProgDump(edit.data(), kProgSize);
      RTCRestoreStat(rtc);
      // (As the realtime controls left it.)
      const std::vector<std::uint8_t> stored(edit.data(), edit.data() + kProgSize);
      // Replaces the status of the first write: from here on only the second one counts.
      r = StoreOutcome(link_->SendProgWriteReq(bank, number), false, bank, number, stored);
      // The stored sound is the edit only once the synthesizer has it.
      if (r >= 0) {
        link_->SendCurProgDumpReq(true);
        SetProgramToStorage(static_cast<eBankID>(bank), number, image_.GetProgEditBuffer());
      }
      RTCResetStat();
      // 0x20000 marks a program, where a combination posts its bare number: bank 2, number 5 gives
      // 0x20205.
      Post(kNoticeBankList, 0x20000 + bank * 256 + number);
    } else if (StoreOutcomeUnknown(r)) {
      // Reached only with kRemoteSilent, the one unknown outcome that the flag above leaves out. A
      // definite refusal skips both branches and is returned as it is.
      r = readBackFirst();
    }
    return r;
  }
  return kSynthStatus4;
}

// Copies one envelope of a stored program into the edit buffer without sending it; the caller
// follows with ResendProg. Source and target may be of different kinds, for instance a filter
// envelope into an amp envelope.
bool CRemoteSynthImpl::CopyEG(int bank, int number, int from, int to) {
  CHUNK_PROG src = GetProgramFromStorage(static_cast<eBankID>(bank), number % 128);
  if (bank < 0 || bank > 3 || number < 0 || number > 128 || from < 0 || from > 4 || to < 0 ||
      to > 4 || !src)
    return false;
  CHUNK_PROG dst = image_.GetProgEditBuffer();
  // Envelopes: 0 pitch (common part); 1, 3 filter and 2, 4 amp of oscillators 1, 2.
  auto apply = [&](auto eg) {
    // For to = 3 the number is odd and (3 - 1) / 2 is 1, the filter envelope of the second
    // oscillator; for 4 the division also gives 1, and being even it means the amp envelope.
    if (to == 0)
      dst.GetCommon().SetPitchEG(eg);
    else if (to % 2 == 1)
      dst.GetOSC((to - 1) / 2).SetFilterEG(eg);
    else
      dst.GetOSC((to - 1) / 2).SetAmpEG(eg);
  };
  // The source is decoded by the same numbering. Each kind has its own chunk type, which is why
  // apply is generic.
  if (from == 0)
    apply(CHUNK_PITCHEG_CONST(src.GetCommon().GetPitchEG()));
  else if (from % 2 == 1)
    apply(CHUNK_FILTEREG_CONST(src.GetOSC((from - 1) / 2).GetFilterEG()));
  else
    apply(CHUNK_AMPEG_CONST(src.GetOSC((from - 1) / 2).GetAmpEG()));
  return true;
}

// Copies one LFO of a stored program into the edit buffer; like CopyEG it leaves the sending to
// the caller.
bool CRemoteSynthImpl::CopyLFO(int bank, int number, int from, int to) {
  CHUNK_PROG src = GetProgramFromStorage(static_cast<eBankID>(bank), number % 128);
  if (bank < 0 || bank > 3 || number < 0 || number > 128 || from < 0 || from > 4 || to < 0 ||
      to > 4 || !src)
    return false;
  CHUNK_PROG dst = image_.GetProgEditBuffer();
  // LFOs: 0, 1 of oscillator 1; 2, 3 of oscillator 2; 4 the common LFO.
  auto oscLFO = [](CHUNK_PROG p, int n) {
    // n = 3 gives oscillator 1, counted from 0, and its LFO2. The number 4 must not come here, as
    // it would point to a third oscillator; the branches below keep it out.
    auto osc = p.GetOSC(n / 2);
    return n % 2 == 0 ? osc.GetLFO1() : osc.GetLFO2();
  };
  // The common LFO has a chunk type of its own, so copies to or from it go through setters that
  // take the other type; only between two oscillator LFOs is the plain Assign used.
  if (to == 4) {
    if (from == 4)
      dst.GetCommon().SetCommonLFO(CHUNK_COMMONLFO_CONST(src.GetCommon().GetCommonLFO()));
    else
      dst.GetCommon().SetCommonLFO(CHUNK_LFO_CONST(oscLFO(src, from)));
  } else if (from == 4) {
    const CHUNK_COMMONLFO_CONST lfo(src.GetCommon().GetCommonLFO());
    if (to % 2 == 0)
      dst.GetOSC(to / 2).SetLFO1(lfo);
    else
      dst.GetOSC(to / 2).SetLFO2(lfo);
  } else {
    oscLFO(dst, to).Assign(oscLFO(src, from));
  }
  return true;
}

// Copies the first insert effect of a stored program into the edit buffer. Works in program mode
// only.
bool CRemoteSynthImpl::CopyIFX1(int bank, int number) {
  if (soundMode_ != 2) return false;
  CHUNK_PROG src = GetProgramFromStorage(static_cast<eBankID>(bank), number);
  if (bank < 0 || bank > 3 || number < 0 || number > 127 || !src) return false;
  CHUNK_PROG edit = image_.GetProgEditBuffer();
  const int type = src.GetIFX1().GetType();
  // Tests the category of the program being edited, not that of the source: an organ's rotary
  // speaker may not be carried into a piano, for example.
  if ((type == kFxOrganVibratoChorus || type == kFxRotarySpeaker) &&
      edit.GetCommon().GetCategory() != kCategoryOrgan)
    return false;
  edit.SetIFX1(src.GetIFX1());
  // A failed send counts as an error only while connected. Offline the edit stands and the
  // sections are still refreshed, unlike in ResendProg, where a failed send returns false.
  if (link_->SendCurProgDump(edit.data(), kProgSize) < 0 && connected_) return false;
  SecUpdateFXType(kSecProgEdit);
  SecReinit(kSecProgEdit, nullptr);
  const ModeChange change{2, 2};
  SecReinit(kSecProgPlay, &change);
  Pause(100);
  return true;
}

bool CRemoteSynthImpl::CopyMasterEffects(int kind, int bank, int number, int parts) {
  // The source part is in the second byte, the target part in the lowest: 0x0102 copies part 1 to
  // part 2, and 0 copies all parts.
  const int from = (parts >> 8) & 0xFF, to = parts & 0xFF;
  if (from > 8) return false;
  const std::uint8_t* src = nullptr;
  if (kind == 0) {
    if (bank < 0 || number > 127) return false;
    CHUNK_PROG p = GetProgramFromStorage(static_cast<eBankID>(bank), number);
    if (!p) return false;
    src = p.data();
  } else if (kind == 1) {
    CHUNK_COMBI c = image_.GetCombi(number);
    if (!c) return false;
    src = c.data();
  } else {
    return false;
  }
  // The target depends on the current mode, the source on kind. A combination's effects can thus
  // be copied into a program and the reverse, since the offsets are the same in both records.
  const bool combi = soundMode_ == 0;
  if (!combi && soundMode_ != 2) return false;
  std::uint8_t* dst =
      combi ? image_.GetCombiEditBuffer().data() : image_.GetProgEditBuffer().data();
  // Record places shared by programs and combinations.
  constexpr std::size_t kMFX1 = 404, kMFX2 = 472, kMFXSize = 68, kEQ = 544, kEQSize = 64;
  if (from == 0 && to == 0) {
    // One run from 404 up to 608, 204 bytes, which also carries the four bytes between the end of
    // the second effect (540) and the EQ (544).
    std::memmove(dst + kMFX1, src + kMFX1, kEQ + kEQSize - kMFX1);
  } else {
    auto place = [&](int part, std::size_t* offset, std::size_t* size) {
      if (part == 1)
        *offset = kMFX1, *size = kMFXSize;
      else if (part == 2)
        *offset = kMFX2, *size = kMFXSize;
      else if (part == 3)
        *offset = kEQ, *size = kEQSize;
      else
        return false;
      return true;
    };
    std::size_t so = 0, ss = 0, dof = 0, ds = 0;
    // The sizes must agree: the two master effects, 68 bytes each, can replace one another, but
    // neither can be exchanged with the 64-byte EQ. Such a pair leaves the edit buffer unchanged.
    if (place(from, &so, &ss) && place(to, &dof, &ds) && ss == ds)
      std::memmove(dst + dof, src + so, ss);
  }
  return combi ? ResendCombi() : ResendProg();
}

// Fills one of the global block's four octave scales (target 0 to 3) or its all-note scale (target
// 4). The change is made in the image and the global section refreshed; nothing is sent from here.
// Source 0 gives twelve zeros, and key matters only to sources 1 and 2.
bool CRemoteSynthImpl::CopyScale(int source, int key, int target) {
  if (source < 0 || source > 13 || key < 0 || key > 11 || target < 0 || target > 4) return false;
  std::uint8_t* global = image_.data();
  constexpr std::size_t kOctaveScales = 16, kAllNoteScale = 64;
  std::int8_t values[128] = {};
  if (source == 1 || source == 2) {
    for (int n = 0; n < 12; ++n) {
      const int table =
          source == 1 ? XEUtils::CopyScale_GetMajor(n) : XEUtils::CopyScale_GetMinor(n);
      const int offset = source == 1 ? XEUtils::CopyScale_GetMajorOffset(key)
                                     : XEUtils::CopyScale_GetMinorOffset(key);
      // Integer arithmetic that drops the fraction: a difference of 33 gives 4224 / 330, stored as
      // 12. Differences from -330 to 329 fit the signed byte.
      values[n] = static_cast<std::int8_t>((table - offset) * 128 / 330);
    }
  } else if (source >= 3 && source <= 8) {
    std::memcpy(values, XEUtils::CopyScale_GetRomScaleTable(source), 12);
  } else if (source == 9) {
    // This table has a value for each of the 128 notes, so it fits only the all-note scale. With
    // an octave scale as target nothing is copied, yet the call succeeds.
    if (target == 4) std::memcpy(global + kAllNoteScale, XEUtils::CopyScale_GetStretchTable(), 128);
    SecReinit(kSecGlobal, nullptr);
    return true;
  } else if (source >= 10) {
    // Sources 10 to 13 are the global block's own octave scales: 12 starts at 16 + 2 * 12 = 40.
    // Going through values makes it harmless if source and target are the same scale.
    std::memcpy(values, global + kOctaveScales + (source - 10) * 12, 12);
  }
  if (target < 4) {
    std::memcpy(global + kOctaveScales + target * 12, values, 12);
  } else {
    // Repeats the twelve values over the whole keyboard: note 60 takes value 0, and the last note,
    // 127, value 7.
    for (int n = 0; n < 128; ++n)
      global[kAllNoteScale + n] = static_cast<std::uint8_t>(values[n % 12]);
  }
  SecReinit(kSecGlobal, nullptr);
  return true;
}

}  // namespace Oskend
