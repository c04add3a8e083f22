/*
 * Lets the user store the current sound under a new name at a chosen destination. OnCreate fills
 * the fields from the current sound, and the change handlers keep dependent fields in step: a
 * category renews the sub-category names, and a bank or number renews the destination's text.
 * Nothing reaches the synthesizer until OnSave has its confirmation; it then sets category,
 * sub-category and name, and runs the write command last.
 */
#include "editor/browsers/WriteBrowser.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/browsers/BrowserKit.h"
#include "editor/controls/XEDropdownList.h"
#include "editor/shell/XESynthUtils.h"
#include "hfc/CHfcCtrlCharEditText.h"
#include "hfc/CHfcCtrlSwitch.h"
#include "model/IBank.h"
#include "model/IBankList.h"
#include "model/ISection.h"
#include "model/ISoundSection.h"
#include "platform/HfcMessageBox.h"
#include "remote/IRemoteSynth.h"
#include "remote/RemoteStatus.h"

namespace {
// The control gets a pointer into the string, which is valid only as long as the caller's string
// lives.
void PutText(CHfcControl* c, const std::string& text) {
  if (c) c->SetPtrValue(const_cast<char*>(text.c_str()), true);
}
}  // namespace

bool WriteBrowser::OnCreate() {
  Oskend::IRemoteSynth* synth = GetRemoteSynth();
  const Oskend::SSoundIndex cur = synth->GetCurSound(true);
  const int m = synth->GetSoundMode();
  // Only modes 2 and 3 have category, sub-category and bank lists; elsewhere those controls don't
  // exist, and later lookups by id must allow for that.
  const bool program = m == 2 || m == 3;
  if (program) {
    AddLabel(15, 45, "1. Select Category");
    if (XEDropdownList* list = AddList(37, 63, kCategoryId)) {
      for (int i = 0; i < kCategoryCount; ++i) {
        std::string name;
        XESynthUtils::GetCategoryName(name, synth, m, i, true);
        list->AddItem(name.c_str(), false);
      }
      list->SetIntValue(XESynthUtils::GetCategory(synth, m, cur.bank, cur.number, nullptr), false);
    }
    AddLabel(15, 115, "2. Select SubCategory");
    if (XEDropdownList* list = AddList(37, 133, kSubCategoryId)) {
      // Sub-category names belong to a category, so the list is filled for the current sound's
      // own.
      const int c = XESynthUtils::GetCategory(synth, m, cur.bank, cur.number, nullptr);
      for (int j = 0; j < 8; ++j) {
        std::string name;
        XESynthUtils::GetSubCategoryName(name, synth, m, c, j, true);
        list->AddItem(name.c_str(), false);
      }
      list->SetIntValue(XESynthUtils::GetSubCategory(synth, m, cur.bank, cur.number), false);
    }
  }
  // Without the category lists the name becomes step 1 and the destination step 2, and both move
  // up.
  AddLabel(15, program ? 193 : 45, program ? "3. New Name" : "1. New Name");
  PutText(AddEntry(27, program ? 211 : 63, 27, kNameId),
          XESynthUtils::GetProgramName(synth, m, cur.bank, cur.number, false, true));
  AddLabel(15, program ? 259 : 111, program ? "4. Choose Destination" : "2. Choose Destination");
  if (program) {
    if (XEDropdownList* list = AddList(37, 277, kBankId)) {
      Oskend::IBankList* banks = synth->GetAllSounds(m);
      const int count = banks ? static_cast<int>(banks->GetCount()) : 0;
      for (int i = 0; i < count; ++i)
        list->AddItem(banks->GetAt(i) ? banks->GetAt(i)->GetName().c_str() : "", false);
      // A current bank past the end of the list, such as 4 when there are four banks, selects the
      // first one.
      list->SetIntValue(cur.bank < count ? cur.bank : 0, false);
    }
  }
  AddNumberEntry(27, program ? 307 : 159, kDestinationId, program ? 127 : 19, synth->GetCurSound(true).number);
  CreateSwitches();
  // Runs after the bank list and the number entry exist, because it finds both by id.
  UpdateDestinationSound();
  CTabPageLayer::OnCreate();
  return true;
}

