#include "editor/controls/DrawnFileDialog.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "hfc/HfcBmpGlyphs.h"
#include "os/Alert.h"
#include "os/FinderInfo.h"
#include "os/Lock.h"
#include "os/MainLoop.h"
#include "os/Menu.h"
#include "os/window/InvisibleCharacters.h"
#include "platform/HfcUtf8.h"

namespace fs = std::filesystem;

namespace {

constexpr int kListWidth = DrawnFileDialog::kWidth - 32;
constexpr int kFileTypeMenuId = 0x7F01;
// The name's text inside the field, and the room it has.
constexpr int kNameTextLeft = DrawnFileDialog::kNameLeft + 5;
constexpr int kNameTextWidth = DrawnFileDialog::kNameWidth - 10;
// Control, the shortcut key on this platform, in the framework's flags.
constexpr int kModShortcut = 2;
constexpr char kSlashNotice[] = "A name cannot contain \"/\".";
constexpr char kFolderNotice[] = "A folder here has that name.";
constexpr char kNoNameNotice[] = "Type a name for the file.";
// Neither this dialog nor the desktop's lists such a file.
constexpr char kDotNotice[] = "A name cannot begin with \".\": the file would be hidden.";
// Such a name reads as no name in a list, or sorts before every other.
constexpr char kSpacesNotice[] = "A name cannot be only spaces.";
constexpr char kSpaceNotice[] = "A name cannot begin with a space.";
// Bytes of another encoding are kept only in the name of a file listed
// here, to save over it. Each shows as the mark the line names, which is
// not the box of a letter without a font.
std::string BytesNotice() {
  return std::string("A name cannot hold bytes that are no letters (shown as ") + kHfcBmpNoLetterMark + ").";
}
// No refusal: the name is written as typed, but the person cannot see
// those letters here, and the box alone would read like a fault.
std::string FacelessNote() {
  return std::string("A letter shown as ") + kHfcBmpFacelessMark +
         " has no font here to draw it; the name keeps it as typed.";
}

// The first character of the text that shows nothing, 0 for none.
uint32_t InvisibleIn(const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    size_t bytes = 1;
    const uint32_t c = HfcUtf8Decode(text.data(), text.size(), at, &bytes);
    if (c != kHfcUtf8Invalid && os::IsInvisibleCharacter(c)) return c;
    at += bytes;
  }
  return 0;
}

// No refusal either: some scripts need such characters in their words
// (Persian's zero-width non-joiner, Khmer's zero-width space, keys of
// their layouts), but the person is told that the name holds one, and
// where (the mark under the field), before it goes into a file's name.
std::string InvisibleNote(uint32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  return std::string("The name holds a character that shows nothing (") + code + ", marked under it).";
}

os::Lock g_folderMutex;
std::string g_folder;

std::string StartFolder() {
  std::lock_guard<os::Lock> g(g_folderMutex);
  if (!g_folder.empty()) return g_folder;
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != 0) return home;
  std::error_code ec;
  return fs::current_path(ec).string();
}

