// The drawn dialogs and menus on a real X server, keyed as a person (or a
// tool) keys them: presses and releases through XTest, which the server
// takes for the keyboard's own. A key whose release never comes stays down
// on the server, which repeats it to whichever window has the focus.
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editor/controls/DrawnFileDialog.h"
#include "editor/controls/DrawnMenuTracker.h"
#include "editor/controls/HfcDrawnForms.h"
#include "hfc/HfcTextFit.h"
#include "os/Alert.h"
#include "os/MainLoop.h"
#include "os/Menu.h"
#include "os/ProgressWindow.h"
#include "os/window/X11Window.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbServer.h"
// The X headers come after the test framework, whose names they would shadow.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using vesk::test::ScopedEnv;
using vesk::test::TempDir;

class FormsUnderXvfb : public vesk::test::UnderXvfb {
 protected:
  void SetUp() override {
    UnderXvfb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    env_ = std::make_unique<ScopedEnv>("DISPLAY", server->display());
    user_ = XOpenDisplay(display());
    ASSERT_NE(user_, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(user_, &event, &error, &major, &minor)) GTEST_SKIP() << "no XTest extension";
    DrawnFileDialog::SetStartFolder(folder_.path());
  }
  void TearDown() override {
    DrawnFileDialog::SetStartFolder("");
    if (!user_) return;
    // Nothing stays held for the next test's server (each has its own, but
    // the rule is kept).
    for (KeySym held : {XK_Return, XK_Escape}) XTestFakeKeyEvent(user_, Code(held), False, CurrentTime);
    XCloseDisplay(user_);
  }

  KeyCode Code(KeySym sym) const { return XKeysymToKeycode(user_, sym); }
  // The window with the keyboard focus when it is a window (not the root,
  // nor none), else 0. A form's window goes when the form ends, and the
  // focus with it.
  Window Focus() const {
    Window w = 0;
    int revert = 0;
    XGetInputFocus(user_, &w, &revert);
    return w == None || w == PointerRoot || w == DefaultRootWindow(user_) ? 0 : w;
  }
  // A key pressed, and let go unless it is to stay held.
  void Press(KeySym sym, bool andRelease = true) {
    XTestFakeKeyEvent(user_, Code(sym), True, CurrentTime);
    if (andRelease) XTestFakeKeyEvent(user_, Code(sym), False, CurrentTime);
    XSync(user_, False);
  }
  // A key by its key code, held with Control, and Shift, when asked: a
  // key's place on the keyboard, whatever the layout makes of it.
  void PressCode(KeyCode key, bool control = false, bool shift = false) {
    const KeyCode controlKey = Code(XK_Control_L), shiftKey = Code(XK_Shift_L);
    if (control) XTestFakeKeyEvent(user_, controlKey, True, CurrentTime);
    if (shift) XTestFakeKeyEvent(user_, shiftKey, True, CurrentTime);
    XTestFakeKeyEvent(user_, key, True, CurrentTime);
    XTestFakeKeyEvent(user_, key, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(user_, shiftKey, False, CurrentTime);
    if (control) XTestFakeKeyEvent(user_, controlKey, False, CurrentTime);
    XSync(user_, False);
  }
  // What the server's auto-repeat sends on of a held key: another press
  // without a release, to the window with the focus.
  void Repeat(KeySym sym, Window to) {
    XEvent repeat{};
    repeat.xkey.type = KeyPress;
    repeat.xkey.display = user_;
    repeat.xkey.window = to;
    repeat.xkey.root = DefaultRootWindow(user_);
    repeat.xkey.keycode = Code(sym);
    repeat.xkey.same_screen = True;
    XSendEvent(user_, to, False, KeyPressMask, &repeat);
    XSync(user_, False);
  }
  // Once a window has the focus (the form that runs has taken it), does
  // what the person does there, on the loop.
  void WhenFocused(std::function<void(Window)> act) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    poll_ = loop_.AddTimer(5, 5, [this, act = std::move(act), deadline] {
      const Window w = Focus();
      if (w != 0) {
        loop_.RemoveTimer(poll_);
        act(w);
      } else if (std::chrono::steady_clock::now() > deadline) {
        loop_.RemoveTimer(poll_);
        ADD_FAILURE() << "the form never took the focus";
        loop_.EndModalsFrom(0);
      }
    });
  }
  // A save dialog run to its end; the action it ended with.
  int RunSaveDialog() {
    DrawnFileDialog dialog;
    os::FileDialog::Options options;
    options.kind = os::FileDialog::Kind::kSave;
    options.title = "Save Data File";
    options.saveFileName = "Untitled.VSKall";
    struct Action : os::FileDialog::Client {
      int action = os::FileDialog::kActionNone;
      void OnUserAction(int a) override { action = a; }
    } answer;
    EXPECT_TRUE(dialog.Run(options, answer));
    return answer.action;
  }

