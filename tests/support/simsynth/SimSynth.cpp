/*
 * Simulates the instrument at the level of its MIDI messages, over one flat memory image that
 * holds the stored programs and combis, the global data and an edit buffer for each of the two
 * sound kinds. Handle sorts incoming messages: short ones select sounds, own SysEx goes to
 * HandleOwn, and incoming dumps go on to HandleDumpIn. Region turns a dump address into a place in
 * the image. The Panel methods act as the player at the instrument and return what it would send.
 * Settings bend the replies, and log_ records what the host did.
 */
#include "tests/support/simsynth/SimSynth.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/CAccessorUBF8.h"
#include "model/ChunkProgAncesterBase.h"
#include "remote/SXMessage.h"
#include "remote/SynthSysEx.h"
#include "tests/support/simsynth/SimSynthParams.h"
#include "tests/support/simsynth/SynthReplies.h"

namespace vesk::test {

using Oskend::SynthSysEx;
using S = SynthSysEx;
using R = SynthReplies;

SimSynth::SimSynth(SimSynthSettings settings) : settings_(std::move(settings)), memory_(kImageSize, 0) {}

// A xorshift generator fills the image, so the same seed gives the same contents. The seed touches
// only the low 32 bits of the start value, which therefore cannot be zero, the one state the
// generator would never leave.
void SimSynth::FillPattern(uint32_t seed) {
  uint64_t x = 0x9E3779B97F4A7C15ull ^ seed;
  for (size_t i = 0; i < memory_.size(); i += 8) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // The last copy is shortened when the image size is not a multiple of eight.
    std::memcpy(memory_.data() + i, &x, std::min<size_t>(8, memory_.size() - i));
  }
}

namespace {

// Category words of the seven program categories and words before them,
// for readable names.
constexpr const char* kCategoryWords[7] = {"Piano", "E.Piano", "Organ", "Strings",
                                           "Brass", "Synth", "User"};
constexpr const char* kAdjectives[16] = {"Bright", "Warm",  "Soft", "Dark", "Big",   "Thin",
                                         "Wide",   "Deep",  "Clean", "Dirty", "Old", "New",
                                         "Hard",   "Sweet", "Cold", "Pure"};
// The category byte of a program record (low 5 bits; sub-category above)
// and of a performance record.
constexpr unsigned kProgCategory = 630;
constexpr unsigned kCombiCategory = 824;
constexpr unsigned kProgSends = 94;
constexpr unsigned kTimbreRecord = 628;
constexpr unsigned kTimbreStride = 44;
constexpr int kCurrentTimbreId = 0x10A;
// A timbre's switch (its parameter 0x2B): bit 6 of its byte 27.
constexpr unsigned kTimbreSwitch = 27;
constexpr uint8_t kTimbreSwitchBit = 0x40;

// Serves programs and combis alike, which relies on both records keeping their name in the same
// place.
void PutName(uint8_t* record, const std::string& name) {
  Oskend::ProgAncesterLayout::WriteName(record, name);
}

// Keeps the upper three bits, the sub-category: 0xE3 with category 5 becomes 0xE5.
void PutCategory(uint8_t* byte, int category) {
  *byte = static_cast<uint8_t>((*byte & ~0x1F) | (category & 0x1F));
}

}  // namespace

