/*
 * Stateless helpers that answer the editor's questions about the synthesizer model: sound
 * categories, bank and program names, tempo, host automation and MIDI ports. Stored sounds are
 * reached by walking from the synth to a bank list, a bank and a sound, while the sound being
 * edited is reached through the edit buffer of its mode. Missing objects along the way yield a
 * fallback such as -1, 0, an empty string or dashes. Reporting a bulk change to the host takes two
 * steps: a snapshot of the automated values before it, then a comparison after it.
 */
#include "editor/shell/XESynthUtils.h"

#include <algorithm>
#include <cstdlib>

#include "model/IBank.h"
#include "model/IBankList.h"
#include "model/ISection.h"
#include "model/ISound.h"
#include "model/ISoundSection.h"
#include "platform/CHfcPopupMenu.h"
#include "remote/IRemoteSynth.h"

using Oskend::IRemoteSynth;

std::string XESynthUtils::mProductName;

namespace {

// These ids address the same fields in the combi and the program edit buffer, so the category
// getters and setters need only pick the section.
constexpr int kCategoryId = 0x0101;
constexpr int kSubCategoryId = 0x0102;
constexpr int kTempoId = 0x100;
// Offsets into the raw data of a stored sound, which differ by sound type; edit buffers are read
// by parameter id instead.
constexpr unsigned kProgCategoryByte = 630;
constexpr unsigned kCombiCategoryByte = 824;
const char* const kDashes = "------------------------";

// Both program modes share the eMode_ProgEdit buffer. Any other mode gives null, which the getters
// turn into -1 and the setters into no write.
Oskend::ISection* CategorySection(IRemoteSynth* synth, int mode) {
  if (mode == eMode_Combi) return synth->GetEditBuffer(eMode_Combi);
  if (mode == eMode_ProgPlay || mode == eMode_ProgEdit) return synth->GetEditBuffer(eMode_ProgEdit);
  return nullptr;
}

Oskend::IBank* Bank(IRemoteSynth* synth, int mode, int bank) {
  // The negative check must come before the cast below, which would turn -1 into a huge unsigned
  // index.
  if (!synth || bank < 0) return nullptr;
  Oskend::IBankList* list = synth->GetAllSounds(mode);
  return list ? list->GetAt(static_cast<unsigned>(bank)) : nullptr;
}

Oskend::ISound* Sound(IRemoteSynth* synth, int mode, int bank, int program) {
  Oskend::IBank* b = Bank(synth, mode, bank);
  return b && program >= 0 ? b->GetAt(static_cast<unsigned>(program)) : nullptr;
}

// The category byte of a stored sound, -1 when it cannot be read.
int CategoryByte(IRemoteSynth* synth, int mode, int bank, int program) {
  Oskend::ISound* s = Sound(synth, mode, bank, program);
  if (!s) return -1;
  uint8_t byte = 0;
  const unsigned at = mode == 0 ? kCombiCategoryByte : kProgCategoryByte;
  // A read that does not deliver exactly one byte counts as failure, so the initial 0 is never
  // taken for category 0.
  if (s->RawGet(&byte, at, 1) != 1) return -1;
  return byte;
}

// Shared by the input and output lists; a null list or an index outside it gives an empty name.
std::string PortName(std::vector<MIDIDevKey>* keys, int i) {
  if (!keys || i < 0 || i >= static_cast<int>(keys->size())) return "";
  return (*keys)[static_cast<size_t>(i)].name;
}

}  // namespace

int XESynthUtils::GetCurSoundCategory(IRemoteSynth* synth, int mode) {
  if (!synth) return 0;
  Oskend::ISection* s = CategorySection(synth, mode);
  return s ? s->GetParamI(kCategoryId) : -1;
}

int XESynthUtils::GetCurSoundSubCategory(IRemoteSynth* synth, int mode) {
  if (!synth) return 0;
  Oskend::ISection* s = CategorySection(synth, mode);
  return s ? s->GetParamI(kSubCategoryId) : -1;
}