  // A save dialog as the editor's Save... runs it (the proposed name's
  // extension kept), keyed by `keys` once it has the focus: how it ended,
  // the name it answered and the lines it drew.
  struct Saved {
    int action = os::FileDialog::kActionNone;
    std::string name;
    std::set<std::string> lines;
  };
  Saved SaveKeyed(std::function<void()> keys) {
    struct Drawn : IHfcTextProbe {
      Drawn() { HfcSetTextProbe(this); }
      ~Drawn() override { HfcSetTextProbe(nullptr); }
      void OnBoxedText(const tagHfcBoxedText& t) override { texts.insert(t.text); }
      std::set<std::string> texts;
    } drawn;
    DrawnFileDialog dialog;
    os::FileDialog::Options options;
    options.kind = os::FileDialog::Kind::kSave;
    options.title = "Save Data File";
    options.saveFileName = "Untitled.VSKall";
    options.flags = os::FileDialog::kFlagKeepExtension;
    struct Action : os::FileDialog::Client {
      int action = os::FileDialog::kActionNone;
      void OnUserAction(int a) override { action = a; }
    } answer;
    WhenFocused([keys = std::move(keys)](Window) { keys(); });
    EXPECT_TRUE(dialog.Run(options, answer));
    return {answer.action, dialog.GetReply().saveFileName, drawn.texts};
  }

  os::MainLoop loop_;
  TempDir folder_;
  std::unique_ptr<ScopedEnv> env_;
  Display* user_ = nullptr;
  os::MainLoop::TimerId poll_ = 0;
};

// Return answers the Save dialog, and the tool that sent it fails before
// the release (the window it sent to is gone): Return stays down and
// repeats into the next Save dialog, which must wait for the person's own
// answer, not save where nobody chose.
TEST_F(FormsUnderXvfb, AReturnHeldSinceTheLastSaveDialogIsNoAnswerToTheNext) {
  WhenFocused([this](Window) { Press(XK_Return, false); });
  ASSERT_EQ(RunSaveDialog(), os::FileDialog::kActionSaveAs);

  WhenFocused([this](Window next) {
    Repeat(XK_Return, next);
    Repeat(XK_Return, next);
    Press(XK_Escape);
  });
  EXPECT_EQ(RunSaveDialog(), os::FileDialog::kActionCancel)
      << "the held Return saved from a dialog the person never answered";

  // Let go, and pressed again in the dialog: that is its answer.
  Press(XK_Return);
  WhenFocused([this](Window) { Press(XK_Return); });
  EXPECT_EQ(RunSaveDialog(), os::FileDialog::kActionSaveAs);
}

