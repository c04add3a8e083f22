#include "editor/controls/DrawnFileDialog.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "editor/controls/DrawnMenuTracker.h"
#include "editor/controls/FontManager.h"
#include "hfc/CHfcBmp.h"
#include "hfc/CHfcOffscreenContext.h"
#include "hfc/HfcTextFit.h"
#include "os/Alert.h"
#include "os/FinderInfo.h"
#include "os/Menu.h"
#include "tests/editor/controls/DrawnFormFixture.h"

namespace {

namespace fs = std::filesystem;
using D = DrawnFileDialog;

// Records the calls in order; lists folders and the files that end in the
// extension of the file type chosen last.
struct RecordingClient : os::FileDialog::Client {
  std::vector<std::string> calls;
  std::vector<std::string> extensions{".syx", ".txt"};
  int type = 0;
  void OnStart() override { calls.push_back("start"); }
  void OnFileTypeSelected(int index) override {
    type = index;
    calls.push_back("type " + std::to_string(index));
  }
  bool OnFilter(const std::string& path, bool isFolder) override {
    return isFolder || fs::path(path).extension() == extensions[static_cast<size_t>(type)];
  }
  void OnUserAction(int action) override { calls.push_back("action " + std::to_string(action)); }
  void OnTerminate() override { calls.push_back("end"); }
};

// The texts the form draws in boxes, as a person reads them.
struct TextsDrawn : IHfcTextProbe {
  TextsDrawn() { HfcSetTextProbe(this); }
  ~TextsDrawn() override { HfcSetTextProbe(nullptr); }
  void OnBoxedText(const tagHfcBoxedText& t) override { texts.insert(t.text); }
  std::set<std::string> texts;
};

class DrawnFileDialogTest : public DrawnFormFixture {
 protected:
  void SetUp() override {
    DrawnFormFixture::SetUp();
    root = fs::path(testing::TempDir()) / ("drawn_dialog_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Banks" / "Factory");
    fs::create_directories(root / "archive");
    for (const char* name : {"a.syx", "C.syx", "b.txt", ".hidden.syx", "Banks/bank1.syx"})
      std::ofstream(root / name) << "x";
    D::SetStartFolder(root.string());
    os::HeadlessMenuTracker::Reset();
  }
  void TearDown() override {
    D::SetStartFolder("");
    fs::remove_all(root);
    DrawnFormFixture::TearDown();
  }
  os::FileDialog::Options Opening() {
    os::FileDialog::Options o;
    o.title = "Open";
    o.message = "Choose a program file";
    o.fileTypes = {"System Exclusive", "Text"};
    return o;
  }
  // The save dialog's option flag that keeps the extension as names are typed.
  static constexpr uint32_t kKeepExtension = 0x20000;
  // A save dialog that proposes "Untitled.VSKall" and keeps its extension.
  os::FileDialog::Options SavingAllData() {
    auto o = Opening();
    o.kind = os::FileDialog::Kind::kSave;
    o.saveFileName = "Untitled.VSKall";
    o.flags |= kKeepExtension;
    return o;
  }
  // Middle of the list row that shows entry i while the list starts at 0.
  static int Row(int i) { return D::kListTop + i * D::kRowHeight + D::kRowHeight / 2; }
  void DoubleClick(int x, int y) {
    Later([this, x, y] { Last()->InjectClick(os::MouseButton::kLeft, x, y, 0, 2); });
  }