// The result tells only whether there was a synth: a mode without a category section still returns
// true with nothing written.
bool XESynthUtils::SetCurSoundCategory(IRemoteSynth* synth, int mode, int value) {
  if (!synth) return false;
  if (Oskend::ISection* s = CategorySection(synth, mode)) s->PutParamI(kCategoryId, value);
  return true;
}

bool XESynthUtils::SetCurSoundSubCategory(IRemoteSynth* synth, int mode, int value) {
  if (!synth) return false;
  if (Oskend::ISection* s = CategorySection(synth, mode)) s->PutParamI(kSubCategoryId, value);
  return true;
}

// Splits the packed category byte: the low five bits are the category, the top three the
// subcategory. For example 0x65 gives category 5 and subcategory 3. On a -1 return, sub is left
// untouched.
int XESynthUtils::GetCategory(IRemoteSynth* synth, int mode, int bank, int program, int* sub) {
  if (!synth || bank == 255 || program == 255 || bank >= 4 || !synth->GetAllSounds(mode))
    return -1;
  // Modes other than 0 and 2 answer category 0 and subcategory 0 without reading the sound.
  if (mode != 0 && mode != 2) {
    if (sub) *sub = 0;
    return 0;
  }
  const int byte = CategoryByte(synth, mode, bank, program);
  if (byte < 0) return -1;
  if (sub) *sub = byte >> 5;
  return byte & 0x1F;
}

int XESynthUtils::GetSubCategory(IRemoteSynth* synth, int mode, int bank, int program) {
  if (!synth || bank == 255 || program == 255 || !synth->GetAllSounds(mode)) return -1;
  // 255 marks a mode for which no subcategory is read, as distinct from -1 for a failed lookup.
  if (mode != 0 && mode != 2) return 255;
  const int byte = CategoryByte(synth, mode, bank, program);
  return byte < 0 ? -1 : byte >> 5;
}

// False means the mode has no subcategory names. True with dashes in out means the name could not
// be looked up, so callers can show out either way.
bool XESynthUtils::GetSubCategoryName(std::string& out, IRemoteSynth* synth, int mode,
                                      int category, int sub, bool trim) {
  out = "-----";
  if (mode != 2) return false;
  if (sub < 0 || !synth || !synth->GetGlobal()) return true;
  // Names lie eight to a category: category 2, subcategory 3 gives 0x90000020 + 16 + 3 =
  // 0x90000033. The sum is done unsigned because the base does not fit a positive int.
  std::string text = synth->GetGlobal()->GetParamS(
      static_cast<int>(0x90000020u + 8u * static_cast<unsigned>(category) +
                       static_cast<unsigned>(sub)));
  text = text.substr(0, text.find('\0'));
  // For text of blanks only, find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
  // string is erased.
  if (trim) text.erase(text.find_last_not_of(' ') + 1);
  out = text;
  return true;
}

int XESynthUtils::GetBankCount(IRemoteSynth* synth, int mode) {
  Oskend::IBankList* list = synth ? synth->GetAllSounds(mode) : nullptr;
  return list ? static_cast<int>(list->GetCount()) : 0;
}

std::string XESynthUtils::GetBankName(IRemoteSynth* synth, int mode, int bank) {
  if ((mode == 2 && bank > 3) || (mode == 0 && bank != 0)) return "-";
  Oskend::IBank* b = Bank(synth, mode, bank);
  return b ? b->GetName() : "-";
}

// Accepts "GM", "g(d)" and "g(1)" to "g(9)". The answer decides whether program numbers are shown
// from one instead of zero.
bool XESynthUtils::IsGMBank(IRemoteSynth* synth, int mode, int bank) {
  if (mode != 2) return false;
  Oskend::IBank* b = Bank(synth, mode, bank);
  if (!b) return false;
  const std::string name = b->GetName();
  if (name == "GM" || name == "g(d)") return true;
  return name.size() == 4 && name.compare(0, 2, "g(") == 0 && name[2] >= '1' && name[2] <= '9' &&
         name[3] == ')';
}

