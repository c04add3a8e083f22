/*
 * Lets the user pick a stored program by bank and number and sends the choice as one copy command.
 * OnCreate builds the controls and fills them for the first time. After that each change arrives
 * in OnHfcCtrlIntValueChanged, which stores the value in its control and then refreshes the bank
 * list and the sound name from the controls. The controls themselves hold the choice, and OnOK
 * reads it from there.
 */
#include "editor/browsers/CopyIFXBrowserLayer.h"

#include "editor/browsers/BrowserKit.h"
#include "editor/controls/XEDropdownList.h"
#include "editor/shell/XESynthUtils.h"
#include "hfc/CHfcCtrlCharEditText.h"
#include "model/IBank.h"
#include "model/IBankList.h"
#include "remote/IRemoteSynth.h"

namespace {
// A missing bank still gets a row with an empty caption, so that the row index, which OnOK sends,
// stays equal to the bank index.
void FillBanks(XEDropdownList* list, Oskend::IBankList* banks) {
  const int count = banks ? static_cast<int>(banks->GetCount()) : 0;
  for (int i = 0; i < count; ++i)
    list->AddItem(banks->GetAt(i) ? banks->GetAt(i)->GetName().c_str() : "", false);
}
}  // namespace

bool CopyIFXBrowserLayer::OnCreate() {
  Oskend::IRemoteSynth* synth = GetRemoteSynth();
  AddLabel(15, 45, "From");
  m_pSourceKind = AddList(50, 45, kKindId, 11);
  if (m_pSourceKind) {
    for (const char* k : {"Program", "Combination", "Song"}) m_pSourceKind->AddItem(k, false);
    m_pSourceKind->SetIntValue(0, false);
    // Only programs can be the source: the popup offers the first entry.
    m_pSourceKind->SetMinIntValue(0, false);
    m_pSourceKind->SetMaxIntValue(0, false);
    m_pSourceKind->SetEnableParameterList(m_kindEnable, 3);
  }
  m_pSourceBank = AddList(50, 70, kBankId);
  if (m_pSourceBank) {
    // m_iLastKind is still -1 at this point, so with a kind chosen the UpdateBankList call below
    // replaces these rows.
    FillBanks(m_pSourceBank, synth->GetAllSounds(synth->GetSoundMode()));
    m_pSourceBank->SetIntValue(0, false);
  }
  AddNumberEntry(27, 100, kNumberId, 127, synth->GetCurSound(true).number);
  CreateSwitches();
  // The list follows the kind shown now (programs), whatever the current
  // sound mode's banks are.
  UpdateBankList();
  UpdateSourceSound();
  CTabPageLayer::OnCreate();
  return true;
}

void CopyIFXBrowserLayer::UpdateSourceSound() {
  CHfcControl* entry = GetControlById(kNumberId);
  if (!entry) return;
  const int b = ValueOf(kBankId);
  const int n = entry->GetIntValue();
  const int k = ValueOf(kKindId);
  // Kind 0 is looked up in sound mode 2, any other kind in mode 0. Number 7 shows as "007"
  // followed by the name.
  const std::string text = browserkit::NumberAndName(
      n & 0xFF, XESynthUtils::GetProgramName(GetRemoteSynth(), k == 0 ? 2 : 0, b & 0xFF, n & 0xFF,
                                             false, false));
  entry->SetPtrValue(const_cast<char*>(text.c_str()), true);
}

void CopyIFXBrowserLayer::UpdateBankList() {
  const int k = ValueOf(kKindId);
  // The handler also calls this when only the bank changed; without the test for the same kind,
  // the rebuild would throw that choice back to bank 0. A kind below 0 means that none is chosen.
  if (k == m_iLastKind || k < 0 || !m_pSourceBank) return;
  m_pSourceBank->Enable(true);
  m_pSourceBank->DeleteAllItems();
  if (k == 0) {
    FillBanks(m_pSourceBank, GetRemoteSynth()->GetAllSounds(2));
    m_pSourceBank->SetIntValue(0, true);
  }
  m_iLastKind = k;
}

void CopyIFXBrowserLayer::OnOK() {
  // A control that is missing or has nothing chosen goes out as -1.
  RunCommand(14, ValueOf(kKindId), ValueOf(kBankId), ValueOf(kNumberId), 0, "Copy IFX Error!");
}

void CopyIFXBrowserLayer::OnHfcCtrlIntValueChanged(CHfcControl* control, int value) {
  if (!control) return;
  const int id = control->GetId();
  if (id == kKindId || id == kBankId) {
    // The value must be in the control first, because both updates read the controls and not the
    // argument. The bank list comes before the name, since a rebuild can change the bank that the
    // name belongs to.
    control->SetIntValue(value, true);
    UpdateBankList();
    UpdateSourceSound();
  } else if (id == kNumberId) {
    control->SetIntValue(value, true);
    UpdateSourceSound();
  }
}

bool CopyIFXBrowserLayer::OnHfcCtrlMouseLButtonDown(CHfcControl* control, int, int, int) {
  if (control && control->GetId() == kCancelId) EndModal();
  if (control && control->GetId() == kOkId) Accept();
  return false;
}