void WriteBrowser::UpdateSubCategory() {
  auto* list = dynamic_cast<XEDropdownList*>(GetControlById(kSubCategoryId));
  if (!list) return;
  const int c = ValueOf(kCategoryId);
  // Read before the items are deleted, so that the same position can be chosen again under the new
  // category's names.
  const int index = list->GetIntValue();
  list->DeleteAllItems();
  for (int j = 0; j < 8; ++j) {
    std::string name;
    XESynthUtils::GetSubCategoryName(name, GetRemoteSynth(), GetRemoteSynth()->GetSoundMode(), c, j,
                                     true);
    list->AddItem(name.c_str(), false);
  }
  list->SetIntValue(index, true);
}

// Shows which sound now occupies the chosen destination, so the user sees what a write would
// replace.
void WriteBrowser::UpdateDestinationSound() {
  Oskend::IRemoteSynth* synth = GetRemoteSynth();
  CHfcControl* entry = GetControlById(kDestinationId);
  if (!entry) return;
  const int m = synth->GetSoundMode();
  // Modes below 2 have no bank choice and use bank 0. Bank and number are cut to eight bits here
  // just as in the write command, so the name shown belongs to the place written.
  const int b = m >= 2 ? (ValueOf(kBankId) & 0xFF) : 0;
  const int n = entry->GetIntValue() & 0xFF;
  const std::string name = XESynthUtils::GetProgramName(synth, m, b, n, false, false);
  std::string text;
  if (m != 0) {
    text = browserkit::NumberAndName(n, name);
  } else {
    char buf[16];
    // Mode 0 counts in groups of five: number 7 gives 'A' + 1 and 2 + 1, shown as "B-3".
    std::snprintf(buf, sizeof buf, "%c-%d ", 'A' + n / 5, n % 5 + 1);
    text = buf + name;
  }
  PutText(entry, text);
}

void WriteBrowser::OnHfcCtrlIntValueChanged(CHfcControl* control, int value) {
  if (!control) return;
  switch (control->GetId()) {
    case kCategoryId:
      // The control must take the value first, because the update methods read it back from the
      // control.
      control->SetIntValue(value, true);
      UpdateSubCategory();
      break;
    case kDestinationId:
      control->SetIntValue(value, true);
      UpdateDestinationSound();
      break;
    case kBankId:
    case kSubCategoryId:
      control->SetIntValue(value, true);
      if (control->GetId() == kBankId) UpdateDestinationSound();
      break;
    default:
      break;
  }
}

void WriteBrowser::OnHfcCtrlPtrValueChanged(CHfcControl* control, void* value) {
  if (!control || !value) return;
  const std::string text = static_cast<const char*>(value);
  if (control->GetId() == kNameId) {
    // Names are cut to 24 characters, however they were entered.
    PutText(control, text.substr(0, 24));
  } else if (control->GetId() == kDestinationId) {
    // Takes the leading digits: "12abc" gives 12, and text that starts with a letter gives 0. The
    // entry's text is then rebuilt from the number.
    control->SetIntValue(std::atoi(text.c_str()), true);
    UpdateDestinationSound();
  }
}

bool WriteBrowser::OnHfcCtrlMouseLButtonDown(CHfcControl* control, int x, int y, int) {
  if (!control) return false;
  if (control->GetId() == kCancelId) {
    EndModal();
  } else if (control->GetId() == kOkId) {
    const tagHfcRect& r = control->GetFrame();
    // The position is relative to the control, so it is moved by the frame's corner; the right and
    // bottom edges are outside. With left 140 and right 200, x 59 counts and x 60 doesn't.
    if (x >= 0 && y >= 0 && r.left + x < r.right && r.top + y < r.bottom) Accept();
  }
  return false;
}