// Overwrites only chosen fields and leaves the rest of the image as it was, so it belongs after
// FillPattern, which would wipe out its work.
void SimSynth::ShapeAsInstrument() {
  uint8_t* m = memory_.data();
  // Program k of the 512 (bank * 128 + number) is of category k mod 7.
  for (int bank = 0; bank < int(S::kProgBanks); ++bank)
    for (int n = 0; n < int(S::kProgsPerBank); ++n) {
      uint8_t* p = m + ProgOffset(bank, n);
      const int category = (bank * 128 + n) % 7;
      const int k = bank * 128 + n;
      // Program 130 (bank 1, number 2) has category 130 mod 7 = 4 and adjective 18 mod 16 = 2, and
      // so is called "Soft Brass".
      PutName(p, std::string(kAdjectives[k / 7 % 16]) + " " + kCategoryWords[category]);
      PutCategory(p + kProgCategory, category);
      // The two effect sends a timbre takes from its program are levels.
      p[kProgSends] &= 0x7F;
      p[kProgSends + 1] &= 0x7F;
    }
  // The range covers the 512 programs as one running number; EnterMode reads timbres back with the
  // same accessor.
  const CAccessorBNKPGM program(0, 511);
  for (int c = 0; c < int(S::kCombis); ++c) {
    uint8_t* p = m + CombiOffset(c);
    char name[32];
    // Five to a letter: combi 7 is "Perf B-3".
    std::snprintf(name, sizeof name, "Perf %c-%d", 'A' + c / 5, c % 5 + 1);
    PutName(p, name);
    PutCategory(p + kCombiCategory, c % 7);
    // Timbre t plays one of the programs of category t mod 6, picked by
    // the pattern; the six main timbres play.
    for (int t = 0; t < 12; ++t) {
      uint8_t* timbre = p + kTimbreRecord + kTimbreStride * unsigned(t);
      // k is at most 72, so the largest program number is 7 * 72 + 5 = 509, inside the range.
      // Adding t mod 6 to a multiple of 7 fixes the category: k = 10 with timbre 8 gives program
      // 72, category 2.
      const int k = (timbre[0] + 7 * timbre[1]) % 73;
      program.PutRaw(timbre, 0, 7 * k + t % 6);
      if (t < 6) timbre[kTimbreSwitch] |= kTimbreSwitchBit;
    }
  }
  // Done last so that the edit buffers hold the shaped records. The remainder keeps the combi
  // number in range when the current program number is higher than the last combi.
  std::memcpy(m + kProgEditOffset, m + ProgOffset(curBank_, curProg_), S::kProgSize);
  std::memcpy(m + kCombiEditOffset, m + CombiOffset(curProg_ % int(S::kCombis)), S::kCombiSize);
}

// Does no range check of its own; Region checks bank and number before it asks for an offset.
unsigned SimSynth::ProgOffset(int bank, int prog) {
  return kProgBanksOffset + unsigned(bank) * S::kProgBankSize + unsigned(prog) * S::kProgSize;
}

unsigned SimSynth::CombiOffset(int num) { return kCombisOffset + unsigned(num) * S::kCombiSize; }

// With wrongChannel set the replies move one channel up, and the mask wraps 15 round to 0.
uint8_t SimSynth::ReplyChannel() const {
  return static_cast<uint8_t>((settings_.channel + (settings_.wrongChannel ? 1 : 0)) & 0x0F);
}

SimSynth::Msg SimSynth::Faulted(Msg m) const {
  if (!settings_.strayBytes.empty() && m.size() >= 2 && m[0] == 0xF0) {
    // The clamp keeps the stray bytes between the first and the last byte: in a message of 9 bytes
    // a position of 20 becomes 8, just before the closing F7.
    const size_t at = std::clamp<size_t>(settings_.strayAt, 1, m.size() - 1);
    m.insert(m.begin() + at, settings_.strayBytes.begin(), settings_.strayBytes.end());
  }
  return m;
}

SimSynth::Msg SimSynth::StatusMsg(uint8_t s) const { return Faulted(R::Status(ReplyChannel(), s)); }

// Offset and size are to be used only when this returns true. Reads and writes of whole dumps go
// through here, so its checks keep them inside the image.
bool SimSynth::Region(uint8_t kind, int bank, int num, bool current, unsigned* offset, unsigned* size) const {
  // Only programs and combis have an edit buffer; bank and number play no part for them.
  if (current) {
    if (kind == S::kKindProg) *offset = kProgEditOffset;
    else if (kind == S::kKindCombi) *offset = kCombiEditOffset;
    else return false;
    *size = S::DataSize(kind);
    return true;
  }
  switch (kind) {
    case S::kKindProg:
      if (bank < 0 || bank >= int(S::kProgBanks) || num < 0 || num >= int(S::kProgsPerBank)) return false;
      *offset = ProgOffset(bank, num);
      break;
    // The number is not looked at for whole banks, for which HandleOwn passes -1.
    case S::kKindProgBank:
      if (bank < 0 || bank >= int(S::kProgBanks)) return false;
      *offset = ProgOffset(bank, 0);
      break;
    case S::kKindCombi:
      if (bank != 0 || num < 0 || num >= int(S::kCombis)) return false;
      *offset = CombiOffset(num);
      break;
    case S::kKindAllCombis:
      if (bank != 0) return false;
      *offset = kCombisOffset;
      break;
    // There is a single global block, so bank and number are ignored.
    case S::kKindGlobal: *offset = kGlobalOffset; break;
    default: return false;
  }
  *size = S::DataSize(kind);
  return true;
}

