#pragma once
// The drawn form of the system's open and save dialogs: the folder shown,
// its entries (folders first; files by their stored type when the dialog
// lists types, then by the client's filter), a name field when saving, the
// file-type pop-up and OK / Cancel. Runs modally on the main loop and
// answers through the client as the system's dialog does. Only keys
// pressed while it is open answer it. Main thread.
//
// Names are UTF-8, typed and shown in the person's letters; the field
// edits whole characters. A character that shows nothing (a soft hyphen, a
// zero-width joiner) is kept as typed, marked under its place and named in
// the line under the field.
//
// Saving, it behaves as the system's save dialog: the proposed name shows
// selected (without its extension when the extension is kept), so what is
// typed replaces it; a file chosen in the list gives its name; Control+A
// selects the whole name. A name it cannot save under keeps it open with a
// line that says why, and before an existing file is replaced the user is
// asked (Cancel, also Return, goes back to the dialog). With the extension
// kept, a name typed without it gets it. A folder highlighted in the list
// is opened by Return or OK until the name field is used again.
#include <string>
#include <vector>

#include "editor/controls/DrawnForm.h"
#include "hfc/CHfcEditTextEngine.h"
#include "os/FileDialog.h"
#include "os/window/KeyPressFilter.h"

class DrawnFileDialog : public os::FileDialog, private DrawnForm {
 public:
  static constexpr int kWidth = 480;
  static constexpr int kHeight = 392;
  static constexpr int kListLeft = 16;
  static constexpr int kListTop = 74;
  static constexpr int kRowHeight = 18;
  static constexpr int kRows = 12;
  static constexpr int kFieldTop = kListTop + kRows * kRowHeight + 12;
  static constexpr int kFieldHeight = 20;
  // The file-type pop-up, left of the name field.
  static constexpr int kPopupLeft = 16;
  static constexpr int kPopupWidth = 200;
  // The name field (saving), right of the pop-up, and the line under it
  // that tells why a name cannot be used.
  static constexpr int kNameLeft = kPopupLeft + kPopupWidth + 12;
  static constexpr int kNameWidth = kWidth - 16 - kNameLeft;
  static constexpr int kNoticeTop = kFieldTop + kFieldHeight + 8;
  // OK and Cancel along the bottom, OK at the right.
  static constexpr int kButtonWidth = 80;
  static constexpr int kButtonHeight = 22;
  static constexpr int kButtonTop = kHeight - 16 - kButtonHeight;
  static constexpr int kOkLeft = kWidth - 16 - kButtonWidth;
  static constexpr int kCancelLeft = kOkLeft - 10 - kButtonWidth;
  // Room for a line of the plain font between the name's line and the
  // buttons.
  static_assert(kNoticeTop + 16 <= kButtonTop);

  // The folder the next dialog opens in; later dialogs open where the
  // last one was left. Empty: the home folder.
  static void SetStartFolder(const std::string& folder);

  bool Run(const Options& options, Client& client) override;
  void SelectFileType(int index) override;
  void SetSaveFileName(const std::string& name) override;
  Reply GetReply() const override;

  // While it runs: the folder shown and the names listed, in order.
  const std::string& folder() const { return mFolder; }
  std::vector<std::string> ListedNames() const;

  void OnWindowMouse(const os::MouseEvent& e) override;
  bool OnWindowKey(const os::KeyEvent& e) override;
  void OnWindowClose() override;

 private:
  struct Entry {
    std::string name;  // ".." for the parent
    bool isFolder;
  };
  void Paint() override;
  void PaintList();
  void PaintNameField();
  void List(const std::string& folder);
  void Select(int index);
  void Activate(int index);  // double click or Enter on an entry
  void Accept();
  void Finish(int action);
  void ChooseFileType();
  bool Saving() const { return mOptions.kind == Kind::kSave; }
  bool KeepsExtension() const { return (mOptions.flags & kFlagKeepExtension) != 0; }
  std::string Name() const { return mName.GetText(); }
  // The name shown in the field with the part the user is to replace
  // selected: the whole name, or its stem when the extension is kept.
  void ShowName(const std::string& name);
  // An editing key or a typed character for the field; other keys are
  // not the field's.
  void EditName(const os::KeyEvent& e);
  void OnMouseInField(const os::MouseEvent& e);
  void NameEdited();
  // The field was typed in or clicked.
  void FieldInUse();
  bool FolderHighlighted() const;
  // The name a typed one is saved under: with the kept extension.
  std::string Saved(const std::string& typed) const;
  // Why the dialog cannot save under a typed name, in words; empty when it
  // can (the folder's contents aside). Names are UTF-8 and written as they
  // show; a listed file's name that is not is kept byte for byte.
  std::string Refusal(const std::string& typed) const;
  // Whether a file of that name is listed.
  bool Listed(const std::string& name) const;
  // Saves under the name in the field when it can, asking first when that
  // replaces a file; otherwise the dialog stays, saying why.
  void SaveAs();
  bool MayReplace(const std::string& name);

  Options mOptions;
  Client* mClient = nullptr;
  bool mRunning = false;
  Reply mReply;
  std::string mFolder;
  std::vector<Entry> mEntries;
  int mSelected = -1;
  int mTop = 0;  // first row shown
  int mFileType = 0;
  int mAction = kActionNone;
  bool mInMenu = false;
  bool mAsking = false;  // the question before replacing a file is up
  os::KeyPressFilter mKeys;
  CHfcEditTextEngine mName{nullptr, 0};
  std::string mExtension;  // of the name proposed last, kept when saving
  std::string mNotice;      // why the name cannot be used; empty when it can
  size_t mLongestName = 0;  // in bytes, in the folder shown
  int mFirstShown = 0;     // byte where the characters the field shows begin
  bool mInField = false;   // the left button went down in the field
};
