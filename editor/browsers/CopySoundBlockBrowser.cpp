/*
 * Runs the dialog that picks a bank, a program number, a source block and a destination block, and
 * sends the four values as one command. OnCreate fills the lists from the synth's current mode and
 * sound; later changes are stored in their control, and a new bank or number also refreshes the
 * name shown with the number. The block names, command number and failure text come from the
 * constructor, so one class serves several kinds of block.
 */
#include "editor/browsers/CopySoundBlockBrowser.h"

#include <cstdlib>

#include "editor/browsers/BrowserKit.h"
#include "editor/controls/XEDropdownList.h"
#include "editor/shell/XESynthUtils.h"
#include "hfc/CHfcCtrlCharEditText.h"
#include "model/IBank.h"
#include "model/IBankList.h"
#include "remote/IRemoteSynth.h"

bool CopySoundBlockBrowser::OnCreate() {
  Oskend::IRemoteSynth* synth = GetRemoteSynth();
  const int m = synth->GetSoundMode();
  const Oskend::SSoundIndex cur = synth->GetCurSound(true);
  const bool program = m == 2 || m == 3;
  if (program)
    for (bool& f : m_bankEnable) f = true;
  AddLabel(15, 47, "From");
  if (XEDropdownList* list = AddList(50, 45, kBankId)) {
    if (program) {
      Oskend::IBankList* banks = synth->GetAllSounds(m);
      const int count = banks ? static_cast<int>(banks->GetCount()) : 0;
      for (int i = 0; i < count; ++i) {
        list->AddItem(banks->GetAt(i) ? banks->GetAt(i)->GetName().c_str() : "", false);
        // The flags cover the first four banks; a GM bank among them cannot be chosen as a source,
        // while later banks have no flag.
        if (i < 4 && XESynthUtils::IsGMBank(synth, m, XESynthUtils::Index2eBankID(i)))
          m_bankEnable[i] = false;
      }
      list->SetEnableParameterList(m_bankEnable, 4);
      // Starts at the current sound's bank if it is listed and not switched off, otherwise at the
      // first. With three banks listed and current bank 5, the list opens at 0.
      const bool usable = cur.bank < count && (cur.bank >= 4 || m_bankEnable[cur.bank]);
      list->SetIntValue(usable ? cur.bank : 0, false);
    }
  }
  AddNumberEntry(27, 80, kProgramId, 127, synth->GetCurSound(true).number);
  for (int id : {kSourceBlockId, kDestinationBlockId}) {
    if (id == kDestinationBlockId) AddLabel(15, 202, "To");
    if (XEDropdownList* list = AddList(50, id == kSourceBlockId ? 100 : 200, id)) {
      for (const char* b : m_blocks) list->AddItem(b, false);
      list->SetIntValue(0, false);
    }
  }
  CreateSwitches();
  UpdateFromSoundName();
  CTabPageLayer::OnCreate();
  return true;
}

void CopySoundBlockBrowser::UpdateFromSoundName() {
  CHfcControl* entry = GetControlById(kProgramId);
  if (!entry) return;
  const int b = ValueOf(kBankId);
  const int n = entry->GetIntValue();
  const std::string text = browserkit::NumberAndName(
      n & 0xFF, XESynthUtils::GetProgramName(GetRemoteSynth(), GetRemoteSynth()->GetSoundMode(),
                                             b & 0xFF, n & 0xFF, false, false));
  entry->SetPtrValue(const_cast<char*>(text.c_str()), true);
}

void CopySoundBlockBrowser::OnOK() {
  RunCommand(m_iCommand, ValueOf(kBankId), ValueOf(kProgramId), ValueOf(kSourceBlockId),
             ValueOf(kDestinationBlockId), m_pFailure);
}

void CopySoundBlockBrowser::OnHfcCtrlIntValueChanged(CHfcControl* control, int value) {
  if (!control) return;
  const int id = control->GetId();
  if (id == kProgramId || id == kBankId || id == kSourceBlockId || id == kDestinationBlockId)
    control->SetIntValue(value, true);
  if (id == kProgramId || id == kBankId) UpdateFromSoundName();
}

void CopySoundBlockBrowser::OnHfcCtrlPtrValueChanged(CHfcControl* control, void* text) {
  if (!control || !text || control->GetId() != kProgramId) return;
  // atoi reads leading digits and stops at the first other character, so "12 Bass" gives 12 and
  // text without a leading number gives 0. The refresh then replaces the typed text with the
  // number and name.
  control->SetIntValue(std::atoi(static_cast<const char*>(text)), true);
  UpdateFromSoundName();
}

bool CopySoundBlockBrowser::OnHfcCtrlMouseLButtonDown(CHfcControl* control, int, int, int) {
  if (control && control->GetId() == kCancelId) EndModal();
  if (control && control->GetId() == kOkId) Accept();
  return false;
}