// An empty message means that the address names no region; HandleOwn answers such a request with a
// status.
SimSynth::Msg SimSynth::MakeDump(uint8_t kind, int bank, int num, bool current) const {
  unsigned off = 0, size = 0;
  if (!Region(kind, bank, num, current, &off, &size)) return {};
  const uint8_t ch = ReplyChannel();
  uint8_t bankByte = static_cast<uint8_t>(bank);
  if (kind == S::kKindCombi || kind == S::kKindAllCombis) bankByte = S::CombiBankToWire(bank);
  // A number of -1, used for whole banks, goes out as 0 in the header.
  const Msg hdr = current ? S::CurDumpHeader(ch, kind)
                          : S::DumpHeader(ch, kind, bankByte, static_cast<uint8_t>(num < 0 ? 0 : num));
  Msg m = S::Dump(hdr, memory_.data() + off, size);
  if (settings_.dumpFault == SimSynthSettings::DumpFault::kTruncated) {
    // The cut is limited to the data between header and closing byte, so a truncated dump is still
    // a well-formed SysEx message, only with too little in it.
    const size_t cut = std::min<size_t>(settings_.dumpFaultBytes, m.size() - hdr.size() - 1);
    m.erase(m.end() - 1 - cut, m.end() - 1);
  } else if (settings_.dumpFault == SimSynthSettings::DumpFault::kOversize) {
    // The surplus goes in front of the closing F7 for the same reason.
    m.insert(m.end() - 1, settings_.dumpFaultBytes, 0x55);
  }
  return Faulted(std::move(m));
}

// Must be asked with the key HandleOwn counts under: number -1 for whole banks, and bank 0 with
// number 0 for the edit buffers.
size_t SimSynth::DumpRequestsOf(uint8_t kind, int bank, int number, bool current) const {
  const auto it = requestsOf_.find({kind, bank, number, current});
  return it == requestsOf_.end() ? 0 : it->second;
}

std::vector<SimSynth::Msg> SimSynth::Handle(const uint8_t* msg, unsigned len) {
  std::vector<Msg> out;
  if (!msg || len == 0) return out;
  if (msg[0] != 0xF0) {
    HandleShort(msg, len);
    return out;
  }
  if (len < 2 || msg[len - 1] != 0xF7) return out;  // not a complete message
  const uint8_t ch = settings_.channel;
  // 7F in the channel's place addresses every device, so it is accepted besides the instrument's
  // own channel.
  if (len == 6 && msg[1] == 0x7E && (msg[2] == 0x7F || msg[2] == ch) && msg[3] == 0x06 && msg[4] == 0x01) {
    out.push_back(Faulted(R::IdentityReply(ch, settings_.member, settings_.version)));
  } else if (len >= 8 && msg[1] == 0x7F && (msg[2] == ch || msg[2] == 0x7F) && msg[3] == 0x04 && msg[4] == 0x01) {
    // The volume is 14 bits with the low seven first: the bytes 10 40 (hex) give 16 + 128 * 64 =
    // 8208.
    volume_ = (msg[5] & 0x7Fu) + 128u * (msg[6] & 0x7Fu);
    log_.push_back({.kind = SimSynthEvent::kMasterVolume, .value = int(volume_)});
  } else if (S::IsOwn(msg, len, ch) && len >= 8) {
    HandleOwn(msg, len, out);
  }
  // Silence drops the answers only after the message has been carried out, so memory and log
  // change as usual.
  if (settings_.silent) out.clear();
  return out;
}