// Escape answers the Save dialog and stays down the same way: the menu
// opened next stays open, and chooses what the person chooses there.
TEST_F(FormsUnderXvfb, AnEscapeHeldSinceTheLastDialogLeavesTheNextMenuOpen) {
  WhenFocused([this](Window) { Press(XK_Escape, false); });
  ASSERT_EQ(RunSaveDialog(), os::FileDialog::kActionCancel);

  os::Menu menu{129};
  for (const char* text : {"Load...", "Save..."}) {
    os::Menu::Item it;
    it.text = text;
    menu.items().push_back(it);
  }
  WhenFocused([this](Window level) {
    Repeat(XK_Escape, level);
    Repeat(XK_Escape, level);
    Press(XK_Down);
    Press(XK_Down);
    Press(XK_Return);
  });
  const os::Menu::TrackResult chosen = DrawnMenuTracker::Track(menu, 40, 40, 0);
  EXPECT_EQ(chosen.selection, (129u << 16) | 2) << "the held Escape closed the menu";
  EXPECT_FALSE(chosen.aborted);

  // Let go, and pressed again in the menu: it closes.
  Press(XK_Escape);
  WhenFocused([this](Window) { Press(XK_Escape); });
  EXPECT_EQ(DrawnMenuTracker::Track(menu, 40, 40, 0).selection, 0u);
}

