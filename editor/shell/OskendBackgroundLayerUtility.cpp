// The root layer's utility menu, the synthesizer commands it runs with
// their confirmation and error boxes, and data-file load and save.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/controls/CTabControl.h"
#include "editor/shell/EditTabPageLayerBase.h"
#include "editor/shell/EditorIds.h"
#include "editor/shell/OskendBackgroundLayer.h"
#include "editor/shell/XEFileSelectDialog.h"
#include "editor/shell/XESaveFileDialog.h"
#include "editor/shell/XESynthUtils.h"
#include "model/SSoundIndex.h"
#include "os/FileDialog.h"
#include "platform/CHfcOpenFileDialog.h"
#include "platform/CHfcPopupMenu.h"
#include "platform/HfcMessageBox.h"
#include "remote/FTYPE.h"
#include "remote/IRemoteSynth.h"
#include "remote/Persist.h"
#include "remote/RemoteStatus.h"
#include "remote/RemoteSynthCommand.h"

namespace {

using M = MenuItemInfo;

// These ids are dropped from the menu even when the active page lists them.
bool NeverShown(int id) {
  return id == M::kIdDrumKitIFXPatch || id == M::kIdNoCommandA || id == M::kIdNoCommandB;
}

// Compares by id order, so it relies on the single-sound and bank transfer ids lying together
// between these two ends, both included. An id added between them is greyed for GM banks as well.
bool GreyedWithGM(int id) { return id >= M::kIdReceive1Prog && id <= M::kIdTransmitBankProg; }

}  // namespace

// Keeps the page's own order and puts All Sound Off last, so that entry is there even when the
// page supplies nothing.
std::vector<MenuItemInfo> OskendBackgroundLayer::MenuItemsShown(
    const std::list<MenuItemInfo>& pageItems) {
  std::vector<MenuItemInfo> shown;
  for (const MenuItemInfo& item : pageItems)
    if (!NeverShown(item.id)) shown.push_back(item);
  // The separator divides the page's entries from All Sound Off, so an empty page list gets none.
  if (!pageItems.empty()) shown.push_back(MenuItemInfo::kMenuItemInfo_Separator);
  shown.push_back(MenuItemInfo::kMenuItemInfo_AllSoundOff);
  return shown;
}

// Builds the menu from the active tab page, runs it, and passes the chosen id with its caption to
// OnUtilityItem. Without a synthesizer, a tab strip for the current GUI mode or a page of the
// expected type, nothing opens.
void OskendBackgroundLayer::OnUtilitySwitch() {
  if (!m_pRemoteSynth) return;
  CTabControl* strip = GetMainTab(GetGUIMode());
  auto* page = strip ? dynamic_cast<EditTabPageLayerBase*>(strip->GetActivePage()) : nullptr;
  if (!page) return;
  std::list<MenuItemInfo> items;
  page->GetMenuItemInfoList(items);
  const std::vector<MenuItemInfo> shown = MenuItemsShown(items);
  const Oskend::SSoundIndex cur = m_pRemoteSynth->GetCurSound(true);
  // The GM state is worked out once for the current bank and then applied to each entry below.
  const bool gm = XESynthUtils::IsGMBank(m_pRemoteSynth, m_pRemoteSynth->GetSoundMode(), cur.bank);
  CHfcPopupMenu menu;
  menu.Create(0, false);
  int position = 0;
  for (const MenuItemInfo& item : shown) {
    // Id -1 marks a separator, which takes a position like any other entry but has no caption to
    // choose.
    if (item.id == -1) {
      menu.InsertItem(position++, -1, "-", CHfcPopupMenu::kItemSeparator);
      continue;
    }
    // The entry's reserved field already holds menu item flags. The GM rule only adds the disabled
    // bit and never clears one the page has set.
    unsigned flags = static_cast<unsigned>(item.reserved);
    if (gm && GreyedWithGM(item.id)) flags |= CHfcPopupMenu::kItemDisabled;
    menu.InsertItem(position++, item.id, item.title.c_str(), flags);
  }
  CHfcControl* utility = GetControlById(kIdUtility);
  // The menu drops from the lower left corner of the utility control, or from 0,0 when that
  // control is not found.
  const tagHfcRect r = utility ? utility->GetFrame() : tagHfcRect{0, 0, 0, 0};
  const int chosen = menu.TrackPopupById(r.left, r.bottom, GetParentWindow(), 0);
  while (menu.GetNumItems() > 0) menu.DeleteItem(0);
  menu.Destroy();
  // Neither value stands for a command: -1 is the separator id, and 0 is likewise taken as no
  // choice.
  if (chosen == -1 || chosen == 0) return;
  // The caption is looked up again by id because the popup returns only the id. It later forms the
  // confirmation question and the error text.
  std::string title;
  for (const MenuItemInfo& item : shown)
    if (item.id == chosen) title = item.title;
  // All Sound Off goes out at once, with no question and outside the BeginUtility and EndUtility
  // pair.
  if (chosen == M::kIdAllSoundOff) {
    AllSoundOff();
    return;
  }
  // Every return in OnUtilityItem comes back here, so EndUtility follows each BeginUtility. An
  // early return added between the two calls would break that pairing.
  m_pRemoteSynth->BeginUtility();
  OnUtilityItem(chosen, title);
  m_pRemoteSynth->EndUtility(true);
}

