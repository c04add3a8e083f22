/*
 * Converts between running numbers, bank and program pairs and stored sound indexes, and builds
 * the names shown for sounds, categories and MIDI ports. The functions keep no state and answer
 * bad input with a fallback value instead of throwing.
 */
#include "model/XEUtils.h"

#include <cstdio>

#include "model/ChunkRemoteSynth.h"
#include "model/CopyScaleTables.h"

namespace {

const char* const kCategoryNames[XEUtils::kCategoryCount] = {
    "A.PIANO", "E.PIANO", "ORGAN", "STRINGS", "BRASS", "SYNTH", "USER"};
const char* const kNoCategory = "-----";
const char* const kProgramBankLetters[] = {"A", "B", "C", "D"};

std::uint8_t SoundByte(int v) {
  return v >= 0 && v < Oskend::SSoundIndex::kNone ? static_cast<std::uint8_t>(v)
                                                  : Oskend::SSoundIndex::kNone;
}

// Takes a reference to exactly 12 entries, so a table of another length does not compile.
signed char Entry(const signed char (&table)[12], int i) { return i >= 0 && i < 12 ? table[i] : 0; }

}  // namespace

Oskend::SSoundIndex XEUtils::BankProg2SoundIndex(Oskend::eBankID bank, int program, eMode, bool) {
  return Oskend::SSoundIndex{SoundByte(bank), SoundByte(program)};
}

bool XEUtils::SoundIndex2BankProg(const Oskend::SSoundIndex& index, Oskend::eBankID* bank,
                                  int* program, eMode) {
  // The outputs are written even when the result is false, so a caller can receive 255 as a bank
  // or number and must test the result first.
  if (bank != nullptr) *bank = static_cast<Oskend::eBankID>(index.bank);
  if (program != nullptr) *program = index.number;
  return index.bank < Oskend::SSoundIndex::kNone && index.number < Oskend::SSoundIndex::kNone;
}

bool XEUtils::Int2BankProg(int n, Oskend::eBankID* bank, int* program, eMode mode) {
  if (n < 0) return false;
  // In program modes 300 becomes bank 2, program 44. The combination modes stop at 127, so their
  // bank is always 0. Other modes have no upper limit, and the bank can pass D: 1000 gives bank 7.
  switch (mode) {
    case eMode_ProgPlay:
    case eMode_ProgEdit:
      if (n >= 512) return false;
      break;
    case eMode_Combi:
    case eMode_CombiNoDump:
    case eMode_Multi:
      if (n >= 128) return false;
      break;
    default:
      break;
  }
  if (bank != nullptr) *bank = static_cast<Oskend::eBankID>(n / 128);
  if (program != nullptr) *program = n % 128;
  return true;
}

std::string XEUtils::GetProgramBankString(Oskend::eBankID bank) {
  return bank >= Oskend::eBankID_A && bank <= Oskend::eBankID_D ? kProgramBankLetters[bank] : "";
}

std::string XEUtils::GetCombiBankString(Oskend::eBankID bank) {
  return bank == Oskend::eBankID_A ? "A" : "";
}

std::string XEUtils::GetCombiNumberString(int number) {
  // Five to a letter, as the instrument's panel groups them.
  std::string s(1, static_cast<char>('A' + number / 5));
  // Number 7 gives 'A' + 1 and 7 % 5 + 1, so "B-3". The range is not checked here;
  // GetSoundNumberString checks it before calling.
  return s + "-" + std::to_string(number % 5 + 1);
}

std::string XEUtils::GetProgramNumberString(int number) {
  char buf[16];
  // Three digits is a minimum width: 1000 prints in full.
  std::snprintf(buf, sizeof buf, "%03d", number);
  return buf;
}

std::string XEUtils::GetSoundNumberString(int soundMode, int bank, int number) {
  const bool performance = soundMode == eMode_Combi || soundMode == eMode_CombiNoDump;
  if (performance && bank == Oskend::eBankID_A && number >= 0 &&
      number < static_cast<int>(Oskend::RemoteSynthLayout::kCombiCount))
    return GetCombiNumberString(number);
  // A bank below 0 or above 25 has no letter and shows as "?".
  const std::string letter = bank >= 0 && bank < 26 ? std::string(1, static_cast<char>('A' + bank)) : "?";
  return letter + GetProgramNumberString(number);
}

std::string XEUtils::GetSoundWords(int soundMode, int bank, int number) {
  const bool performance = soundMode == eMode_Combi || soundMode == eMode_CombiNoDump;
  return (performance ? "performance " : "program ") + GetSoundNumberString(soundMode, bank, number);
}

bool XEUtils::GetCategoryName(std::string& out, Oskend::IRemoteSynth*, int, int category,
                              bool valid) {
  out =
      valid && category >= 0 && category < kCategoryCount ? kCategoryNames[category] : kNoCategory;
  return true;
}

std::string XEUtils::GetMIDIPortName(const std::vector<MIDIDevKey>& keys, const MIDIDevKey& key) {
  int sameType = 0;
  // The whole list is counted first because even the first port needs its number once a second of
  // its type exists.
  for (const MIDIDevKey& k : keys) sameType += k.type == key.type;
  int before = 0;
  bool found = false;
  for (const MIDIDevKey& k : keys) {
    if (k == key) {
      found = true;
      break;
    }
    // Only ports of the same type count. With target, other, target in the list, the last has one
    // before it and becomes "USB-MIDI #2".
    before += k.type == key.type;
  }
  if (!found) return "";
  if (key.type != kDevTypeTarget) return "Unknown";
  std::string name = "USB-MIDI";
  if (sameType >= 2) name += " #" + std::to_string(before + 1);
  return name;
}

signed char XEUtils::CopyScale_GetMajor(int i) { return Entry(COPYSCALE_MAJOR, i); }
signed char XEUtils::CopyScale_GetMajorOffset(int key) {
  return Entry(COPYSCALE_MAJOR_OFFSET, key);
}
signed char XEUtils::CopyScale_GetMinor(int i) { return Entry(COPYSCALE_MINOR, i); }
signed char XEUtils::CopyScale_GetMinorOffset(int key) {
  return Entry(COPYSCALE_MINOR_OFFSET, key);
}

const signed char* XEUtils::CopyScale_GetRomScaleTable(int n) {
  // Scales 3 to 8 sit in rows 0 to 5, hence n - 3.
  return n >= 3 && n <= 8 ? COPYSCALE_ROM_SCALES[n - 3] : nullptr;
}

const signed char* XEUtils::CopyScale_GetStretchTable() { return COPYSCALE_STRETCH; }