  fs::path root;
  RecordingClient client;
};

TEST_F(DrawnFileDialogTest, ListsFoldersFirstFilteredAndOpensADoubleClickedFile) {
  D dialog;
  std::vector<std::string> listed;
  Later([&] {
    listed = dialog.ListedNames();
    Snapshot("drawn_file_dialog");
  });
  DoubleClick(60, Row(3));
  ASSERT_TRUE(dialog.Run(Opening(), client));
  EXPECT_EQ(listed, (std::vector<std::string>{"..", "archive", "Banks", "a.syx", "C.syx"}));
  const auto reply = dialog.GetReply();
  EXPECT_TRUE(reply.valid);
  EXPECT_EQ(reply.selection, std::vector<std::string>{(root / "a.syx").string()});
  EXPECT_EQ(client.calls, (std::vector<std::string>{"start", "action 2", "end"}));
  EXPECT_EQ(specs.back().title, "Open");
}

TEST_F(DrawnFileDialogTest, KeysWalkIntoFoldersAndBackAndEscapeCancels) {
  D dialog;
  std::vector<std::string> inBanks, back;
  for (uint32_t k : {XK_Down, XK_Down, XK_Down, XK_Return}) Key(k);  // ".." "archive" "Banks"
  Then([&] { inBanks = dialog.ListedNames(); });
  for (uint32_t k : {XK_Down, XK_Return}) Key(k);  // ".." leads back up
  Then([&] { back = dialog.ListedNames(); });
  Key(XK_Escape);
  ASSERT_TRUE(dialog.Run(Opening(), client));
  EXPECT_EQ(inBanks, (std::vector<std::string>{"..", "Factory", "bank1.syx"}));
  EXPECT_EQ(back.size(), 5u);
  EXPECT_FALSE(dialog.GetReply().valid);
  EXPECT_EQ(client.calls, (std::vector<std::string>{"start", "action 1", "end"}));
  // Enter on a file opens it, and the next dialog starts where this one was.
  D next;
  std::string folder;
  Later([&] { folder = next.folder(); });
  for (uint32_t k : {XK_Down, XK_Down, XK_Down, XK_Down, XK_Down, XK_Up, XK_Return}) Key(k);
  ASSERT_TRUE(next.Run(Opening(), client));
  EXPECT_EQ(next.GetReply().selection, std::vector<std::string>{(root / "a.syx").string()});
  EXPECT_EQ(folder, root.string());
}

TEST_F(DrawnFileDialogTest, SavingTakesTheTypedNameAndAnswersWithTheFolder) {
  D dialog;
  auto o = Opening();
  o.kind = os::FileDialog::Kind::kSave;
  o.saveFileName = "Untitled";
  Later([&] { Snapshot("drawn_save_dialog"); });
  for (int i = 0; i < 8; ++i) Key(XK_BackSpace);
  for (uint32_t k : {XK_M, XK_y, XK_space, XK_B, XK_Return}) Key(k);
  ASSERT_TRUE(dialog.Run(o, client));
  auto reply = dialog.GetReply();
  EXPECT_TRUE(reply.valid);
  EXPECT_EQ(reply.saveFileName, "My B");
  EXPECT_EQ(reply.selection, std::vector<std::string>{root.string()});
  EXPECT_EQ(client.calls.at(1), "action 3");

  // An empty name cannot be saved: OK does nothing until the client names.
  D second;
  o.saveFileName = "";
  Later([&] { Last()->InjectClick(os::MouseButton::kLeft, D::kWidth - 30, D::kHeight - 26); });
  Then([&] { second.SetSaveFileName("Proposed"); });
  Later([&] { Last()->InjectClick(os::MouseButton::kLeft, D::kWidth - 30, D::kHeight - 26); });
  ASSERT_TRUE(second.Run(o, client));
  EXPECT_EQ(second.GetReply().saveFileName, "Proposed");
}

// The name field edits as text fields do, and keeps the proposed name's
// extension: each row's input, then the name saved under (empty: the
// dialog was cancelled) and the line it showed.
TEST_F(DrawnFileDialogTest, TheNameFieldEditsAsTextFieldsDoAndKeepsTheExtension) {
  constexpr uint32_t kControl = 1u << 2;  // the X server's state bit of Control
  // The name field lies right of the file-type pop-up.
  const int fieldLeft = D::kPopupLeft + D::kPopupWidth + 14, fieldMiddle = D::kFieldTop + D::kFieldHeight / 2;
  struct Row {
    const char* what;
    std::string proposed;
    bool keepExtension;
    std::vector<std::pair<uint32_t, uint32_t>> keys;  // key symbol, state
    bool clickFieldStart;                              // before the keys
    std::string saved;
    std::string line;
  };
  const std::vector<Row> rows = {
      {"Left ends the selection at its start", "Untitled.VSKall", true,
       {{XK_Left, 0}, {XK_M, 0}, {XK_y, 0}, {XK_space, 0}, {XK_Return, 0}}, false, "My Untitled.VSKall", ""},
      {"a click in the field puts the caret there", "Untitled.VSKall", true, {{XK_A, 0}, {XK_Return, 0}}, true,
       "AUntitled.VSKall", ""},
      {"Shift+Home from the end selects all", "Untitled.VSKall", true,
       {{XK_End, 0}, {XK_Home, 1}, {XK_b, 0}, {XK_Return, 0}}, false, "b.VSKall", ""},
      {"the extension typed in other letters is not added again", "Untitled.VSKall", true,
       {{XK_a, kControl}, {XK_x, 0}, {XK_period, 0}, {XK_v, 0}, {XK_s, 0}, {XK_k, 0}, {XK_a, 0}, {XK_l, 0},
        {XK_l, 0}, {XK_Return, 0}},
       false, "x.vskall", ""},
      {"without the extension kept, the whole name is replaced", "Untitled", false,
       {{XK_q, 0}, {XK_Return, 0}}, false, "q", ""},
      {"a folder's name is refused", "Untitled", false,
       {{XK_B, 0}, {XK_a, 0}, {XK_n, 0}, {XK_k, 0}, {XK_s, 0}, {XK_Return, 0}, {XK_Escape, 0}}, false, "",
       "A folder here has that name."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    D dialog;
    auto o = Opening();
    o.kind = os::FileDialog::Kind::kSave;
    o.saveFileName = row.proposed;
    if (row.keepExtension) o.flags |= kKeepExtension;
    RecordingClient saving;
    if (row.clickFieldStart) Click(fieldLeft, fieldMiddle);
    for (const auto& [keysym, state] : row.keys)
      Later([this, keysym = keysym, state = state] { Last()->InjectKey(os::KeyEvent::Kind::kDown, keysym, state); });
    TextsDrawn drawn;
    ASSERT_TRUE(dialog.Run(o, saving));
    EXPECT_EQ(saving.calls.at(1), row.saved.empty() ? "action 1" : "action 3");
    if (!row.saved.empty()) {
      EXPECT_EQ(dialog.GetReply().saveFileName, row.saved);
    }
    if (!row.line.empty()) {
      EXPECT_EQ(drawn.texts.count(row.line), 1u) << "no line saying why the name cannot be used";
    }
  }
}

TEST_F(DrawnFileDialogTest, TheFileTypePopUpTellsTheClientAndRefilters) {
  D dialog;
  std::vector<std::string> listed;
  os::HeadlessMenuTracker::ScriptIndex({1});
  Click(30, D::kFieldTop + 5);
  Then([&] { listed = dialog.ListedNames(); });
  Key(XK_Escape);
  ASSERT_TRUE(dialog.Run(Opening(), client));
  EXPECT_EQ(listed, (std::vector<std::string>{"..", "archive", "Banks", "b.txt"}));
  EXPECT_EQ(client.calls, (std::vector<std::string>{"start", "type 1", "action 1", "end"}));
  const auto shown = os::HeadlessMenuTracker::Transcript();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].items.size(), 2u);
  EXPECT_TRUE(shown[0].items[0].checked);
  os::HeadlessMenuTracker::Reset();
}