bool WriteBrowser::OnHfcCtrlKeyChar(CHfcControl* control, int chr) {
  // A double click does not edit the destination (it would select the
  // sound's name with the number), so typing does: a digit is taken, and
  // any other character is refused in words that say what the field takes.
  auto* entry = dynamic_cast<CHfcCtrlCharEditText*>(control);
  // Left alone are an entry already being edited, one without an engine, and keys the engine
  // handles on key-down.
  if (!entry || entry->GetId() != kDestinationId || entry->IsEditing() || !entry->GetEngine() ||
      CHfcEditTextEngine::TakesKeyDown(chr))
    return false;
  entry->EnterEdit("");
  // Not taken: the entry, editing now, takes the digit itself, or says why
  // not.
  return false;
}

// Claims the double click on the destination entry only; other controls keep their own handling.
bool WriteBrowser::OnHfcCtrlMouseLButtonDoubleClick(CHfcControl* control, int, int, int) {
  return control && control->GetId() == kDestinationId;
}

// Every path ends by closing the dialog, after a failed write too. The order matters: category and
// name must be in the edit buffer before the command stores the sound.
void WriteBrowser::OnSave() {
  Oskend::IRemoteSynth* synth = GetRemoteSynth();
  const char* title = XESynthUtils::mProductName.c_str();
  const int m = synth->GetSoundMode();
  if (!synth->GetConnected()) {
    HfcMessageBoxForWindow("Write Error! (no connect)", title, GetParentWindow(), 0, 0);
    EndModal();
    return;
  }
  // Any answer but 1 leaves before the first change, so the sound stays as it was.
  if (HfcMessageBoxForWindow("Are you sure?", title, GetParentWindow(), 1, 5) != 1) {
    EndModal();
    return;
  }
  const int b = m >= 2 ? ValueOf(kBankId) : 0;
  const int n = ValueOf(kDestinationId);
  // A list with nothing chosen (the program's own category lies outside
  // it) leaves the program's category as it is: -1 would be stored.
  if (GetControlById(kCategoryId) && ValueOf(kCategoryId) >= 0) {
    const int category = ValueOf(kCategoryId);
    XESynthUtils::SetCurSoundCategory(synth, m, category);
    if (m == 2) {
      if (Oskend::ISection* rt = synth->GetRealtimeControl()) {
        const int v = rt->GetParamI(0x8029);
        // Replaces the remainder by six and keeps the group: with v 15 and category 4, 15 / 6 * 6
        // is 12 and the new value 16.
        rt->PutParamI(0x8029, category + (v / 6) * 6);
      }
    }
  }
  if (GetControlById(kSubCategoryId) && ValueOf(kSubCategoryId) >= 0)
    XESynthUtils::SetCurSoundSubCategory(synth, m, ValueOf(kSubCategoryId));
  if (Oskend::ISoundSection* edit = synth->GetEditBuffer(m))
    edit->PutParamS(static_cast<int>(0xFFFF0000u), TextOf(kNameId).c_str());
  // Both buttons are disabled before the command runs, so it can't be started or cancelled a
  // second time from here.
  if (m_pOk) m_pOk->Disable(true);
  if (m_pCancel) m_pCancel->Disable(true);
  unsigned long status = 0;
  const bool ok = synth->ExecCommand(5, synth->GetSoundMode(), b & 0xFF, n & 0xFF, 0, &status);
  if (!ok) {
    std::string text = "Write Error!";
    // Narrowed to 32 bits first, so that the code has the same signed value where unsigned long is
    // wider: 0x80000004 becomes -2147483644.
    const int r = static_cast<int>(static_cast<std::uint32_t>(status));
    // The exact codes come before the general tests, so a known cause keeps its own message.
    if (status == 0x80000004ul)
      text = "Write Error!\nTimeout.";
    else if (status == 0xC0000002ul)
      text = "Write Error!\nWrite Protected.";
    else if (status == 0xC0000004ul)
      text =
          "Write Error!\nProgram bank type is wrong.\nPlease synchronize "
          "the program bank before writing.";
    else if (Oskend::IsMayHaveStored(r))
      // Not known to have failed: the person learns it may have been stored.
      text = "Write Not Confirmed\n" + Oskend::RemoteStatusReason(r);
    else if (r == Oskend::kRemoteNotStored)
      text = "Write Error!\n" + Oskend::RemoteStatusReason(r);
    HfcMessageBoxForWindow(text.c_str(), title, GetParentWindow(), 0, 4);
  }
  EndModal();
}