// A pop-up opened by a press on a window of the program's, on a real
// server: the menu puts an item under the point and holds the pointer, so
// the release of that press comes to the menu, over that item. Let go
// there, it chooses nothing and the menu stays open (Escape then closes
// it); dragged to another item and let go there, it chooses that one.
TEST_F(FormsUnderXvfb, APopUpChoosesWhereItsOpeningPressIsLetGoAfterADragNotWhereItWasPressed) {
  os::Menu menu{129};
  for (const char* text : {"All Sound Off", "About", "Receive All"}) {
    os::Menu::Item it;
    it.text = text;
    menu.items().push_back(it);
  }
  struct Opener : os::WindowSink {
    os::Menu* menu = nullptr;
    std::vector<uint32_t> chosen;
    void OnWindowMouse(const os::MouseEvent& e) override {
      if (e.kind != os::MouseEvent::Kind::kDown) return;
      // "About" under the point.
      const int top = e.globalY - DrawnMenuTracker::kItemHeight / 2;
      chosen.push_back(DrawnMenuTracker::Track(*menu, e.globalX - 20, top, 2).selection);
    }
  } opener;
  opener.menu = &menu;
  auto window = os::X11Window::CreateTopLevel(display(), 40, 40, 200, 120, "pop-ups");
  ASSERT_NE(window, nullptr);
  window->SetSink(&opener);
  window->Show();
  const Window own = static_cast<Window>(window->NativeId());
  ASSERT_TRUE(loop_.RunUntil([&] {
    XWindowAttributes a;
    return XGetWindowAttributes(user_, own, &a) && a.map_state == IsViewable;
  }, 20000));
  const os::WindowPoint origin = window->ScreenOrigin();
  const int x = origin.x + 60, y = origin.y + 50;
  const int below = y + DrawnMenuTracker::kItemHeight;  // "Receive All"
  // Pressed there, and once the menu shows (it takes the focus), the rest.
  auto pressThen = [&](std::function<void()> rest) {
    XTestFakeMotionEvent(user_, 0, x, y, CurrentTime);
    XTestFakeButtonEvent(user_, 1, True, CurrentTime);
    XSync(user_, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    poll_ = loop_.AddTimer(5, 5, [this, own, rest, deadline] {
      const Window w = Focus();
      if (w != 0 && w != own) {
        loop_.RemoveTimer(poll_);
        rest();
      } else if (std::chrono::steady_clock::now() > deadline) {
        loop_.RemoveTimer(poll_);
        ADD_FAILURE() << "no menu took the focus";
        loop_.EndModalsFrom(0);
      }
    });
  };
  pressThen([&] {
    XTestFakeButtonEvent(user_, 1, False, CurrentTime);
    XTestFakeMotionEvent(user_, 0, x, below, CurrentTime);
    Press(XK_Escape);
  });
  ASSERT_TRUE(loop_.RunUntil([&] { return opener.chosen.size() == 1; }, 30000));
  EXPECT_EQ(opener.chosen[0], 0u) << "the release of the press that opened the menu chose";

  pressThen([&] {
    for (int step = 1; step <= 4; ++step) XTestFakeMotionEvent(user_, 0, x, y + (below - y) * step / 4, CurrentTime);
    XTestFakeButtonEvent(user_, 1, False, CurrentTime);
    // (Left open, the menu closes here without a choice.)
    Press(XK_Escape);
  });
  ASSERT_TRUE(loop_.RunUntil([&] { return opener.chosen.size() == 2; }, 30000));
  EXPECT_EQ(opener.chosen[1], (129u << 16) | 3) << "the press dragged to \"Receive All\" chose nothing there";
}

// Control+A selects the whole name on every layout, as in the other
// programs of the desktop: on a Greek, Russian or Hebrew keyboard too,
// where the key of A gives no Latin letter. The name field had "Untitled"
// with the caret after it; B and 2 typed then replace the whole name.
TEST_F(FormsUnderXvfb, ControlASelectsTheWholeNameOnEveryLayout) {
  ASSERT_EQ(vesk::test::SetKeyboardLayout(display(), "us"), "");
  // The keys of A, B and 2, wherever a layout puts its letters.
  const KeyCode a = Code(XK_a), b = Code(XK_b), two = Code(XK_2);
  struct Case {
    const char* layout;
    const char* saved;
  };
  const Case cases[] = {
      {"us", "b2.VSKall"},
      {"gr", "\xCE\xB2" "2.VSKall"},  // β
      {"ru", "\xD0\xB8" "2.VSKall"},  // и
      {"il", "\xD7\xA0" "2.VSKall"},  // נ
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    ASSERT_EQ(vesk::test::SetKeyboardLayout(display(), c.layout), "");
    const Saved saved = SaveKeyed([&] {
      Press(XK_Right);
      PressCode(a, true);
      PressCode(b);
      PressCode(two);
      Press(XK_Return);
    });
    EXPECT_EQ(saved.action, os::FileDialog::kActionSaveAs);
    EXPECT_EQ(saved.name, c.saved);
  }
  ASSERT_EQ(vesk::test::SetKeyboardLayout(display(), "us"), "");
}

// A program left in "C" (a host that chose no locale) types the compose
// sequences of the person's desktop into a file's name: Compose - - - the
// em dash (not a soft hyphen and a -), Compose c = the euro (not lost);
// Compose - - space types the soft hyphen the tables hold for it, which
// shows nothing, and the dialog says that the name holds it.
TEST_F(FormsUnderXvfb, AProgramInCComposesAsTheDesktopAndNamesACharacterThatShowsNothing) {
  ASSERT_STREQ(setlocale(LC_CTYPE, nullptr), "C") << "the test program chose a locale";
  ScopedEnv persons("LC_ALL", "C.UTF-8");
  ASSERT_EQ(vesk::test::SetKeyboardLayout(display(), "us"), "");
  // The Compose key on a key of its own.
  int low = 0, high = 0;
  XDisplayKeycodes(user_, &low, &high);
  KeyCode compose = 0;
  for (int code = high; code >= low && compose == 0; --code)
    if (XkbKeycodeToKeysym(user_, static_cast<KeyCode>(code), 0, 0) == NoSymbol) compose = static_cast<KeyCode>(code);
  ASSERT_NE(compose, 0);
  KeySym multi = XK_Multi_key;
  XChangeKeyboardMapping(user_, compose, 1, &multi, 1);
  XSync(user_, False);
  auto sequence = [&](std::vector<KeySym> syms) {
    PressCode(compose);
    for (KeySym sym : syms) Press(sym);
  };
  const Saved dashed = SaveKeyed([&] {
    PressCode(Code(XK_a), true);
    sequence({XK_minus, XK_minus, XK_minus});
    sequence({XK_c, XK_equal});
    Press(XK_x);
    Press(XK_Return);
  });
  EXPECT_EQ(dashed.action, os::FileDialog::kActionSaveAs);
  EXPECT_EQ(dashed.name, "\xE2\x80\x94\xE2\x82\xAC" "x.VSKall");  // —€x

  const Saved hyphened = SaveKeyed([&] {
    PressCode(Code(XK_a), true);
    Press(XK_x);
    sequence({XK_minus, XK_minus, XK_space});
    Press(XK_y);
    Press(XK_Return);
  });
  EXPECT_EQ(hyphened.action, os::FileDialog::kActionSaveAs);
  EXPECT_EQ(hyphened.name, "x\xC2\xAD" "y.VSKall");
  EXPECT_EQ(hyphened.lines.count("The name holds a character that shows nothing (U+00AD, marked under it)."), 1u)
      << "the soft hyphen went into the name unannounced";
  KeySym none = NoSymbol;
  XChangeKeyboardMapping(user_, compose, 1, &none, 1);
  XSync(user_, False);
}

// Marks the server from a connection of its own, made and closed while the
// program holds one: the mark stays on its root window until the server
// resets. Reads it back (-1: gone).
void MarkServer(const char* display, long mark) {
  Display* d = XOpenDisplay(display);
  ASSERT_NE(d, nullptr);
  XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "VESK_TEST_MARK", False), XA_INTEGER, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&mark), 1);
  XCloseDisplay(d);
}