TEST_F(DrawnFileDialogTest, FilesTypedOtherwiseAreLeftOut) {
  constexpr uint32_t kSyx = 0x53595820, kText = 0x54455854;
  ASSERT_TRUE(os::SetFinderInfo((root / "C.syx").string(), kText, 0));
  uint32_t type = 0, creator = 0;
  os::GetFinderInfo((root / "C.syx").string(), &type, &creator);
  if (type != kText) GTEST_SKIP() << "no extended attributes here";
  D dialog;
  auto o = Opening();
  o.filterTypes = {kSyx};
  std::vector<std::string> listed;
  Later([&] { listed = dialog.ListedNames(); });
  Key(XK_Escape);
  ASSERT_TRUE(dialog.Run(o, client));
  EXPECT_EQ(listed, (std::vector<std::string>{"..", "archive", "Banks", "a.syx"}));
}

}  // namespace

namespace {

TEST_F(DrawnFileDialogTest, WithTheDrawnMenuThePopUpOpensOverTheFieldInsideTheDialogsRun) {
  os::Menu::SetTracker(&DrawnMenuTracker::Track, &DrawnMenuTracker::Cancel);
  D dialog;
  Click(30, D::kFieldTop + 5);
  Then([this] {
    ASSERT_EQ(made.size(), 2u);
    // The entry chosen now lies over the field.
    EXPECT_EQ(specs[1].x, specs[0].x + 16);
    EXPECT_EQ(specs[1].y, specs[0].y + D::kFieldTop - DrawnMenuTracker::ItemTop(os::Menu(1), 0));
    // Input for the dialog while the menu is up goes nowhere.
    made[0]->InjectClose();
    Last()->InjectKey(os::KeyEvent::Kind::kDown, XK_Down);
    Last()->InjectKey(os::KeyEvent::Kind::kDown, XK_Return);
    Later([this] { made[0]->InjectClick(os::MouseButton::kLeft, 60, Row(3), 0, 2); });
  });
  ASSERT_TRUE(dialog.Run(Opening(), client));
  os::Menu::SetTracker(nullptr);
  EXPECT_EQ(client.calls, (std::vector<std::string>{"start", "type 1", "action 2", "end"}));
  EXPECT_EQ(dialog.GetReply().selection, std::vector<std::string>{(root / "b.txt").string()});
}

}  // namespace