void SimSynth::HandleShort(const uint8_t* msg, unsigned len) {
  const uint8_t st = msg[0];
  // Song select is a system message without a channel, so it has to be taken before the channel
  // test below.
  if (st == 0xF3 && len >= 2) {
    curProg_ = msg[1] & 0x7F;
    log_.push_back({.kind = SimSynthEvent::kSongSelect, .number = curProg_});
    return;
  }
  if ((st & 0x0F) != settings_.channel) return;
  if ((st & 0xF0) == 0xB0 && len >= 3) {
    // Bank select is only remembered; it takes effect with the next program change.
    if (msg[1] == 0x00) bankMsb_ = msg[2];
    if (msg[1] == 0x20) bankLsb_ = msg[2];
    if (msg[1] == 122) {
      localControlSwitched_ = true;
      localControlOn_ = msg[2] != 0;
    }
  } else if ((st & 0xF0) == 0xC0 && len >= 2) {
    // Bank and number must both be set before LoadCurrentSound, which reads them to find the
    // record to copy.
    curBank_ = bankLsb_;
    curProg_ = msg[1] & 0x7F;
    LoadCurrentSound();
    log_.push_back({.kind = SimSynthEvent::kProgramChange, .bank = curBank_, .number = curProg_, .mode = mode_});
  }
}

// The length is tested first, so the bytes at 6 and len - 1 exist when they are read.
bool SimSynth::IsStoreRequest(const uint8_t* msg, unsigned len) const {
  return len >= 8 && msg[len - 1] == 0xF7 && S::IsOwn(msg, len, settings_.channel) &&
         (msg[6] == S::kFnWriteReq || msg[6] == S::kFnBankStoreReq);
}