// Entries with a dialog or browser of their own are handled here. Any other id falls through to
// OnRemoteSynthCommand, which asks first and ignores ids it cannot translate.
void OskendBackgroundLayer::OnUtilityItem(int id, const std::string& title) {
  switch (id) {
    case M::kIdWriteProgram:
    case M::kIdWriteCombination:
      // Both write entries post the same command with zero arguments, so the message does not tell
      // which of the two was chosen.
      PostCommand(XECommand{XECommand::kOpenWriteDialog, 0, 0, 0});
      return;
    case M::kIdCopyOscillator:
      OpenCopyOSCBrowser();
      return;
    case M::kIdCopyEG:
      OpenCopyEGBrowser();
      return;
    case M::kIdCopyLFO:
      OpenCopyLFOBrowser();
      return;
    case M::kIdCopyInsertEffect:
      OpenCopyIFXBrowser();
      return;
    case M::kIdCopyMFXTFX:
      OpenCopyMFXBrowser();
      return;
    case M::kIdCopyScale:
      OpenCopyScaleBrowser();
      return;
    case M::kIdLoad:
      OpenLoadDialog();
      return;
    case M::kIdSave:
      OpenSaveDialog();
      return;
    case M::kIdSelectAutoLoadFile:
      OpenAutoLoadDialog();
      return;
    default:
      OnRemoteSynthCommand(id, title);
      return;
  }
}

// Turns a failed command's status into the box text, with the menu caption as its start. A caption
// of "Receive All" and status 0 give "Receive All Error" on the first line.
std::string OskendBackgroundLayer::CommandErrorText(const std::string& title,
                                                    unsigned long status) {
  // A command that failed before it reached the link leaves no status.
  if (status == 0)
    return title + " Error\nThe synthesizer is not connected, or the current sound does not allow this.";
  return Oskend::RemoteFailureText(title, static_cast<int>(status));
}

// Only the five listed results add a reason on a second line. Any other failure, a bad file among
// them, shows the bare "Load Error".
std::string OskendBackgroundLayer::LoadErrorText(int sendFailure) {
  // A MIDI system that ran late, or a synthesizer that answers nothing, is
  // no fault of the file: the person learns that, and what to look at.
  if (sendFailure == Oskend::kRemoteLate || sendFailure == Oskend::kRemoteLateNoTime ||
      sendFailure == Oskend::kRemoteLateLost || sendFailure == Oskend::kRemoteLateUnjudged ||
      sendFailure == Oskend::kRemoteSilent)
    return "Load Error\n" + Oskend::RemoteStatusReason(sendFailure);
  return "Load Error";
}