namespace {

// Names in the person's own letters: what is typed reaches the field and
// is written as UTF-8, edited by whole characters; a listed name is taken
// byte for byte, whatever its encoding. Each row: the keys typed (after a
// click on a listed name, when it gives one), then the name saved under
// (empty: the dialog was cancelled) and the line it showed.
// Key symbols of Unicode characters, as a layout without a symbol of its
// own for a letter gives them.
constexpr uint32_t kUnicodeKey = 0x1000000;
// A byte that is no letter shows the replacement character; a letter no
// face has shows the box (the font's cell 127); the lines name each.
const std::string kBytesLine = "A name cannot hold bytes that are no letters (shown as \xEF\xBF\xBD).";
const std::string kFacelessLine = "A letter shown as \x7F has no font here to draw it; the name keeps it as typed.";

TEST_F(DrawnFileDialogTest, NamesInThePersonsLettersAreTypedEditedAndWrittenAsShown) {
  const std::string kGruesse = "Gr\xC3\xBC\xC3\x9F" "e.VSKall";  // listed, in UTF-8
  const std::string kLatin1 = "Caf\xE9.VSKall";                  // listed, written by another program
  const std::string kSoft = "Soft\xC2\xADhyphen.VSKall";          // listed, with a character that shows nothing
  // In a row's keys: the next of the texts an input method gives without
  // a key, "Caf\xC3\xA9" (the é composed by a dead key) and "\xE9\x9F\xB3\xE8\x89\xB2" (a word).
  constexpr uint32_t kText = 0;
  const std::vector<std::string> texts = {"Caf\xC3\xA9", "\xE9\x9F\xB3\xE8\x89\xB2"};
  for (const std::string& name : {kGruesse, kLatin1, kSoft}) std::ofstream(root / name) << "x";
  struct Case {
    const char* what;
    std::string clicked;  // a listed name clicked first, or none
    std::vector<uint32_t> keys;
    int answer;           // to "Replace it?", when asked
    std::string saved;
    std::string line;
  };
  const std::vector<Case> rows = {
      {"typed Gruen", "", {XK_G, XK_r, XK_udiaeresis, XK_n, XK_Return}, 0, "Gr\xC3\xBCn.VSKall", ""},
      {"typed Strasse", "", {XK_S, XK_t, XK_r, XK_a, XK_ssharp, XK_e, XK_Return}, 0, "Stra\xC3\x9F" "e.VSKall", ""},
      {"typed Cafe with an erased letter", "", {XK_C, XK_a, XK_f, XK_x, XK_eacute, XK_Left, XK_BackSpace, XK_Return}, 0,
       "Caf\xC3\xA9.VSKall", ""},
      {"typed on Cyrillic and Greek keyboards (as the input method gives their letters)", "",
       {0x1000417, 0x1000432, 0x1000443, 0x100043A, XK_space, 0x10003C3, 0x10003BF, 0x10003C2, XK_Return}, 0,
       "\xD0\x97\xD0\xB2\xD1\x83\xD0\xBA \xCF\x83\xCE\xBF\xCF\x82.VSKall", ""},
      {"composed by a dead key, and a word of an input method", "",
       {kText, XK_space, kText, XK_Return}, 0, "Caf\xC3\xA9 \xE9\x9F\xB3\xE8\x89\xB2.VSKall", ""},
      {"BackSpace inside a listed UTF-8 name", kGruesse, {XK_Right, XK_BackSpace, XK_BackSpace, XK_x, XK_Return}, 0,
       "Gr\xC3\xBCx.VSKall", ""},
      {"spaces only", "", {XK_space, XK_space, XK_space, XK_Return, XK_Escape}, 0, "", "A name cannot be only spaces."},
      {"a leading space before a dot", "", {XK_space, XK_period, XK_a, XK_Return, XK_Escape}, 0, "",
       "A name cannot begin with a space."},
      {"a listed name that is not UTF-8, saved over", kLatin1, {XK_Return}, 1, kLatin1, ""},
      {"a listed name that is not UTF-8, edited", kLatin1, {XK_Right, XK_x, XK_Return, XK_Escape}, 0, "", kBytesLine},
      // Letters the skin's faces lack come from a face the system has: no
      // box, no line.
      {"typed in letters of a CJK face", "", {kUnicodeKey | 0x97F3, kUnicodeKey | 0x8272, XK_Return}, 0,
       "\xE9\x9F\xB3\xE8\x89\xB2.VSKall", ""},
      // A letter no face has is a box, and the line says it is kept, in
      // other words than those for a byte that is no letter.
      {"typed a letter no face has", "", {XK_A, kUnicodeKey | 0x0378, XK_Return}, 0, "A\xCD\xB8.VSKall", kFacelessLine},
      // A character that shows nothing (Compose - - space gives the soft
      // hyphen; Persian's layout has a key for the zero-width non-joiner)
      // is kept as typed, and the line says that the name holds one, as
      // it does of a listed name chosen.
      {"typed a character that shows nothing", "", {XK_A, kUnicodeKey | 0x00AD, XK_B, XK_Return}, 0,
       "A\xC2\xAD" "B.VSKall", "The name holds a character that shows nothing (U+00AD, marked under it)."},
      {"a listed name with a character that shows nothing, saved over", kSoft, {XK_Return}, 1, kSoft,
       "The name holds a character that shows nothing (U+00AD, marked under it)."},
  };
  for (const Case& row : rows) {
    SCOPED_TRACE(row.what);
    os::HeadlessAlert::Reset();
    if (row.answer != 0) os::HeadlessAlert::Script(row.answer);
    D dialog;
    auto o = SavingAllData();
    RecordingClient saving;
    saving.extensions = {".VSKall"};
    std::vector<std::string> listed;
    Later([&] {
      listed = dialog.ListedNames();
      if (row.clicked.empty()) return;
      const auto at = std::find(listed.begin(), listed.end(), row.clicked);
      ASSERT_NE(at, listed.end());
      Last()->InjectClick(os::MouseButton::kLeft, 60, Row(static_cast<int>(at - listed.begin())));
    });
    size_t nextText = 0;
    for (uint32_t k : row.keys) k == kText ? Text(texts.at(nextText++)) : Key(k);
    TextsDrawn drawn;
    ASSERT_TRUE(dialog.Run(o, saving));
    // Both names are listed as they are on disk.
    EXPECT_NE(std::find(listed.begin(), listed.end(), kGruesse), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), kLatin1), listed.end());
    EXPECT_EQ(saving.calls.at(1), row.saved.empty() ? "action 1" : "action 3");
    if (!row.saved.empty()) {
      EXPECT_EQ(dialog.GetReply().saveFileName, row.saved);
    }
    if (!row.line.empty()) {
      EXPECT_EQ(drawn.texts.count(row.line), 1u) << "no line saying why the name cannot be used";
    }
    for (const std::string& line : {kBytesLine, kFacelessLine}) {
      if (line != row.line) {
        EXPECT_EQ(drawn.texts.count(line), 0u) << line;
      }
    }
    if (!row.clicked.empty()) {
      EXPECT_EQ(drawn.texts.count(row.clicked), 1u) << "the listed name not drawn as it is";
    }
  }
  os::HeadlessAlert::Reset();
}