void SimSynth::HandleOwn(const uint8_t* msg, unsigned len, std::vector<Msg>& out) {
  const uint8_t fn = msg[6];
  const uint8_t ch = ReplyChannel();
  switch (fn) {
    case S::kFnModeAndStateReq:
      out.push_back(Faulted(R::ModeAndStateReply(ch, mode_, settings_.state)));
      return;
    case S::kFnCurDumpReq:
    case S::kFnDumpReq: {
      ++dumpRequests_;
      const bool current = fn == S::kFnCurDumpReq;
      const uint8_t kind = msg[7];
      int bank = 0, num = 0;
      // A request too short for an address keeps bank and number at 0, is counted under these and
      // is turned down further on.
      if (!current && len >= 12) {
        bank = (kind == S::kKindCombi || kind == S::kKindAllCombis) ? S::CombiBankFromWire(msg[8]) : msg[8];
        num = kind == S::kKindProgBank || kind == S::kKindAllCombis ? -1 : msg[10];
      }
      // Counted before the settings can refuse it, so refused requests show in the count too.
      ++requestsOf_[{kind, bank, num, current}];
      const auto& refused = settings_.refusedDumps;
      // A negative status switches refusal off. With an empty list every dump request is refused,
      // edit buffers included; with entries, only the stored dumps named there.
      if (settings_.dumpRequestStatus >= 0 &&
          (refused.empty() || std::any_of(refused.begin(), refused.end(), [&](const SimSynthSettings::DumpOf& d) {
             return !current && d.kind == kind && d.bank == bank && d.number == num;
           }))) {
        out.push_back(StatusMsg(static_cast<uint8_t>(settings_.dumpRequestStatus)));
        return;
      }
      if (!current && len < 12) {
        out.push_back(StatusMsg(kInvalidStatus));
        return;
      }
      Msg d = MakeDump(kind, bank, num, current);
      out.push_back(d.empty() ? StatusMsg(kInvalidStatus) : std::move(d));
      return;
    }
    case S::kFnWriteReq: {
      unsigned from = 0, to = 0, size = 0;
      const uint8_t kind = len >= 12 ? msg[7] : 0xFF;
      const int bank = len >= 12 ? msg[8] : -1, num = len >= 12 ? msg[10] : -1;
      // The first call finds the stored record to write, the second the edit buffer to copy from.
      // Both use the same kind, so size holds for either.
      if ((kind != S::kKindProg && kind != S::kKindCombi) || !Region(kind, bank, num, false, &to, &size) ||
          !Region(kind, 0, 0, true, &from, &size)) {
        out.push_back(StatusMsg(kInvalidStatus));
        return;
      }
      // A positive byte is answered at once, with nothing stored or logged. Zero means success
      // whatever statusByte says, and a negative value leaves the decision to statusByte.
      if (settings_.writeStatusByte > 0) {
        out.push_back(StatusMsg(static_cast<uint8_t>(settings_.writeStatusByte)));
        return;
      }
      const uint8_t status = settings_.writeStatusByte == 0 ? 0 : settings_.statusByte;
      // A store the instrument refuses (write protected) leaves its memory.
      if (status == 0) std::memmove(memory_.data() + to, memory_.data() + from, size);
      // Logged even when statusByte refused the write, so the entry proves the request and not the
      // store.
      log_.push_back({.kind = SimSynthEvent::kWrite, .dumpKind = kind, .bank = bank, .number = num});
      out.push_back(StatusMsg(status));
      return;
    }
    case S::kFnBankStoreReq: {
      const uint8_t kind = len >= 10 ? msg[7] : 0xFF;
      const int bank = len >= 10 ? msg[8] : -1;
      const bool ok = (kind == S::kKindProg && bank >= 0 && bank < int(S::kProgBanks)) ||
                      (kind == S::kKindCombi && bank == 0);
      if (!ok) {
        out.push_back(StatusMsg(kInvalidStatus));
        return;
      }
      // Nothing in memory moves here: the request is only logged and answered.
      log_.push_back({.kind = SimSynthEvent::kBankStore, .dumpKind = kind, .bank = bank});
      out.push_back(StatusMsg(settings_.statusByte));
      return;
    }
    case S::kFnCurDump:
    case S::kFnDump:
      HandleDumpIn(msg, len, out);
      return;
    case S::kFnModeChange:
      // With programPlayAsEdit a request for mode 2 lands in mode 3. The answer below is built
      // from mode_ and so tells the host the mode really entered.
      EnterMode(settings_.programPlayAsEdit && (msg[7] & 0x7F) == 2 ? 3 : msg[7] & 0x7F);
      log_.push_back({.kind = SimSynthEvent::kModeChange, .mode = mode_});
      out.push_back(settings_.modeChangeByStatus ? StatusMsg(settings_.statusByte)
                                                 : Faulted(S::ModeChange(ch, mode_)));
      return;
    case S::kFnParamChange:
      if (len >= S::kParamChangeLen) {
        const int id = S::GetParamId(msg + 8), value = S::GetParamValue(msg + 12);
        // Made for each change: a copy of the instrument must not share
        // the sections laid over another's memory.
        SimSynthParams(memory_).Apply(mode_, msg[7], id, value);
        // Remembers the timbre chosen in the performance, which EnterMode needs to find the
        // program to edit.
        if (msg[7] <= 1 && id == kCurrentTimbreId) curTimbre_ = value;
        log_.push_back({.kind = SimSynthEvent::kParamChange, .section = msg[7], .id = id, .value = value});
      }
      return;
    case S::kFnSysExFilter:
      // Byte 7 tells a query (0) from a setting (2); the setting is logged but gets no answer.
      if (len >= 10 && msg[7] == 0x00) {
        out.push_back(Faulted(R::SysExFilterReply(ch, static_cast<uint8_t>(filter_))));
      } else if (len >= 10 && msg[7] == 0x02) {
        filter_ = msg[8] ? 1 : 0;
        log_.push_back({.kind = SimSynthEvent::kSysExFilter, .value = filter_});
      }
      return;
    default: return;
  }
}

void SimSynth::HandleDumpIn(const uint8_t* msg, unsigned len, std::vector<Msg>& out) {
  std::vector<uint8_t> scratch;
  const Oskend::SXMessage m = Oskend::SXMessage::DecodeWire(msg, len, settings_.channel, scratch);
  if (!m.IsDump()) return;
  const bool current = msg[6] == S::kFnCurDump;
  const uint8_t kind = msg[7];
  unsigned off = 0, size = 0;
  // The decoded size must equal the region's exactly, which keeps the copy below inside its
  // record.
  if (!m.accepted || !Region(kind, m.bank, m.number, current, &off, &size) || size != m.size) {
    log_.push_back({.kind = SimSynthEvent::kDumpRefused, .dumpKind = kind});
    out.push_back(StatusMsg(kInvalidStatus));
    return;
  }
  // Only the addressed region changes: a dump to a stored program does not refresh the edit
  // buffer, even if that program is the current one.
  std::memcpy(memory_.data() + off, m.data, size);
  log_.push_back({.kind = SimSynthEvent::kDumpReceived,
                  .dumpKind = kind,
                  .bank = m.bank,
                  .number = m.number,
                  .current = current});
  // The data is already in memory at this point, so a failure in statusByte changes the answer and
  // not the result.
  out.push_back(StatusMsg(settings_.statusByte));
}