std::string XESynthUtils::GetProgNumberAsString(IRemoteSynth* synth, int mode, int bank,
                                                int program) {
  if (mode == 0) return GetCombiNumberString(program);
  if (program == 255) return "---";
  return GetProgramNumberString(IsGMBank(synth, mode, bank) ? program + 1 : program);
}

std::string XESynthUtils::GetBankProgNumberAsString(IRemoteSynth* synth, int mode, int bank,
                                                    int program) {
  if (mode == 0) return GetCombiNumberString(program);
  return GetBankName(synth, mode, bank) +
         GetProgramNumberString(IsGMBank(synth, mode, bank) ? program + 1 : program);
}

// Inverse of the display numbering: "1" gives program 0 in a GM bank and 1 elsewhere. Null or
// non-numeric text reads as 0, hence -1 in a GM bank.
int XESynthUtils::GetProgramNumberByString(IRemoteSynth* synth, int mode, int bank,
                                           const char* text) {
  const int n = text ? std::atoi(text) : 0;
  return IsGMBank(synth, mode, bank) ? n - 1 : n;
}

// Without a bank the result is dashes. With a bank but no sound it is an empty name, or just bank
// and number when withNumber is set. At most one leading star is stripped, and only in modes 2 and
// 3.
std::string XESynthUtils::GetProgramName(IRemoteSynth* synth, int mode, int bank, int program,
                                         bool withNumber, bool stripStar) {
  Oskend::IBank* b = Bank(synth, mode, bank);
  if (!b) return kDashes;
  Oskend::ISound* s = program >= 0 ? b->GetAt(static_cast<unsigned>(program)) : nullptr;
  std::string name = s ? s->GetName() : "";
  if ((mode == 2 || mode == 3) && stripStar && !name.empty() && name[0] == '*') name.erase(0, 1);
  if (!withNumber) return name;
  std::string text = b->GetName() + GetProgNumberAsString(synth, mode, bank, program);
  return s ? text + ": " + name : text;
}

// Call this after the edit is stored, since the value sent is read back from the section. A
// non-negative index also guarantees that synth and section are not null.
void XESynthUtils::ReportAutomatedEdit(IRemoteSynth* synth, Oskend::ISection* section, int pid) {
  if (AutomatedIndexOf(synth, section, pid) < 0) return;
  synth->NeedAutomationAPI(static_cast<short>(pid), static_cast<short>(section->GetParamI(pid)));
}

std::vector<int> XESynthUtils::AutomatedValues(IRemoteSynth* synth) {
  std::vector<int> values;
  Oskend::ISection* automation = synth ? synth->GetAutomation() : nullptr;
  const unsigned count = automation ? automation->GetParamCount() : 0;
  for (unsigned i = 0; i < count; ++i) {
    SParamDesc row{};
    // An unreadable row still adds a 0, so that positions in the vector keep matching the
    // automation indices.
    values.push_back(automation->GetParamDescByIndex(i, &row) ? automation->GetParamI(row.id) : 0);
  }
  return values;
}

// Expects before to come from AutomatedValues, taken ahead of the change. With {10, 20, 30} before
// and {10, 25, 30} now, only row 1 is reported.
void XESynthUtils::ReportAutomatedRevert(IRemoteSynth* synth, const std::vector<int>& before) {
  Oskend::ISection* automation = synth ? synth->GetAutomation() : nullptr;
  Oskend::ISoundSection* performance = synth ? synth->GetEditBuffer(eMode_Combi) : nullptr;
  if (!automation || !performance) return;
  const std::vector<int> after = AutomatedValues(synth);
  for (size_t i = 0; i < after.size() && i < before.size(); ++i) {
    SParamDesc row{};
    Oskend::ISection* owner = nullptr;
    if (after[i] == before[i] || !automation->GetParamDescByIndex(static_cast<unsigned>(i), &row) ||
        !performance->FindSectionByPID(row.id, &owner))
      continue;
    ReportAutomatedEdit(synth, owner, row.id);
  }
}