// The limit is the file system's, in bytes: a name of letters beyond ASCII
// is refused in words that count bytes, and one that fits is taken.
TEST_F(DrawnFileDialogTest, TheLengthLimitCountsBytesAndSaysSo) {
  const size_t longest = 255 - os::FileDialog::kSaveNameRoom;  // ".VSKall" included
  const size_t stemRoom = longest - std::string(".VSKall").size();
  struct Case {
    const char* what;
    std::vector<uint32_t> keys;
    std::string saved;
    std::string line;
  };
  const std::vector<Case> rows = {
      {"as many two-byte letters as fit", std::vector<uint32_t>(stemRoom / 2, XK_udiaeresis), "", ""},
      {"one two-byte letter more", std::vector<uint32_t>(stemRoom / 2 + 1, XK_udiaeresis), "",
       "At most " + std::to_string(longest) + " bytes, its extension included; this name has " +
           std::to_string((stemRoom / 2 + 1) * 2 + 7) + " (\xC3\xA9 takes 2)."},
  };
  for (const Case& row : rows) {
    SCOPED_TRACE(row.what);
    D dialog;
    auto o = SavingAllData();
    RecordingClient saving;
    for (uint32_t k : row.keys) Key(k);
    Key(XK_Return);
    if (!row.line.empty()) Key(XK_Escape);
    TextsDrawn drawn;
    ASSERT_TRUE(dialog.Run(o, saving));
    if (row.line.empty()) {
      std::string stem;
      for (size_t i = 0; i < row.keys.size(); ++i) stem += "\xC3\xBC";
      EXPECT_EQ(dialog.GetReply().saveFileName, stem + ".VSKall");
    } else {
      EXPECT_EQ(saving.calls.at(1), "action 1");
      EXPECT_EQ(drawn.texts.count(row.line), 1u) << "no line saying the name is too long";
    }
  }
}