// Builds the message only; the instrument's own memory keeps its value.
SimSynth::Msg SimSynth::PanelParamChange(uint8_t section, int id, int value) {
  return Faulted(S::ParamChange(ReplyChannel(), section, id, value));
}

// Moves the instrument to the sound as well as reporting it. The three messages must be delivered
// in order, since the bank select has to come before the program change.
std::vector<SimSynth::Msg> SimSynth::PanelProgramChange(int bank, int prog) {
  const uint8_t n = settings_.channel & 0x0F;
  // In combination mode the editor reads bank select values above 7 as the
  // bank plus one.
  const int lsb = (mode_ <= 1 && bank >= 7) ? bank + 1 : bank;
  curBank_ = bank;
  curProg_ = prog;
  LoadCurrentSound();
  return {{uint8_t(0xB0 | n), 0x00, 0x00},
          {uint8_t(0xB0 | n), 0x20, uint8_t(lsb & 0x7F)},
          {uint8_t(0xC0 | n), uint8_t(prog & 0x7F)}};
}

void SimSynth::EnterMode(uint8_t mode) {
  // Kept because the test below depends on the mode being left, which the next line overwrites.
  const uint8_t from = mode_;
  mode_ = mode;
  if (mode_ != 3 || from == 2 || from == 3) return;
  // Program edit entered from elsewhere than program play edits the
  // program of the performance's current timbre.
  const uint8_t* timbre =
      memory_.data() + kCombiEditOffset + kTimbreRecord + kTimbreStride * unsigned(curTimbre_ & 15);
  const int p = CAccessorBNKPGM(0, 511).GetRaw(timbre, 0);
  // A number outside the stored programs leaves the current sound as it is. Otherwise 300 splits
  // into bank 2, program 44.
  if (p < 0 || p >= int(S::kProgBanks * S::kProgsPerBank)) return;
  curBank_ = p / 128;
  curProg_ = p % 128;
  LoadCurrentSound();
}

// Copies the selected record over the matching edit buffer, so unsaved edits there are lost. Modes
// 0 and 1 load a combi, 2 and 3 a program; higher modes load nothing.
void SimSynth::LoadCurrentSound() {
  if (mode_ <= 1) {
    // A selection beyond the combis leaves the edit buffer unchanged.
    if (curBank_ == 0 && curProg_ < int(S::kCombis))
      std::memcpy(memory_.data() + kCombiEditOffset, memory_.data() + CombiOffset(curProg_),
                  S::kCombiSize);
  } else if (mode_ <= 3 && curBank_ >= 0 && curBank_ < int(S::kProgBanks)) {
    std::memcpy(memory_.data() + kProgEditOffset, memory_.data() + ProgOffset(curBank_, curProg_),
                S::kProgSize);
  }
}

// Goes through EnterMode like a request from the host, so entering mode 3 can load a timbre's
// program here as well.
SimSynth::Msg SimSynth::PanelModeChange(uint8_t mode) {
  EnterMode(mode & 0x7F);
  return Faulted(S::ModeChange(ReplyChannel(), mode_));
}

// The mask keeps the 14 bits a volume message can carry. This message skips Faulted and
// ReplyChannel, so stray bytes and the wrong channel do not affect it.
SimSynth::Msg SimSynth::PanelMasterVolume(unsigned volume) {
  volume_ = volume & 0x3FFF;
  return S::MasterVolume(settings_.channel, volume_);
}

// Returns an empty message for an address that does not exist, which the caller has to check.
SimSynth::Msg SimSynth::PanelDump(uint8_t kind, int bank, int num, bool current) {
  return MakeDump(kind, bank, num, current);
}

}  // namespace vesk::test