long ServerMark(const char* display) {
  Display* d = XOpenDisplay(display);
  if (!d) return -1;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long mark = -1;
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "VESK_TEST_MARK", False), 0, 1, False,
                         XA_INTEGER, &type, &format, &count, &after, &data) == Success &&
      data && count == 1)
    mark = *reinterpret_cast<long*>(data);
  if (data) XFree(data);
  XCloseDisplay(d);
  return mark;
}

// A program that is the X server's only client (a plug-in in a host that
// holds no connection of its own, a headless session) asks a question right
// after its progress window closed, on a server that resets once its last
// client has gone (Xvfb as it starts by default). The server never resets
// in between (a connection made during a reset is cut: on a loaded machine
// the question's was), and the question shows, so that a person answers
// it; here the window it belongs to goes, which cancels it.
TEST(FormsAloneOnAResettingServer, AQuestionAskedRightAfterAProgressWindowClosedShowsEveryTime) {
  const std::string binary = vesk::test::FindOnPath("Xvfb");
  if (binary.empty()) GTEST_SKIP() << "Xvfb is not installed";
  vesk::test::Xvfb server(binary, vesk::test::Xvfb::Reset::kWhenIdle);
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  const char* display = server.display().c_str();
  ScopedEnv displayEnv("DISPLAY", server.display());
  os::MainLoop loop;
  HfcInstallDrawnForms();
  // Once the question shows: the server's mark, then the question ends.
  std::vector<long> marks;
  const char ending = 0;
  const int listener = os::Window::AddModalListener([&](const os::Window::ModalState& state) {
    if (state.questions == 0) return;
    loop.Post([&] {
      marks.push_back(ServerMark(display));
      loop.EndModalsFrom(0);
    }, &ending);
  });
  os::Alert::Request question;
  question.mainText = "Vesk Plug-In Editor";
  question.explanation = "The sounds in the editor were changed while the Vesk was away.";
  question.buttons = {os::Alert::kOkText, os::Alert::kCancelText};
  constexpr int kRounds = 5;
  std::vector<long> expectedMarks;
  std::string answers;
  for (int round = 0; round < kRounds; ++round) {
    {
      std::unique_ptr<os::ProgressWindow> progress = os::ProgressWindow::Create();
      progress->SetTitle("Synchronizing...");
      progress->Show();
      loop.RunFor(20);
      MarkServer(display, round);
      expectedMarks.push_back(round);
    }
    answers += std::to_string(os::Alert::Create()->Run(question));
    loop.RemovePosted(&ending);
  }
  os::Window::RemoveModalListener(listener);
  HfcUninstallDrawnForms();
  // 2: shown, and cancelled; 1 would be an answer nobody gave.
  EXPECT_EQ(answers, std::string(kRounds, '2'));
  EXPECT_EQ(marks, expectedMarks) << "the server reset between the progress window and the question (-1)";
}

}  // namespace