// The picture to look at: a listed "Grüße.VSKall" and a typed "Straße",
// drawn in their letters.
TEST_F(DrawnFileDialogTest, TheSaveDialogDrawsNamesInTheirLetters) {
  std::ofstream(root / "Gr\xC3\xBC\xC3\x9F" "e.VSKall") << "x";
  D dialog;
  auto o = SavingAllData();
  RecordingClient saving;
  saving.extensions = {".VSKall"};
  for (uint32_t k : {XK_S, XK_t, XK_r, XK_a, XK_ssharp, XK_e}) Key(k);
  Then([&] { Snapshot("drawn_save_dialog_utf8"); });
  Key(XK_Escape);
  TextsDrawn drawn;
  ASSERT_TRUE(dialog.Run(o, saving));
  EXPECT_EQ(drawn.texts.count("Gr\xC3\xBC\xC3\x9F" "e.VSKall"), 1u);
}

// The picture to look at: a name typed with a character that shows
// nothing between its letters (a soft hyphen): a mark under its place in
// the field, and the line under the field that names it.
TEST_F(DrawnFileDialogTest, ACharacterThatShowsNothingIsMarkedUnderTheNameAndNamed) {
  D dialog;
  auto o = SavingAllData();
  RecordingClient saving;
  for (uint32_t k : std::vector<uint32_t>{XK_S, XK_o, XK_f, XK_t, kUnicodeKey | 0x00AD, XK_x}) Key(k);
  int marked = 0;
  Then([&] {
    Snapshot("drawn_save_dialog_invisible");
    // The mark: amber under the field's text, between the field's frame
    // and the text's line.
    const os::HeadlessWindow* w = Last();
    for (int x = D::kNameLeft + 2; x < D::kNameLeft + D::kNameWidth - 2; ++x)
      marked += (w->Pixel(x, D::kFieldTop + D::kFieldHeight - 4) | 0xFF000000u) == DrawnForm::kAmber;
  });
  Key(XK_Escape);
  TextsDrawn drawn;
  ASSERT_TRUE(dialog.Run(o, saving));
  EXPECT_EQ(marked, 3) << "the place of the soft hyphen is not marked";
  EXPECT_EQ(drawn.texts.count("The name holds a character that shows nothing (U+00AD, marked under it)."), 1u);
}