// Gives the automation index only if the combi edit buffer resolves pid to this very section;
// otherwise -1.
int XESynthUtils::AutomatedIndexOf(IRemoteSynth* synth, Oskend::ISection* section, int pid) {
  if (!synth || !section || pid == -1) return -1;
  Oskend::ISection* automation = synth->GetAutomation();
  Oskend::ISoundSection* performance = synth->GetEditBuffer(eMode_Combi);
  const int index = automation ? automation->GetIndexByParamID(pid) : -1;
  if (index < 0 || !performance) return -1;
  // A program's parameter may carry the same number.
  Oskend::ISection* owner = nullptr;
  if (!performance->FindSectionByPID(pid, &owner) || owner != section) return -1;
  return index;
}

int XESynthUtils::GetTempoParamId(IRemoteSynth* synth, Oskend::ISection** section) {
  // Mode 4 stands for having no synth: it fails the tests below, giving a null section and -1.
  const int mode = synth ? synth->GetSoundMode() : 4;
  if (section) *section = synth && mode < 4 ? synth->GetTempoEditBuffer(mode) : nullptr;
  return mode < 4 ? kTempoId : -1;
}

int XESynthUtils::GetTempo(IRemoteSynth* synth, int&) {
  if (!synth) return -1;
  const int mode = synth->GetSoundMode();
  Oskend::ISection* s = mode <= 3 ? synth->GetTempoEditBuffer(mode) : nullptr;
  return s ? s->GetParamI(kTempoId) : -1;
}

// Out-of-range tempos are clamped, not refused: 3500 is stored as 4000. Modes from 4 up are
// ignored.
void XESynthUtils::SetTempo(IRemoteSynth* synth, int tempo) {
  if (!synth) return;
  const int mode = synth->GetSoundMode();
  if (mode >= 4) return;
  if (Oskend::ISection* s = synth->GetTempoEditBuffer(mode))
    s->PutParamI(kTempoId, std::clamp(tempo, 4000, 30000));
}

bool XESynthUtils::IsClockExternal(IRemoteSynth* synth) {
  if (!synth) return false;
  const uint8_t clock = synth->GetExtCtlState().value2;
  return clock == 1 || clock == 2;
}

std::string XESynthUtils::GetDrumKitName(IRemoteSynth* synth, int kit) {
  if (!synth || kit < 0) return "";
  // A null name must be caught here, as a std::string cannot be built from a null pointer.
  const char* name = synth->GetDrumKitName(kit);
  return name ? name : "";
}

std::string XESynthUtils::GetAuditionRiffName(IRemoteSynth*, int i) {
  // Negative indices fall back to the first riff, while those past the end give an empty name.
  if (i < 0) i = 0;
  if (i >= kRiffCount) return "";
  return RIFFNAMES[i];
}

int XESynthUtils::TrackPopupMenu(CHfcPopupMenu* menu, int x, int y, CHfcWindow* window) {
  return menu ? menu->TrackPopupById(x, y, window, 0) : -1;
}

std::string XESynthUtils::GetKeyNoteString(int note) {
  return note >= 0 && note < kNoteCount ? kStrNote[note] : "";
}

int XESynthUtils::GetMIDIInEntrySize(IRemoteSynth* synth) {
  auto* keys = synth ? synth->GetMIDIInKeyDevArray() : nullptr;
  return keys ? static_cast<int>(keys->size()) : 0;
}

int XESynthUtils::GetMIDIOutEntrySize(IRemoteSynth* synth) {
  auto* keys = synth ? synth->GetMIDIOutKeyDevArray() : nullptr;
  return keys ? static_cast<int>(keys->size()) : 0;
}

std::string XESynthUtils::GetMIDIInName(IRemoteSynth* synth, int i) {
  return PortName(synth ? synth->GetMIDIInKeyDevArray() : nullptr, i);
}

std::string XESynthUtils::GetMIDIOutName(IRemoteSynth* synth, int i) {
  return PortName(synth ? synth->GetMIDIOutKeyDevArray() : nullptr, i);
}