// Translates a menu id into a command number and four arguments without touching the synthesizer.
// It returns false for an id it does not know and then leaves out unwritten; out may be null when
// only the yes or no is wanted.
bool OskendBackgroundLayer::CommandFor(int id, int mode, int bank, int number,
                                       RemoteCommand* out) {
  using namespace Oskend;
  // A selection is every sound of the mode, its current bank (any number)
  // or its current sound. The flags take every part of it, but a single
  // sound sent is the edit buffer, stored on arrival (bits 0 and 2).
  constexpr int kAny = -1, kAllParts = 255, kEditBufferStored = 5;
  // Commands that take no selection go out with all four arguments at zero.
  int cmd = 0, a1 = 0, a2 = 0, a3 = 0, a4 = 0;
  // Fills the arguments in the order mode, bank, number, flags. For bank 2 and number 17, a single
  // receive yields (mode, 2, 17, 255), a bank receive (mode, 2, -1, 255) and a full one (mode, -1,
  // -1, 255).
  auto selection = [&](int command, int b, int n, int flags) {
    cmd = command, a1 = mode, a2 = b, a3 = n, a4 = flags;
  };
  switch (id) {
    case M::kIdSwapOscillator: cmd = kCmdSwapOscillators; break;
    case M::kIdSwapLFO1: cmd = kCmdSwapLFOsOfOSC1; break;
    case M::kIdSwapLFO2: cmd = kCmdSwapLFOsOfOSC2; break;
    case M::kIdReceiveAll: cmd = kCmdReceiveAll; break;
    case M::kIdTransmitAll: cmd = kCmdTransmitAll; break;
    case M::kIdReceiveProg: case M::kIdReceiveCombi: selection(kCmdRequestSelection, kAny, kAny, kAllParts); break;
    case M::kIdTransmitProg: case M::kIdTransmitCombi: selection(kCmdSendSelection, kAny, kAny, kAllParts); break;
    // Program and combination ids share a case because the mode argument, not the id, tells the
    // two apart.
    case M::kIdReceive1Prog: case M::kIdReceive1Combi:
      selection(kCmdRequestSelection, bank, number, kAllParts);
      break;
    case M::kIdTransmit1Prog: case M::kIdTransmit1Combi:
      selection(kCmdSendSelection, bank, number, kEditBufferStored);
      break;
    case M::kIdReceiveBankProg: case M::kIdReceiveBankCombi:
      selection(kCmdRequestSelection, bank, kAny, kAllParts);
      break;
    case M::kIdTransmitBankProg: case M::kIdTransmitBankCombi:
      selection(kCmdSendSelection, bank, kAny, kAllParts);
      break;
    case M::kIdInitCombination: cmd = kCmdInitCombination; break;
    case M::kIdSwapInsertEffect: cmd = kCmdSwapInsertEffects; break;
    case M::kIdReceiveGlobal: cmd = kCmdReceiveGlobal; break;
    // Writing the global setting and transmitting it are the same command under two captions.
    case M::kIdTransmitGlobal: case M::kIdWriteGlobalSetting: cmd = kCmdTransmitGlobal; break;
    case M::kIdSaveDefault: cmd = kCmdSaveSettings; break;
    case M::kIdRestoreData: cmd = kCmdNothing; break;
    case M::kIdRemoveProgramFromCat: cmd = kCmdWriteUncategorised; break;
    default: return false;
  }
  if (out) *out = {cmd, a1, a2, a3, a4};
  return true;
}

// Runs one command in the order translate, ask, execute, report. The current sound is read before
// the question, so the command acts on the sound that was current when the entry was chosen.
void OskendBackgroundLayer::OnRemoteSynthCommand(int id, const std::string& title) {
  if (!m_pRemoteSynth) return;
  const Oskend::SSoundIndex cur = m_pRemoteSynth->GetCurSound(true);
  RemoteCommand c{};
  // Translation comes before the question, so an id without a command ends here and shows no box.
  if (!CommandFor(id, m_pRemoteSynth->GetMode(), cur.bank, cur.number, &c)) return;
  const int cmd = c.cmd, a1 = c.a1, a2 = c.a2, a3 = c.a3, a4 = c.a4;
  const std::string product = GetProductName();
  // Only the answer 1 goes on; any other result leaves the synthesizer untouched.
  if (HfcMessageBoxForWindow((title + "?").c_str(), product.c_str(), GetParentWindow(), 1, 5) != 1)
    return;
  // Has to start at zero: CommandErrorText reads zero as a failure before the link, which is what
  // remains when ExecCommand sets no status.
  unsigned long status = 0;
  if (m_pRemoteSynth->ExecCommand(cmd, a1, a2, a3, a4, &status)) {
    // This command alone also switches the layer to the performance GUI mode once it succeeds.
    if (cmd == Oskend::kCmdWriteUncategorised) OnGUIModeChanged(EditorIds::kGuiPerformance);
    return;
  }
  HfcMessageBoxForWindow(CommandErrorText(title, status).c_str(), product.c_str(),
                         GetParentWindow(), 0, 4);
}

// ---- Data files ----

