/*
 * Lets the user pick a stored program or performance and the effects to take from it, and sends
 * the choice as one copy command. The source kind steers the rest: programs have banks and numbers
 * up to 127, performances have no bank choice and numbers up to 19. UpdateBankList and
 * UpdateSourceSound apply these rules, reading the controls by id, both at creation and after a
 * change. OnOK packs the same controls' values into the command.
 */
#include "editor/browsers/CopyMFXBrowserLayer.h"

#include "editor/controls/XEDropdownList.h"
#include "editor/shell/XESynthUtils.h"
#include "hfc/CHfcCtrlCharEditText.h"
#include "model/IBank.h"
#include "model/IBankList.h"
#include "remote/IRemoteSynth.h"

bool CopyMFXBrowserLayer::OnCreate() {
  Oskend::IRemoteSynth* synth = GetRemoteSynth();
  const int m = synth->GetSoundMode();
  AddLabel(15, 45, "From");
  m_pSourceKind = AddList(50, 45, kKindId, 11);
  if (m_pSourceKind)
    for (const char* k : {"Program", "Performance"}) m_pSourceKind->AddItem(k, false);
  m_pSourceBank = AddList(50, 70, kBankId);
  m_pNumber = AddEntry(27, 100, 28, kNumberId);
  if (m_pNumber) {
    m_pNumber->SetMinIntValue(0, false);
    // Only a starting limit: UpdateSourceSound below raises it to 127 when the source is a
    // program.
    m_pNumber->SetMaxIntValue(19, false);
    m_pNumber->SetIntValue(synth->GetCurSound(true).number, false);
  }
  if (XEDropdownList* fx = AddList(50, 120, kEffectsId, 11)) {
    for (const char* e : {"ALL MFXs & EQ", "Chorus/Flanger", "Reverb/Delay", "EQ"})
      fx->AddItem(e, false);
    fx->SetIntValue(0, false);
  }
  CreateSwitches();
  // The dialog opens on the kind being edited: sound mode 0 starts with Performance and bank -1,
  // other modes with Program and bank 0.
  if (m_pSourceKind) m_pSourceKind->SetIntValue(m == 0 ? 1 : 0, false);
  if (m_pSourceBank) m_pSourceBank->SetIntValue(m == 0 ? -1 : 0, false);
  UpdateSourceSound();
  UpdateBankList();
  CTabPageLayer::OnCreate();
  return true;
}

void CopyMFXBrowserLayer::UpdateSourceSound() {
  if (!m_pNumber) return;
  int b = ValueOf(kBankId);
  int n = m_pNumber->GetIntValue();
  const int k = ValueOf(kKindId);
  const int mode = k == 0 ? 2 : 0;
  // For a source that is not a program the bank counts as 0 and the number is held to 19: after a
  // change from program 45 to Performance, the entry and the name both go to 19.
  if (k != 0) {
    b = 0;
    if ((n & 0xFF) >= 20) {
      m_pNumber->SetIntValue(19, true);
      n = 19;
    }
  }
  // The limit follows the kind each time, so going back to Program opens the numbers above 19
  // again.
  m_pNumber->SetMaxIntValue(k == 1 ? 19 : 127, true);
  Oskend::IRemoteSynth* synth = GetRemoteSynth();
  const std::string text =
      XESynthUtils::GetProgNumberAsString(synth, mode, b, n) + " " +
      XESynthUtils::GetProgramName(synth, mode, b & 0xFF, n & 0xFF, false, false);
  m_pNumber->SetPtrValue(const_cast<char*>(text.c_str()), true);
}

void CopyMFXBrowserLayer::UpdateBankList() {
  if (!m_pSourceBank) return;
  const int k = ValueOf(kKindId);
  // The same kind needs no rebuild while a bank is chosen, which keeps the user's bank. With none
  // chosen the list is built again even for the same kind.
  if (k == m_iLastKind && m_pSourceBank->GetIntValue() != XEDropdownList::kNone) return;
  m_pSourceBank->DeleteAllItems();
  m_pSourceBank->Enable(true);
  if (k == 1) {
    // Performances need no bank, so the list stays empty and disabled until Program is chosen.
    m_pSourceBank->Disable(true);
    m_iLastKind = 1;
  } else if (k == 0) {
    Oskend::IBankList* banks = GetRemoteSynth()->GetAllSounds(2);
    // As the row index is what OnOK sends, a missing bank keeps its place as an empty row.
    const int count = banks ? static_cast<int>(banks->GetCount()) : 0;
    for (int i = 0; i < count; ++i)
      m_pSourceBank->AddItem(banks->GetAt(i) ? banks->GetAt(i)->GetName().c_str() : "", false);
    m_pSourceBank->SetIntValue(0, true);
    if (m_pNumber) m_pNumber->SetMaxIntValue(127, true);
    m_iLastKind = 0;
  }
}

void CopyMFXBrowserLayer::OnOK() {
  // The effects choice travels in the high byte of the last argument: "Reverb/Delay" is row 2 and
  // goes out as 0x200.
  RunCommand(16, ValueOf(kKindId), ValueOf(kBankId), ValueOf(kNumberId),
             (ValueOf(kEffectsId) << 8) & 0xFFFF, "Copy MFX/TFX Error!");
}

void CopyMFXBrowserLayer::OnHfcCtrlIntValueChanged(CHfcControl* control, int value) {
  if (!control) return;
  const int id = control->GetId();
  if (id == kKindId || id == kBankId) {
    // Stored before the updates, which read it back from the control. The bank list goes first
    // because a rebuild selects bank 0, and the name has to match that.
    control->SetIntValue(value, true);
    UpdateBankList();
    UpdateSourceSound();
  } else if (id == kNumberId) {
    control->SetIntValue(value, true);
    UpdateSourceSound();
  } else if (id == kEffectsId) {
    // The choice of effects changes neither banks nor name, so it is only stored until OnOK reads
    // it.
    control->SetIntValue(value, true);
  }
}

bool CopyMFXBrowserLayer::OnHfcCtrlMouseLButtonDown(CHfcControl* control, int, int, int) {
  if (control && control->GetId() == kCancelId) EndModal();
  // Accept, not OnOK, is called here, so that a number still being typed counts.
  if (control && control->GetId() == kOkId) Accept();
  return false;
}