// The extension of a name, with its dot; none for a name whose only dot
// leads it (a hidden file's).
std::string ExtensionOf(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

bool EndsWithIgnoringCase(const std::string& text, const std::string& end) {
  return text.size() >= end.size() &&
         std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

// The longest file name the folder's file system takes, in bytes.
size_t NameMax(const std::string& folder) {
  const long most = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return most > 0 ? static_cast<size_t>(most) : 255;
}

bool Less(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

void DrawnFileDialog::SetStartFolder(const std::string& folder) {
  std::lock_guard<os::Lock> g(g_folderMutex);
  g_folder = folder;
}

bool DrawnFileDialog::Run(const Options& options, Client& client) {
  os::MainLoop* loop = os::MainLoop::Current();
  if (mRunning || loop == nullptr) return false;
  mOptions = options;
  mClient = &client;
  mReply = Reply{};
  mFileType = 0;
  mAction = kActionNone;
  mKeys.Clear();
  mExtension = ExtensionOf(options.saveFileName);
  ShowName(options.saveFileName);
  WindowPlacement placement;
  placement.x = 180;
  placement.y = 120;
  placement.width = kWidth;
  placement.height = kHeight;
  placement.title = !options.title.empty() ? options.title : options.clientName;
  if (!Open(placement)) return false;
  mName.SetProportional(true);
  mName.SetProportionalFont(PlainFont());
  // A file's name takes every letter the keyboard gives.
  mName.SetTakesAllLetters(true);
  mRunning = true;
  client.OnStart();
  List(StartFolder());
  loop->RunModal(this);
  mRunning = false;
  // Saved: the name it was saved under, which SaveAs left.
  if (mAction != kActionSaveAs) mReply.saveFileName = Name();
  if (mAction == kActionOpen) {
    mReply.valid = true;
    mReply.selection = {(fs::path(mFolder) / mEntries[static_cast<size_t>(mSelected)].name).string()};
  } else if (mAction == kActionSaveAs) {
    mReply.valid = true;
    mReply.selection = {mFolder};
  }
  {
    std::lock_guard<os::Lock> g(g_folderMutex);
    g_folder = mFolder;
  }
  Close();
  const int action = mAction;
  client.OnUserAction(action);
  // The client may destroy this dialog in its last call.
  client.OnTerminate();
  return true;
}

void DrawnFileDialog::SelectFileType(int index) {
  if (!mRunning || index < 0 || index >= static_cast<int>(mOptions.fileTypes.size())) return;
  mFileType = index;
  Redraw();
}

void DrawnFileDialog::SetSaveFileName(const std::string& name) {
  if (!mRunning) return;
  // The client proposes a name of another kind: its extension is kept now.
  mExtension = ExtensionOf(name);
  ShowName(name);
  Redraw();
}

os::FileDialog::Reply DrawnFileDialog::GetReply() const {
  Reply reply = mReply;
  if (mRunning) reply.saveFileName = Name();
  return reply;
}

void DrawnFileDialog::ShowName(const std::string& name) {
  mName.SetText(name.c_str());
  const std::string extension = ExtensionOf(name);
  const int end = static_cast<int>(name.size() - (KeepsExtension() ? extension.size() : 0));
  mName.SetCursorPosition(end);
  mName.SetSelection(0, end);
  mFirstShown = 0;
  mNotice.clear();
}

void DrawnFileDialog::NameEdited() {
  // Said while typing, so that the user knows before choosing OK.
  mNotice = Refusal(Name());
  FieldInUse();
}

void DrawnFileDialog::FieldInUse() {
  // What is done in the field is what Return is for now: a folder
  // highlighted before is no longer what it opens.
  if (FolderHighlighted()) mSelected = -1;
  Redraw();
}

bool DrawnFileDialog::FolderHighlighted() const {
  return mSelected >= 0 && mSelected < static_cast<int>(mEntries.size()) &&
         mEntries[static_cast<size_t>(mSelected)].isFolder;
}

std::vector<std::string> DrawnFileDialog::ListedNames() const {
  std::vector<std::string> names;
  for (const Entry& e : mEntries) names.push_back(e.name);
  return names;
}

void DrawnFileDialog::List(const std::string& folder) {
  mFolder = fs::path(folder).lexically_normal().string();
  if (mFolder.size() > 1 && mFolder.back() == '/') mFolder.pop_back();
  // Room is left for the name a saved file is written under first.
  mLongestName = std::max<size_t>(NameMax(mFolder), kSaveNameRoom + 1) - kSaveNameRoom;
  // A line about the name holds for the folder it was said in.
  if (!mNotice.empty()) mNotice = Refusal(Name());
  std::vector<Entry> folders;
  std::vector<Entry> files;
  std::error_code ec;
  for (fs::directory_iterator it(mFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code kindError;
    const bool isFolder = it->is_directory(kindError);
    const std::string path = it->path().string();
    if (!isFolder && !mOptions.filterTypes.empty()) {
      // Files that carry no type of their own (most on this platform) stay
      // listed; a file typed otherwise is left out.
      uint32_t type = 0;
      uint32_t creator = 0;
      if (os::GetFinderInfo(path, &type, &creator) && type != 0 &&
          std::find(mOptions.filterTypes.begin(), mOptions.filterTypes.end(), type) ==
              mOptions.filterTypes.end())
        continue;
    }
    if (mClient != nullptr && !mClient->OnFilter(path, isFolder)) continue;
    (isFolder ? folders : files).push_back({name, isFolder});
  }
  auto byName = [](const Entry& a, const Entry& b) { return Less(a.name, b.name); };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  mEntries.clear();
  if (fs::path(mFolder).has_parent_path() && fs::path(mFolder) != fs::path(mFolder).root_path())
    mEntries.push_back({"..", true});
  mEntries.insert(mEntries.end(), folders.begin(), folders.end());
  mEntries.insert(mEntries.end(), files.begin(), files.end());
  mSelected = -1;
  mTop = 0;
  Redraw();
}

void DrawnFileDialog::Paint() {
  const std::string heading = !mOptions.message.empty() ? mOptions.message : mOptions.title;
  Text(16, 12, Fit(heading, BoldFont(), kWidth - 32), BoldFont(), kText);
  // The folder, its end kept visible when it is long.
  std::string shown = mFolder;
  while (shown.size() > 1 && TextWidth(shown, PlainFont()) > kWidth - 32) {
    // Whole characters go, never a part of one.
    const size_t dots = shown.compare(0, 3, "...") == 0 ? 3 : 0;
    shown = "..." + shown.substr(HfcUtf8Next(shown.data(), shown.size(), dots));
  }
  Text(16, 44, shown, PlainFont(), kAmber);
  PaintList();
  if (!mOptions.fileTypes.empty()) {
    Fill(kPopupLeft, kFieldTop, kPopupWidth, kFieldHeight, kPanelLight);
    Frame(kPopupLeft, kFieldTop, kPopupWidth, kFieldHeight, kFrame);
    const std::string& type = mOptions.fileTypes[static_cast<size_t>(mFileType)];
    Text(kPopupLeft + 6, kFieldTop + (kFieldHeight - LineHeight(PlainFont())) / 2,
         Fit(type, PlainFont(), kPopupWidth - 24), PlainFont(), kText);
    for (int d = 0; d < 4; ++d) Fill(kPopupLeft + kPopupWidth - 14 + d, kFieldTop + 8 + d, 8 - 2 * d, 1, kAmber);
  }
  if (Saving()) PaintNameField();
  const bool canAccept = Saving() ? FolderHighlighted() || Refusal(Name()).empty() : mSelected >= 0;
  Button(kCancelLeft, kButtonTop, kButtonWidth, kButtonHeight, os::Alert::kCancelText, false, true,
         PressedButton() == 2);
  Button(kOkLeft, kButtonTop, kButtonWidth, kButtonHeight, os::Alert::kOkText, true, canAccept,
         PressedButton() == 1);
}

void DrawnFileDialog::PaintList() {
  Fill(kListLeft, kListTop, kListWidth, kRows * kRowHeight, kPanelLight);
  for (int row = 0; row < kRows; ++row) {
    const int index = mTop + row;
    if (index >= static_cast<int>(mEntries.size())) break;
    const Entry& e = mEntries[static_cast<size_t>(index)];
    const int top = kListTop + row * kRowHeight;
    const bool lit = index == mSelected;
    if (lit) Fill(kListLeft + 1, top, kListWidth - 2, kRowHeight, kAmber);
    const uint32_t ink = lit ? kPanel : kText;
    if (e.isFolder) {
      // A folder: a small tabbed box.
      const uint32_t mark = lit ? kPanel : kAmber;
      Fill(kListLeft + 6, top + 5, 5, 2, mark);
      Fill(kListLeft + 6, top + 7, 12, 7, mark);
    }
    const int textTop = top + (kRowHeight - LineHeight(PlainFont())) / 2;
    Text(kListLeft + 24, textTop, Fit(e.name, PlainFont(), kListWidth - 32), PlainFont(), ink);
  }
  Frame(kListLeft, kListTop, kListWidth, kRows * kRowHeight, kFrame);
  const int count = static_cast<int>(mEntries.size());
  if (count > kRows) {
    // Where the rows shown lie in the whole list.
    const int track = kRows * kRowHeight - 4;
    const int h = std::max(8, track * kRows / count);
    const int y = kListTop + 2 + (track - h) * mTop / (count - kRows);
    Fill(kListLeft + kListWidth - 5, y, 3, h, kFrame);
  }
}

void DrawnFileDialog::PaintNameField() {
  Fill(kNameLeft, kFieldTop, kNameWidth, kFieldHeight, kPanel);
  Frame(kNameLeft, kFieldTop, kNameWidth, kFieldHeight, kAmber);
  const std::string name = Name();
  const int cursor = std::clamp(mName.GetCursorPosition(), 0, static_cast<int>(name.size()));
  // The field shows the caret's end of a long name: from the first
  // character after which the text up to the caret fits, no later than
  // needed.
  auto width = [&](int from, int to) { return TextWidth(name.substr(from, to - from), PlainFont()); };
  // Positions lie between characters: the field steps by whole ones.
  auto next = [&](int at) { return static_cast<int>(HfcUtf8Next(name.data(), name.size(), static_cast<size_t>(at))); };
  auto previous = [&](int at) {
    return static_cast<int>(HfcUtf8Previous(name.data(), name.size(), static_cast<size_t>(at)));
  };
  mFirstShown = std::min(mFirstShown, cursor);
  while (mFirstShown < cursor && width(mFirstShown, cursor) > kNameTextWidth) mFirstShown = next(mFirstShown);
  while (mFirstShown > 0 && width(previous(mFirstShown), static_cast<int>(name.size())) <= kNameTextWidth)
    mFirstShown = previous(mFirstShown);
  auto xAt = [&](int i) { return kNameTextLeft + (i <= mFirstShown ? 0 : width(mFirstShown, i)); };
  const int textTop = kFieldTop + (kFieldHeight - LineHeight(PlainFont())) / 2;
  if (mName.HasSelection()) {
    const int left = xAt(mName.GetSelectionStart());
    const int right = std::min(xAt(mName.GetSelectionEnd()), kNameTextLeft + kNameTextWidth);
    if (right > left) Fill(left, kFieldTop + 3, right - left, kFieldHeight - 6, kAmberDark);
  } else {
    // In the column before the character after it, clear of that one's ink.
    Fill(xAt(cursor) - 1, kFieldTop + 4, 1, kFieldHeight - 8, kAmber);
  }
  Text(kNameTextLeft, textTop, name.substr(static_cast<size_t>(mFirstShown)), PlainFont(), kText, kNameTextWidth);
  // Each character shown that shows nothing itself is marked under its
  // place.
  for (size_t at = static_cast<size_t>(mFirstShown); at < name.size();) {
    size_t bytes = 1;
    const uint32_t c = HfcUtf8Decode(name.data(), name.size(), at, &bytes);
    const int x = xAt(static_cast<int>(at));
    if (x > kNameTextLeft + kNameTextWidth) break;
    if (c != kHfcUtf8Invalid && os::IsInvisibleCharacter(c)) Fill(x - 1, kFieldTop + kFieldHeight - 4, 3, 2, kAmber);
    at += bytes;
  }
  // The line lies above the buttons' row: it has the dialog's width.
  const uint32_t invisible = InvisibleIn(name);
  if (!mNotice.empty()) {
    Text(kListLeft, kNoticeTop, mNotice, PlainFont(), kAmber, kListWidth);
  } else if (invisible != 0) {
    Text(kListLeft, kNoticeTop, InvisibleNote(invisible), PlainFont(), kText, kListWidth);
  } else if (HfcBmpTextHasFacelessLetter(PlainFont(), name.data(), name.size())) {
    Text(kListLeft, kNoticeTop, FacelessNote(), PlainFont(), kText, kListWidth);
  }
}

void DrawnFileDialog::Select(int index) {
  const int count = static_cast<int>(mEntries.size());
  if (count == 0) return;
  mSelected = std::clamp(index, 0, count - 1);
  if (mSelected < mTop) mTop = mSelected;
  if (mSelected >= mTop + kRows) mTop = mSelected - kRows + 1;
  // A file chosen while saving gives its name, to save over it.
  const Entry& e = mEntries[static_cast<size_t>(mSelected)];
  if (Saving() && !e.isFolder) ShowName(e.name);
  Redraw();
}

void DrawnFileDialog::Activate(int index) {
  if (index < 0 || index >= static_cast<int>(mEntries.size())) return;
  const Entry e = mEntries[static_cast<size_t>(index)];
  if (e.isFolder) {
    List(e.name == ".." ? fs::path(mFolder).parent_path().string()
                        : (fs::path(mFolder) / e.name).string());
  } else if (!Saving()) {
    Finish(kActionOpen);
  }
}

void DrawnFileDialog::Accept() {
  // Saving, a folder highlighted in the list is opened, as when opening.
  if (Saving() && !FolderHighlighted()) {
    SaveAs();
    return;
  }
  if (mSelected < 0) return;
  if (mEntries[static_cast<size_t>(mSelected)].isFolder) {
    Activate(mSelected);
  } else {
    Finish(kActionOpen);
  }
}

std::string DrawnFileDialog::Saved(const std::string& typed) const {
  return KeepsExtension() && !EndsWithIgnoringCase(typed, mExtension) ? typed + mExtension : typed;
}

std::string DrawnFileDialog::Refusal(const std::string& typed) const {
  // A name, never a path into another folder.
  if (typed.find('/') != std::string::npos) return kSlashNotice;
  const std::string name = Saved(typed);
  const bool addsExtension = KeepsExtension() && !mExtension.empty();
  if (typed.empty() || (addsExtension && name.size() == mExtension.size())) return kNoNameNotice;
  const std::string stem = addsExtension ? name.substr(0, name.size() - mExtension.size()) : name;
  // A file listed here may be saved over whatever its name.
  const bool listed = Listed(name);
  if (!listed && stem.find_first_not_of(' ') == std::string::npos) return kSpacesNotice;
  if (!listed && name[0] == ' ') return kSpaceNotice;
  if (name[0] == '.') return kDotNotice;
  if (!listed && !HfcUtf8IsValid(name)) return BytesNotice();
  if (name.size() > mLongestName) {
    const std::string included = addsExtension ? ", its extension included" : "";
    // The file system counts bytes; in ASCII they are the characters.
    if (HfcUtf8IsAscii(name))
      return "A name can have at most " + std::to_string(mLongestName) + " characters" + included + ".";
    return "At most " + std::to_string(mLongestName) + " bytes" + included + "; this name has " +
           std::to_string(name.size()) + " (\xC3\xA9 takes 2).";
  }
  return "";
}

bool DrawnFileDialog::Listed(const std::string& name) const {
  return std::any_of(mEntries.begin(), mEntries.end(),
                     [&](const Entry& e) { return !e.isFolder && e.name == name; });
}

void DrawnFileDialog::SaveAs() {
  const std::string name = Saved(Name());
  mNotice = Refusal(Name());
  if (!mNotice.empty()) {
    Redraw();
    return;
  }
  std::error_code ec;
  const fs::file_status status = fs::status(fs::path(mFolder) / name, ec);
  if (fs::is_directory(status)) {
    mNotice = kFolderNotice;
    Redraw();
    return;
  }
  if (fs::exists(status) && !MayReplace(name)) {
    // Back in the dialog, the name it was about, ready for another.
    ShowName(name);
    Redraw();
    return;
  }
  mReply.saveFileName = name;
  Finish(kActionSaveAs);
}

bool DrawnFileDialog::MayReplace(const std::string& name) {
  os::Alert::Request question;
  question.mainText = "\"" + name + "\" already exists. Replace it?";
  const std::string folderName = fs::path(mFolder).filename().string();
  question.explanation = "The folder \"" + (folderName.empty() ? mFolder : folderName) +
                         "\" already holds a file of that name. Replacing it writes over what it holds.";
  question.buttons = {"Replace", os::Alert::kCancelText};
  // Return keeps the file: replacing it is chosen by name.
  question.defaultButton = 2;
  question.icon = os::Alert::Icon::kCaution;
  // The dialog hears nothing while the question is up; Cancel, or a
  // question nobody could see, leaves the file as it is.
  mAsking = true;
  const int answer = os::Alert::Create()->Run(question);
  mAsking = false;
  return answer == 1;
}

void DrawnFileDialog::Finish(int action) {
  if (mAction != kActionNone) return;
  mAction = action;
  if (os::MainLoop* loop = os::MainLoop::Current()) loop->QuitModal(this);
}

void DrawnFileDialog::ChooseFileType() {
  os::Menu menu(kFileTypeMenuId);
  for (size_t i = 0; i < mOptions.fileTypes.size(); ++i) {
    os::Menu::Item item;
    item.text = mOptions.fileTypes[i];
    item.literal = true;
    item.mark = static_cast<int>(i) == mFileType ? 1 : 0;
    menu.items().push_back(item);
  }
  const os::WindowPoint origin = window()->ScreenOrigin();
  // The dialog hears nothing while the menu is up.
  mInMenu = true;
  const auto result = menu.Track(origin.x + kPopupLeft, origin.y + kFieldTop, mFileType + 1);
  mInMenu = false;
  if (result.selection == 0 || (result.selection >> 16) != kFileTypeMenuId) return;
  const int index = static_cast<int>(result.selection & 0xFFFF) - 1;
  if (index < 0 || index >= static_cast<int>(mOptions.fileTypes.size())) return;
  mFileType = index;
  if (mClient != nullptr) mClient->OnFileTypeSelected(index);
  // The client may filter differently now.
  const int top = mTop;
  List(mFolder);
  mTop = std::min(top, std::max(0, static_cast<int>(mEntries.size()) - kRows));
  Redraw();
}

void DrawnFileDialog::OnWindowMouse(const os::MouseEvent& e) {
  if (mAction != kActionNone || mInMenu || mAsking) return;
  if (e.kind == os::MouseEvent::Kind::kWheel) {
    const int most = std::max(0, static_cast<int>(mEntries.size()) - kRows);
    mTop = std::clamp(mTop - e.wheelDelta * 3, 0, most);
    Redraw();
    return;
  }
  auto buttonAt = [](int x, int y) {
    if (Inside(x, y, kOkLeft, kButtonTop, kButtonWidth, kButtonHeight)) return 1;
    if (Inside(x, y, kCancelLeft, kButtonTop, kButtonWidth, kButtonHeight)) return 2;
    return 0;
  };
  const int chosen = PressButtons(e, buttonAt);
  if (chosen == 1) Accept();
  if (chosen == 2) Finish(kActionCancel);
  if (Saving()) OnMouseInField(e);
  if (e.button != os::MouseButton::kLeft || e.kind != os::MouseEvent::Kind::kDown ||
      PressedButton() != 0)
    return;
  if (Inside(e.x, e.y, kListLeft, kListTop, kListWidth, kRows * kRowHeight)) {
    const int index = mTop + (e.y - kListTop) / kRowHeight;
    if (index >= static_cast<int>(mEntries.size())) return;
    Select(index);
    if (e.clickCount >= 2) Activate(index);
    return;
  }
  if (!mOptions.fileTypes.empty() && Inside(e.x, e.y, kPopupLeft, kFieldTop, kPopupWidth, kFieldHeight))
    ChooseFileType();
}

void DrawnFileDialog::OnMouseInField(const os::MouseEvent& e) {
  // The caret goes where the field is clicked; a drag selects.
  const std::string name = Name();
  const int x = e.x - kNameTextLeft + TextWidth(name.substr(0, static_cast<size_t>(mFirstShown)), PlainFont());
  if (e.kind == os::MouseEvent::Kind::kDown && e.button == os::MouseButton::kLeft &&
      Inside(e.x, e.y, kNameLeft, kFieldTop, kNameWidth, kFieldHeight)) {
    mInField = true;
    mName.MouseLButtonDown(nullptr, x, 0, 0);
  } else if (e.kind == os::MouseEvent::Kind::kDrag && mInField) {
    mName.MouseMove(nullptr, x, 0, 0);
  } else if (e.kind == os::MouseEvent::Kind::kUp && mInField) {
    mInField = false;
    mName.MouseLostCapture(nullptr);
  } else {
    return;
  }
  FieldInUse();
}

void DrawnFileDialog::EditName(const os::KeyEvent& e) {
  const int shift = e.mods & CHfcEditTextEngine::kModShift;
  switch (e.chr) {
    case 1:  // Home and End: the engine's ends of the line
      mName.KeyDown(CHfcEditTextEngine::kKeyUp, shift);
      break;
    case 4:
      mName.KeyDown(CHfcEditTextEngine::kKeyDown, shift);
      break;
    case CHfcEditTextEngine::kKeyLeft:
    case CHfcEditTextEngine::kKeyRight:
      mName.KeyDown(e.chr, shift);
      break;
    case CHfcEditTextEngine::kKeyBackspace:
    case CHfcEditTextEngine::kKeyDelete:
      mName.KeyDown(e.chr, shift);
      NameEdited();
      return;
    default:
      if ((e.mods & kModShortcut) != 0) {
        if (e.chr != 'a' && e.chr != 'A') return;
        const int length = mName.GetLength();
        mName.SetCursorPosition(length);
        mName.SetSelection(0, length);
        break;
      }
      if (!mName.Takes(e.chr)) return;
      mName.Input(e.chr);
      NameEdited();
      return;
  }
  FieldInUse();
}

bool DrawnFileDialog::OnWindowKey(const os::KeyEvent& e) {
  // A Return held since before the dialog opened repeats here too; it
  // would save where the user never chose.
  if (!mKeys.Passes(e) || e.kind == os::KeyEvent::Kind::kUp || mAction != kActionNone || mInMenu ||
      mAsking)
    return true;
  switch (e.chr) {
    case 30:
      Select(mSelected < 0 ? 0 : mSelected - 1);
      return true;
    case 31:
      Select(mSelected + 1);
      return true;
    case 3:
    case 13:
      Accept();
      return true;
    case 27:
      Finish(kActionCancel);
      return true;
    default:
      break;
  }
  if (Saving()) EditName(e);
  return true;
}

void DrawnFileDialog::OnWindowClose() {
  if (!mInMenu && !mAsking) Finish(kActionCancel);
}