void OskendBackgroundLayer::MakeFileTypeInfoArray(std::vector<FiletypeInfo>& types,
                                                  Oskend::IRemoteSynth* synth) {
  // Cleared first, so a null synthesizer or a sound mode other than 0 and 2 gives an empty list
  // rather than the kinds of an earlier dialog.
  types.clear();
  if (!synth) return;
  const int sm = synth->GetSoundMode();
  // Mode 0 offers the combination kinds and mode 2 the program kinds. The order counts, since the
  // dialog's file type index is later used as an index into this list.
  if (sm == 0) {
    types = {kFileTypeInfo_AllData, kFileTypeInfo_AllCombi, kFileTypeInfo_OneCombi};
  } else if (sm == 2) {
    types.push_back(kFileTypeInfo_AllProg);
    // With a GM bank current, the bank and single program kinds are left out and only the
    // all-programs kind remains.
    if (!XESynthUtils::IsGMBank(synth, 2, synth->GetCurSound(true).bank)) {
      types.push_back(kFileTypeInfo_BankProg);
      types.push_back(kFileTypeInfo_OneProg);
    }
  }
}

namespace {

// Adds the types in list order, which keeps the dialog's index equal to the index in m_fileTypes.
void AddFileTypesToDialog(CHfcFileDialog* dialog, const std::vector<FiletypeInfo>& types) {
  for (const FiletypeInfo& t : types) dialog->AddFileType(t.description, t.pattern);
}

// Frees the dialog when GetOneFile fails. The caller must not use its pointer after this call, as
// the dialog may be gone. Taking the concrete type lets delete work on the type that was
// allocated.
template <class Dialog>
void Run(Dialog* dialog) {
  if (!dialog->GetOneFile()) {
    dialog->Destroy();
    delete dialog;
  }
}

// True for anything stat can reach, folders included, not just regular files.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

// Shows the open dialog for the kinds that fit the sound mode. The chosen file comes back through
// OnHfcFileDialogAction, with this layer passed to Create as the receiver.
void OskendBackgroundLayer::OpenLoadDialog() {
  auto* dialog = new CHfcOpenFileDialog;
  dialog->SetFileTypeIndex(0);
  // A dialog that was never created is only deleted, whereas Run calls Destroy first on one that
  // was.
  if (!dialog->Create(GetParentWindow(), this, nullptr)) {
    delete dialog;
    return;
  }
  char title[] = "Load Data File";
  dialog->SetTitle(title);
  // The list is kept in a member because the filter and action callbacks look the chosen kind up
  // in it by index.
  MakeFileTypeInfoArray(m_fileTypes, m_pRemoteSynth);
  AddFileTypesToDialog(dialog, m_fileTypes);
  Run(dialog);
}

// Unlike the load dialog, the kinds are worked out before the dialog is made, as the suggested
// name needs the first one.
void OskendBackgroundLayer::OpenSaveDialog() {
  MakeFileTypeInfoArray(m_fileTypes, m_pRemoteSynth);
  // No kind fits this sound mode: there is nothing a file could hold.
  if (m_fileTypes.empty()) return;
  auto* dialog = new XESaveFileDialog;
  dialog->SetFileTypeIndex(0);
  if (!dialog->Create(GetParentWindow(), this, nullptr)) {
    delete dialog;
    return;
  }
  char title[] = "Save Data File";
  dialog->SetTitle(title);
  AddFileTypesToDialog(dialog, m_fileTypes);
  // Entry 0 matches the file type index set above, so the suggested extension agrees with the type
  // the dialog starts on.
  std::string name = std::string("Untitled") + m_fileTypes[0].Extension();
  dialog->SetFilePath(name.data());
  Run(dialog);
}

// Uses its own dialog class, by which OnHfcFileDialogAction later tells choosing an auto load file
// from loading one.
void OskendBackgroundLayer::OpenAutoLoadDialog() {
  auto* dialog = new XEFileSelectDialog;
  dialog->SetFileTypeIndex(0);
  if (!dialog->Create(GetParentWindow(), this, nullptr)) {
    delete dialog;
    return;
  }
  char title[] = "Select Auto Load File";
  dialog->SetTitle(title);
  // All Data is the only kind offered here, whatever the sound mode.
  m_fileTypes = {kFileTypeInfo_AllData};
  AddFileTypesToDialog(dialog, m_fileTypes);
  Run(dialog);
}

void OskendBackgroundLayer::OnHfcFileDialogFileTypeChanged(CHfcFileDialog* dialog, int index,
                                                           void*) {
  // Only a save dialog has a name to adjust; the open dialogs merely filter by the new type.
  if (!dialog || !dynamic_cast<CHfcSaveFileDialog*>(dialog)) return;
  if (index < 0 || index >= static_cast<int>(m_fileTypes.size())) return;
  // The name is rebuilt from "Untitled" and the new extension, and given both to the name field
  // and to the dialog's path.
  std::string name = std::string("Untitled") + m_fileTypes[static_cast<size_t>(index)].Extension();
  dialog->SetSaveFileNameToDialog(name.data());
  dialog->SetFilePath(name.data());
}

bool OskendBackgroundLayer::OnHfcFileDialogBrowseFilterFSRef(CHfcFileDialog* dialog, FSRef* ref,
                                                             bool isFolder, void*) {
  if (!ref) return false;
  // OnHfcFileDialogAction reads the path into 4096 bytes including the terminator, so 4095
  // characters is the longest that fits.
  if (ref->path.size() >= 4096) return false;
  return OnHfcFileDialogBrowseFilter_Common(dialog, ref->path, isFolder);
}

// Decides whether the browser lists an entry. Folders pass so that the user can move through them;
// a file needs the extension of the chosen type and content that PersistFindStreamType recognises.
// The name is tested first, which spares looking into files that cannot match.
bool OskendBackgroundLayer::OnHfcFileDialogBrowseFilter_Common(CHfcFileDialog* dialog,
                                                               const std::string& path,
                                                               bool isFolder) {
  if (isFolder) return true;
  if (!dialog || path.empty()) return false;
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  // A dot before the last slash belongs to a folder name. In "/a.b/file" the dot is at 2 and the
  // slash at 4, so the file has no extension and is rejected.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  const int index = dialog->GetFileTypeIndex();
  if (index < 0 || index >= static_cast<int>(m_fileTypes.size())) return false;
  const std::string want = m_fileTypes[static_cast<size_t>(index)].Extension();
  const std::string have = path.substr(dot);
  // The sizes are compared first because std::equal reads as many characters from want as have
  // holds. Both strings include the dot.
  if (have.size() != want.size() ||
      !std::equal(have.begin(), have.end(), want.begin(), [](char a, char b) {
        // The cast matters for bytes above 127, since tolower is undefined for negative values
        // other than EOF.
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
      }))
    return false;
  Oskend::FTYPE type{};
  unsigned char extra = 0;
  return Oskend::PersistFindStreamType(path.c_str(), &type, &extra);
}

// Returns true only once the finished file stands under its final name. Each failure after the
// write has begun removes the temporary file.
bool OskendBackgroundLayer::SaveDataFile(const std::string& path, int type, uint32_t extra) {
  if (!m_pRemoteSynth || path.empty()) return false;
  // Only the kinds the dialog offered are written.
  bool known = false;
  for (const FiletypeInfo& t : m_fileTypes) known = known || t.type == type;
  if (!known) return false;
  // Written whole under another name first, so that a failed save leaves
  // the file it was to replace as it was.
  static constexpr char kSaving[] = ".saving";
  // The size counts the terminator, so 8 minus 1 leaves the 7 characters that are added to the
  // path.
  static_assert(sizeof kSaving - 1 <= os::FileDialog::kSaveNameRoom, "the save dialog leaves room for it");
  const std::string temp = path + kSaving;
  // A leftover from an earlier save has to go first, or the Exists test below could take it for
  // the new file.
  std::remove(temp.c_str());
  if (!m_pRemoteSynth->SaveFile(temp.c_str(), static_cast<Oskend::FTYPE>(type), extra) || !Exists(temp)) {
    std::remove(temp.c_str());
    return false;
  }
  // The temporary name is in the same folder, so the rename stays on one file system and needs no
  // copying.
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

void OskendBackgroundLayer::ShowError(const std::string& text) {
  HfcMessageBoxForWindow(text.c_str(), GetProductName().c_str(), GetParentWindow(), 0, 4);
}

// Receives the result of all three dialogs and tells them apart by class. It builds the path,
// finds the chosen kind, then saves, selects an auto load file, or asks and loads.
void OskendBackgroundLayer::OnHfcFileDialogAction(CHfcFileDialog* dialog, int action, void*) {
  if (!dialog || action != 1 || !m_pRemoteSynth) return;
  char item[4096];
  // For a save, item 0 is the target folder and the typed name is added to it; otherwise it is the
  // chosen file itself.
  if (!dialog->GetItemPath(0, item, sizeof item)) return;
  std::string path;
  const bool save = dynamic_cast<CHfcSaveFileDialog*>(dialog) != nullptr;
  if (save) {
    char name[1024];
    if (!dialog->GetSaveFileName(name, sizeof name) || !name[0]) return;
    dialog->SetSaveFileNameToDialog(name);
    // The typed name is a name, never a path into another folder.
    if (std::strchr(name, '/') || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
      return;
    path = std::string(item);
    // Adds a slash only where one is missing, so "/data" and "/data/" both lead to "/data/name".
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
  } else {
    path = item;
  }
  const int index = dialog->GetFileTypeIndex();
  if (path.empty() || index < 0 || index >= static_cast<int>(m_fileTypes.size())) return;
  const int t = m_fileTypes[static_cast<size_t>(index)].type;
  // Only type 5 carries the current bank along; the other kinds pass zero.
  const uint32_t extra = t == 5 ? m_pRemoteSynth->GetCurSound(true).bank : 0;
  if (save) {
    if (!SaveDataFile(path, t, extra)) ShowError("Save Error");
    return;
  }
  // The type found in the file's content, not the one picked in the dialog, decides which question
  // is asked.
  Oskend::FTYPE found{};
  unsigned char ex = 0;
  if (!Oskend::PersistFindStreamType(path.c_str(), &found, &ex)) {
    ShowError("Error: Invalid data file");
    return;
  }
  // Returns before the load question, so choosing an auto load file never reaches LoadFile here.
  if (dynamic_cast<XEFileSelectDialog*>(dialog)) {
    if (!m_pRemoteSynth->SelectFileName(path.c_str(), extra)) ShowError("Select file Error");
    return;
  }
  // Loading these kinds writes them into the stored sounds (and, when
  // connected, into the synthesizer's memory): the user says so first, as
  // for every other write.
  const std::string question = LoadQuestion(m_pRemoteSynth, found, extra);
  // An empty question means no confirmation is needed and loading starts directly.
  if (!question.empty() &&
      HfcMessageBoxForWindow(question.c_str(), GetProductName().c_str(), GetParentWindow(), 1,
                             5) != 1)
    return;
  if (!m_pRemoteSynth->LoadFile(path.c_str(), extra))
    ShowError(LoadErrorText(m_pRemoteSynth->GetLoadSendFailure()));
}

// Words the warning for what a load will replace, or returns an empty string when there is nothing
// to ask.
std::string OskendBackgroundLayer::LoadQuestion(Oskend::IRemoteSynth* synth, Oskend::FTYPE type,
                                                uint32_t selector) {
  using Oskend::FTYPE;
  if (!synth) return "";
  const int soundMode = synth->GetSoundMode();
  const Oskend::SSoundIndex cur = synth->GetCurSound(true);
  // One sound goes to the current sound's place of its kind.
  auto intoCurrent = [&](const char* kind, const char* noun, int mode) {
    // The exact place can be named only when the synthesizer is in the mode of that kind. In
    // another mode a performance file asks "Load Performance into the current performance?"
    // instead.
    const std::string where =
        soundMode == mode ? XESynthUtils::GetBankProgNumberAsString(synth, mode, cur.bank, cur.number)
                          : std::string("the current ") + noun;
    return std::string("Load ") + kind + " into " + where + "?\nThe " + noun +
           " stored there is replaced.";
  };
  switch (type) {
    case FTYPE::All:
      return "Load All Data?\nEvery stored program and performance and the global settings "
             "are replaced.";
    case FTYPE::AllProgs:
      return "Load All Program?\nEvery stored program is replaced.";
    case FTYPE::AllCombis:
      return "Load All Performance?\nEvery stored performance is replaced.";
    case FTYPE::ProgBank:
      // For a bank file the selector is the target bank, shown by its name.
      return "Load Bank Program into bank " +
             XESynthUtils::GetBankName(synth, eMode_ProgPlay, static_cast<int>(selector)) +
             "?\nThe programs stored there are replaced.";
    case FTYPE::Prog:
    case FTYPE::VSTProg:
      return intoCurrent("Program", "program", eMode_ProgPlay);
    case FTYPE::Combi:
    case FTYPE::VSTCombi:
      return intoCurrent("Performance", "performance", eMode_Combi);
    default:
      // A bank chunk dumps without storing.
      return "";
  }
}