// The picture to look at: "音色" typed, letters none of the skin's faces
// has, drawn from a face the system has: not as the boxes that stand for a
// letter no face has, and whole inside the field. The listed "Caf\xE9.VSKall"
// of another encoding shows the mark of a byte that is no letter.
TEST_F(DrawnFileDialogTest, LettersTheSkinsFacesLackAreDrawnFromAFaceTheSystemHas) {
  std::ofstream(root / "Caf\xE9.VSKall") << "x";
  D dialog;
  auto o = SavingAllData();
  RecordingClient saving;
  saving.extensions = {".VSKall"};
  Key(kUnicodeKey | 0x97F3);
  Key(kUnicodeKey | 0x8272);
  std::vector<uint32_t> field;  // the name field's pixels, row by row
  Then([&] {
    Snapshot("drawn_save_dialog_cjk");
    for (int y = D::kFieldTop; y < D::kFieldTop + D::kFieldHeight; ++y)
      for (int x = D::kNameLeft; x < D::kNameLeft + D::kNameWidth; ++x) field.push_back(Last()->Pixel(x, y));
  });
  Key(XK_Escape);
  ASSERT_TRUE(dialog.Run(o, saving));
  ASSERT_EQ(field.size(), static_cast<size_t>(D::kNameWidth * D::kFieldHeight));
  auto at = [&](int x, int y) { return field[static_cast<size_t>(y * D::kNameWidth + x)] | 0xFF000000u; };

  // The same field with two boxes in place of the letters, drawn as the
  // dialog draws its text.
  tagHfcBmpFontInfo* font = FontManager::mInstance->GetBmpFontInfo(FontManager::FontName_Geneva10);
  ASSERT_NE(font, nullptr);
  const int textLeft = 5, textTop = (D::kFieldHeight - font->textHeight) / 2;
  CHfcOffscreenContext boxes(D::kNameWidth, D::kFieldHeight);
  boxes.SetBrushColor(DrawnForm::kPanel);
  boxes.FillRect(0, 0, D::kNameWidth, D::kFieldHeight);
  boxes.DrawBmpTextProportional(textLeft, textTop, "\x7F\x7F", D::kNameWidth, font, DrawnForm::kText, false);
  // Short of the last column, where the caret after two boxes stands.
  const int boxesRight = textLeft + 2 * font->advance[127] - 1;
  int differing = 0;
  for (int y = 1; y < D::kFieldHeight - 1; ++y)
    for (int x = textLeft; x < boxesRight; ++x) differing += at(x, y) != (boxes.GetBmp()->GetPixel(x, y) | 0xFF000000u);
  EXPECT_GT(differing, 20) << "the letters are drawn as the boxes of letters no face has";

  // Inked rows and columns of the letters: many, and none on the field's
  // frame, so nothing of them is cut off.
  int inked = 0, top = D::kFieldHeight, bottom = -1, right = -1;
  for (int y = 1; y < D::kFieldHeight - 1; ++y)
    for (int x = 1; x < D::kNameWidth - 1; ++x) {
      const uint32_t p = at(x, y);
      if (((p >> 16) & 0xFF) > 0x80 && ((p >> 8) & 0xFF) > 0x80 && (p & 0xFF) > 0x80) {
        ++inked;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        right = std::max(right, x);
      }
    }
  EXPECT_GT(inked, 30);
  EXPECT_GT(top, 1);
  EXPECT_LT(bottom, D::kFieldHeight - 2);
  EXPECT_EQ(saving.calls.at(1), "action 1");
}

}  // namespace
