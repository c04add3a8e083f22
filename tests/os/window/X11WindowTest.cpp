#include "os/window/X11Window.h"

#include <gtest/gtest.h>
// The X headers come after the test framework, whose names they would shadow.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <locale.h>

#include <optional>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "os/window/X11DropTarget.h"
#include "os/xdrive/XDisplayDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XvfbServer.h"

namespace {

using vesk::test::TestEnvironment;

struct Sink : os::WindowSink {
  std::vector<std::string> drags;
  int dragAnswer = 0;
  int OnWindowDrag(const os::DragEvent& e) override {
    static const char* kNames[] = {"enter", "over", "leave", "drop"};
    std::string entry = kNames[static_cast<int>(e.kind)];
    entry.append(" ").append(std::to_string(e.x)).append(",").append(std::to_string(e.y));
    if (e.items)
      for (const os::DragItem& item : *e.items) entry += " " + item.path;
    drags.push_back(entry);
    return dragAnswer;
  }
  std::vector<os::MouseEvent> mouse;
  std::vector<os::KeyEvent> keys;
  std::vector<bool> focus;
  void OnWindowFocus(bool gained) override { focus.push_back(gained); }
  void OnWindowMouse(const os::MouseEvent& e) override { mouse.push_back(e); }
  int closes = 0;
  std::vector<std::string> bounds;
  int snapWidthTo = 0;
  bool collapseAnswer = true;
  std::vector<bool> collapses;
  void OnWindowClose() override { ++closes; }
  void OnWindowBoundsChanging(os::WindowRect* b, bool sized, bool) override {
    bounds.push_back("changing " + std::to_string(b->right - b->left) + "x" + std::to_string(b->bottom - b->top) +
                     (sized ? " sized" : ""));
    if (snapWidthTo > 0) b->right = b->left + snapWidthTo;
  }
  bool OnWindowCollapse(bool collapsed) override {
    collapses.push_back(collapsed);
    return collapseAnswer;
  }
  bool OnWindowKey(const os::KeyEvent& e) override {
    keys.push_back(e);
    return true;
  }
};

using UnderXvfb = vesk::test::UnderXvfb;

// Whether the server presses keys as a keyboard would for the client
// (XTest): a key it holds is held for every client, as a real one.
bool PressesKeys(Display* other) {
  int event = 0, error = 0, major = 0, minor = 0;
  return XTestQueryExtension(other, &event, &error, &major, &minor);
}

// Another client of the same server, closed however the test ends.
struct OtherClient {
  explicit OtherClient(const char* display) : d(XOpenDisplay(display)) {}
  ~OtherClient() {
    if (d) XCloseDisplay(d);
  }
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;
  Display* d;
};

// A press of the key in `to` and no release: what the server's auto-repeat
// delivers of a key it holds, or a tool's press the server never held.
void SendPress(Display* other, Window to, KeyCode key) {
  XEvent e{};
  e.xkey.type = KeyPress;
  e.xkey.display = other;
  e.xkey.window = to;
  e.xkey.root = DefaultRootWindow(other);
  e.xkey.keycode = key;
  e.xkey.same_screen = True;
  XSendEvent(other, to, False, KeyPressMask, &e);
  XSync(other, False);
}

// A top-level window of the program under the server, shown, with the sink
// that records what it hears; Settle lets what the server sent reach it.
struct ShownTop {
  ShownTop(const char* display, const char* title, TestEnvironment& env)
      : env_(env), top(os::X11Window::CreateTopLevel(display, 30, 20, 64, 48, title)) {
    if (!top) return;
    top->Show();
    top->SetSink(&sink);
  }
  void Settle() {
    top->Sync();
    top->Pump();
    env_.loop().RunPending();
  }
  TestEnvironment& env_;
  Sink sink;
  std::unique_ptr<os::X11Window> top;
};

// A shown window, and another client of the server that presses keys and
// buttons as a keyboard and a mouse would (XTest); skipped where the
// server cannot.
struct ShownAndPressing : UnderXvfb {
  void SetUp() override {
    UnderXvfb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // As `Vesk Editor` chooses it at start, and a host on a desktop does.
    if (const char* chosen = CharacterType()) characterType.emplace(chosen);
    shown = std::make_unique<ShownTop>(display(), "pressed", env);
    ASSERT_NE(shown->top, nullptr);
    shown->Settle();
    client = std::make_unique<OtherClient>(display());
    ASSERT_NE(client->d, nullptr);
    if (!PressesKeys(client->d)) GTEST_SKIP() << "no XTest extension";
    other = client->d;
  }
  // The process's character type as its owner chose it before any window
  // (null: the "C" a program that chooses none runs in).
  virtual const char* CharacterType() const { return "C.UTF-8"; }
  std::optional<vesk::test::ScopedCharacterType> characterType;
  TestEnvironment env;
  std::unique_ptr<ShownTop> shown;
  std::unique_ptr<OtherClient> client;
  Display* other = nullptr;
};

// What another client reads of a window's property, as bytes.
std::string ReadProperty(Display* d, Window w, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) != Success || !data)
    return "";
  std::string text(reinterpret_cast<char*>(data), count);
  XFree(data);
  return text;
}

TEST_F(UnderXvfb, TopLevelTitleLimitsCloseResizeAndIconicState) {
  TestEnvironment env;
  auto top = os::X11Window::CreateTopLevel(display(), 20, 20, 80, 60, "Caf\x8E");
  ASSERT_NE(top, nullptr);
  Sink sink;
  top->SetSink(&sink);
  top->Show();
  top->SetModified(true);
  top->SetSizeLimits({50, 40, 200, 0});
  top->Sync();
  const auto id = static_cast<Window>(top->NativeId());

  Display* other = XOpenDisplay(display());
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(ReadProperty(other, id, "_NET_WM_NAME"), "\u2022 Caf\u00E9");
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_NE(XGetWMNormalHints(other, id, &hints, &supplied), 0);
  EXPECT_EQ(hints.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize);
  EXPECT_EQ(hints.min_width, 50);
  EXPECT_EQ(hints.min_height, 40);
  EXPECT_EQ(hints.max_width, 200);
  EXPECT_EQ(hints.max_height, 32767);

  // The window manager's delete request, a resize it makes, and its
  // iconic state.
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = id;
  close.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(other, "WM_DELETE_WINDOW", False));
  ASSERT_NE(XSendEvent(other, id, False, NoEventMask, &close), 0);
  sink.snapWidthTo = 100;
  XResizeWindow(other, id, 120, 90);
  const Atom wmState = XInternAtom(other, "WM_STATE", False);
  long iconic[2] = {IconicState, 0};
  sink.collapseAnswer = false;
  XChangeProperty(other, id, wmState, wmState, 32, PropModeReplace, reinterpret_cast<unsigned char*>(iconic), 2);
  XSync(other, False);
  XCloseDisplay(other);

  top->Sync();
  top->Pump();
  env.loop().RunPending();
  top->Sync();
  top->Pump();
  env.loop().RunPending();
  EXPECT_EQ(sink.closes, 1);
  EXPECT_EQ(sink.bounds, std::vector<std::string>{"changing 120x90 sized"});
  EXPECT_EQ(top->Width(), 100);
  EXPECT_EQ(top->Height(), 90);
  EXPECT_EQ(sink.collapses, std::vector<bool>{true});
  EXPECT_TRUE(top->IsCollapsed());
}

TEST_F(UnderXvfb, DrawsAndTakesAClickAndAKey) {
  TestEnvironment env;

  auto top = os::X11Window::CreateTopLevel(display(), 30, 20, 64, 48, "smoke");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(os::X11Window::CreateTopLevel(display(), 0, 0, 0, 10, "x"), nullptr);
  auto child = os::X11Window::CreateChild(display(), top->NativeId(), 8, 6, 16, 12);
  ASSERT_NE(child, nullptr);
  top->Show();
  child->Show();
  top->Sync();
  child->Sync();
  EXPECT_EQ(top->ScreenOrigin().x, 30);
  EXPECT_EQ(top->ScreenOrigin().y, 20);
  EXPECT_EQ(child->ScreenOrigin().x, 38);
  EXPECT_EQ(child->ScreenOrigin().y, 26);

  // A dark picture with a red square, shown through the server.
  std::vector<uint32_t> picture(64 * 48, 0xFF203040u);
  for (int y = 30; y < 40; ++y)
    for (int x = 40; x < 50; ++x) picture[y * 64 + x] = 0xFFFF0000u;
  ASSERT_TRUE(top->Present(picture.data(), 64, 48, {0, 0, 64, 48}));
  std::vector<uint32_t> childPicture(16 * 12, 0xFF00FF00u);
  ASSERT_TRUE(child->Present(childPicture.data(), 16, 12, {0, 0, 16, 12}));
  top->Sync();
  child->Sync();
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(top->ReadPixels(&pixels));
  ASSERT_EQ(pixels.size(), 64u * 48u);
  EXPECT_EQ(pixels[0], 0xFF203040u);
  EXPECT_EQ(pixels[35 * 64 + 45], 0xFFFF0000u);
  EXPECT_EQ(pixels[29 * 64 + 45], 0xFF203040u);
  std::vector<uint32_t> childPixels;
  ASSERT_TRUE(child->ReadPixels(&childPixels));
  EXPECT_EQ(childPixels[5 * 16 + 5], 0xFF00FF00u);

  // A click and a key sent through the server by another client.
  Sink sink;
  top->SetSink(&sink);
  Display* other = XOpenDisplay(display());
  ASSERT_NE(other, nullptr);
  XEvent press{};
  press.xbutton.type = ButtonPress;
  press.xbutton.display = other;
  press.xbutton.window = static_cast<Window>(top->NativeId());
  press.xbutton.root = DefaultRootWindow(other);
  press.xbutton.x = 45;
  press.xbutton.y = 35;
  press.xbutton.x_root = 75;
  press.xbutton.y_root = 55;
  press.xbutton.button = Button3;
  press.xbutton.state = ControlMask;
  press.xbutton.same_screen = True;
  ASSERT_NE(XSendEvent(other, press.xbutton.window, False, ButtonPressMask, &press), 0);
  XEvent release = press;
  release.xbutton.type = ButtonRelease;
  ASSERT_NE(XSendEvent(other, press.xbutton.window, False, ButtonReleaseMask, &release), 0);
  XEvent key{};
  key.xkey.type = KeyPress;
  key.xkey.display = other;
  key.xkey.window = press.xbutton.window;
  key.xkey.root = press.xbutton.root;
  key.xkey.keycode = XKeysymToKeycode(other, XK_Left);
  key.xkey.state = Mod1Mask;
  key.xkey.same_screen = True;
  ASSERT_NE(XSendEvent(other, key.xkey.window, False, KeyPressMask, &key), 0);
  XSync(other, False);
  XCloseDisplay(other);

  top->Sync();
  top->Pump();
  env.loop().RunPending();
  ASSERT_EQ(sink.mouse.size(), 2u);
  EXPECT_EQ(sink.mouse[0].kind, os::MouseEvent::Kind::kDown);
  EXPECT_EQ(sink.mouse[0].button, os::MouseButton::kRight);
  EXPECT_EQ(sink.mouse[0].x, 45);
  EXPECT_EQ(sink.mouse[0].globalX, 75);
  EXPECT_EQ(sink.mouse[0].mods, 2);
  EXPECT_EQ(sink.mouse[0].clickCount, 1);
  EXPECT_EQ(sink.mouse[1].kind, os::MouseEvent::Kind::kUp);
  EXPECT_EQ(sink.mouse[1].button, os::MouseButton::kRight);
  ASSERT_EQ(sink.keys.size(), 1u);
  EXPECT_EQ(sink.keys[0].key, 37);
  EXPECT_EQ(sink.keys[0].chr, 28);
  EXPECT_EQ(sink.keys[0].mods, 4);

  // Focus goes to a shown window only; an unmapped one refuses (rather
  // than drawing a protocol error that would end the process).
  EXPECT_TRUE(top->RequestFocus());
  top->Sync();
  top->Pump();
  env.loop().RunPending();
  EXPECT_TRUE(top->HasFocus());
  EXPECT_EQ(sink.focus, std::vector<bool>{true});
  child->Hide();
  child->Sync();
  EXPECT_FALSE(child->RequestFocus());
  EXPECT_FALSE(child->ReadPixels(&childPixels));
}


TEST_F(UnderXvfb, TakingTheFocusUnderThePointerIsNoLossOfIt) {
  // A menu opens under the pointer while the focus follows the pointer: the
  // server takes the pointer's focus from the window and gives it the focus
  // of its own in one go, and the window must not hear a loss in between
  // (a menu closes when it loses the focus).
  TestEnvironment env;
  auto top = os::X11Window::CreateTopLevel(display(), 30, 20, 64, 48, "focus");
  ASSERT_NE(top, nullptr);
  top->Show();
  top->Sync();
  Sink sink;
  top->SetSink(&sink);
  auto settle = [&] {
    top->Sync();
    top->Pump();
    env.loop().RunPending();
  };
  Display* other = XOpenDisplay(display());
  ASSERT_NE(other, nullptr);
  XWarpPointer(other, None, DefaultRootWindow(other), 0, 0, 0, 0, 50, 40);
  XSetInputFocus(other, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(other, False);
  settle();
  sink.focus.clear();

  ASSERT_TRUE(top->RequestFocus());
  settle();
  EXPECT_TRUE(top->HasFocus());
  EXPECT_EQ(sink.focus, std::vector<bool>{true});

  // Focus given to another window is a loss.
  const Window elsewhere = XCreateSimpleWindow(other, DefaultRootWindow(other), 200, 200, 10, 10, 0, 0, 0);
  XMapWindow(other, elsewhere);
  XSync(other, False);
  XSetInputFocus(other, elsewhere, RevertToPointerRoot, CurrentTime);
  XSync(other, False);
  settle();
  EXPECT_FALSE(top->HasFocus());
  EXPECT_EQ(sink.focus, (std::vector<bool>{true, false}));
  XCloseDisplay(other);
}

// A key held down as the window takes the focus (a Return that answered
// another window, whose release never came) is not a new press there: the
// presses the server's auto-repeat sends on are repeats, or each window
// that opens would take Return for its default button. A key pressed
// after the focus came is a press as always.
TEST_F(ShownAndPressing, AKeyHeldBeforeTheWindowTookTheFocusRepeatsThereAndIsNoNewPress) {
  const KeyCode ret = XKeysymToKeycode(other, XK_Return);
  const Window elsewhere = XCreateSimpleWindow(other, DefaultRootWindow(other), 200, 200, 10, 10, 0, 0, 0);
  XMapWindow(other, elsewhere);
  XSync(other, False);
  XSetInputFocus(other, elsewhere, RevertToPointerRoot, CurrentTime);
  XTestFakeKeyEvent(other, ret, True, CurrentTime);
  XSync(other, False);

  ASSERT_TRUE(shown->top->RequestFocus());
  shown->Settle();
  ASSERT_TRUE(shown->top->HasFocus());
  SendPress(other, static_cast<Window>(shown->top->NativeId()), ret);  // the server's auto-repeat
  shown->Settle();
  XTestFakeKeyEvent(other, ret, False, CurrentTime);
  XSync(other, False);
  shown->Settle();
  // Pressed and let go while the window has the focus.
  XTestFakeKeyEvent(other, ret, True, CurrentTime);
  XTestFakeKeyEvent(other, ret, False, CurrentTime);
  XSync(other, False);
  shown->Settle();

  std::vector<os::KeyEvent::Kind> kinds;
  for (const os::KeyEvent& k : shown->sink.keys) {
    EXPECT_EQ(k.chr, 13);
    kinds.push_back(k.kind);
  }
  using K = os::KeyEvent::Kind;
  EXPECT_EQ(kinds, (std::vector<K>{K::kRepeat, K::kUp, K::kDown, K::kUp}));
}

// A press the server has sent but the program has not yet handed to its
// window (that comes with the next pump, and posted work runs before it)
// is a gesture going on already: work that would take the person's input
// does not begin in front of it. Held once handed over, then let go.
TEST_F(ShownAndPressing, APressNotYetHandedToItsWindowIsAGestureGoingOn) {
  XTestFakeMotionEvent(other, -1, 50, 40, CurrentTime);  // over the window
  XSync(other, False);
  shown->Settle();
  ASSERT_FALSE(env.loop().GestureGoingOn());
  struct Step {
    const char* what;
    std::function<void()> act;
    bool handOver;
    bool going;
  };
  const KeyCode ret = XKeysymToKeycode(other, XK_Return);
  ASSERT_TRUE(shown->top->RequestFocus());
  shown->Settle();
  const std::vector<Step> steps = {
      {"a button pressed, not yet handed over", [&] { XTestFakeButtonEvent(other, 1, True, CurrentTime); }, false,
       true},
      {"the button held, handed over", [] {}, true, true},
      {"the button let go", [&] { XTestFakeButtonEvent(other, 1, False, CurrentTime); }, true, false},
      {"a key pressed, not yet handed over", [&] { XTestFakeKeyEvent(other, ret, True, CurrentTime); }, false, true},
      {"the key let go", [&] { XTestFakeKeyEvent(other, ret, False, CurrentTime); }, true, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    XSync(other, False);
    // The program's connection has what the server sent, no window has
    // been handed any of it unless the step says so.
    shown->top->Sync();
    if (step.handOver) shown->Settle();
    EXPECT_EQ(env.loop().GestureGoingOn(), step.going);
  }
  EXPECT_EQ(shown->sink.mouse.empty(), false) << "the press never reached the window";
}

// A key code the layout leaves without a symbol, 0 for none.
KeyCode SpareKey(Display* other) {
  int low = 0, high = 0;
  XDisplayKeycodes(other, &low, &high);
  for (int code = high; code >= low; --code)
    if (XkbKeycodeToKeysym(other, static_cast<KeyCode>(code), 0, 0) == NoSymbol) return static_cast<KeyCode>(code);
  return 0;
}

// Letters beyond ASCII typed through the server arrive as their code
// points, also on a key given another letter while the window is open
// (another layout chosen, a tool that types a letter the layout lacks).
TEST_F(ShownAndPressing, LettersBeyondAsciiArriveAsCodePointsAlsoAfterTheLayoutChanges) {
  ASSERT_TRUE(shown->top->RequestFocus());
  shown->Settle();
  const KeyCode spare = SpareKey(other);
  ASSERT_NE(spare, 0);
  auto typeWith = [&](KeySym sym) {
    XChangeKeyboardMapping(other, spare, 1, &sym, 1);
    XSync(other, False);
    shown->Settle();
    XTestFakeKeyEvent(other, spare, True, CurrentTime);
    XTestFakeKeyEvent(other, spare, False, CurrentTime);
    XSync(other, False);
    shown->Settle();
  };
  typeWith(XK_a);
  typeWith(XK_udiaeresis);
  typeWith(XK_ssharp);
  KeySym none = NoSymbol;
  XChangeKeyboardMapping(other, spare, 1, &none, 1);
  std::vector<int> typed;
  for (const os::KeyEvent& k : shown->sink.keys)
    if (k.kind == os::KeyEvent::Kind::kDown) typed.push_back(k.chr);
  EXPECT_EQ(typed, (std::vector<int>{'a', 0xFC, 0xDF}));
}

// The key that gives the symbol without a modifier in the server's
// keyboard as it is now (after a layout change too), 0 for none.
KeyCode KeyOf(Display* other, KeySym sym) {
  XkbDescPtr keyboard = XkbGetMap(other, XkbAllClientInfoMask, XkbUseCoreKbd);
  if (!keyboard) return 0;
  KeyCode found = 0;
  for (int code = keyboard->min_key_code; code <= keyboard->max_key_code && !found; ++code)
    if (XkbKeyNumSyms(keyboard, code) > 0 && XkbKeySymEntry(keyboard, code, 0, 0) == sym)
      found = static_cast<KeyCode>(code);
  XkbFreeKeyboard(keyboard, 0, True);
  return found;
}

// What the shown window got of Spanish's dead acute then e, then c, and of
// Lithuanian's ė, Turkish's ğ and Hebrew's alef, layouts chosen while it is
// open: each character, and whether a key of its own gave it.
std::vector<std::pair<int, bool>> TypedAcrossLayouts(ShownAndPressing& t) {
  std::vector<std::pair<int, bool>> typed;
  EXPECT_TRUE(t.shown->top->RequestFocus());
  t.shown->Settle();
  auto type = [&](const char* layout, std::vector<KeySym> syms) {
    ASSERT_EQ(vesk::test::SetKeyboardLayout(t.display(), layout), "");
    t.shown->Settle();
    for (KeySym sym : syms) {
      const KeyCode key = KeyOf(t.other, sym);
      ASSERT_NE(key, 0) << layout << " has no key for " << XKeysymToString(sym);
      XTestFakeKeyEvent(t.other, key, True, CurrentTime);
      XTestFakeKeyEvent(t.other, key, False, CurrentTime);
    }
    XSync(t.other, False);
    t.shown->Settle();
  };
  type("es", {XK_dead_acute, XK_e, XK_dead_acute, XK_c});
  type("lt", {XK_eabovedot});
  type("tr", {XK_gbreve});
  type("il", {XK_hebrew_aleph});
  EXPECT_EQ(vesk::test::SetKeyboardLayout(t.display(), "us"), "");
  for (const os::KeyEvent& k : t.shown->sink.keys)
    if (k.kind == os::KeyEvent::Kind::kDown) typed.emplace_back(k.chr, k.code != 0);
  return typed;
}

// Layouts chosen while the window is open, as a person does on the
// desktop, type their letters there at once: Spanish's dead acute then e
// composes é, which comes as a character of no key (the dead key's press
// reaches nothing); then c, ć by the compose tables of UTF-8; Lithuanian's
// ė, Turkish's ğ and Hebrew's alef come from their keys. The program's
// locale stays as it chose it.
TEST_F(ShownAndPressing, ADeadKeyAndTheLettersOfALayoutChosenWhileTheWindowIsOpenArriveAsTyped) {
  EXPECT_EQ(TypedAcrossLayouts(*this), (std::vector<std::pair<int, bool>>{
                                           {0xE9, false}, {0x107, false}, {0x117, true}, {0x11F, true}, {0x5D0, true}}));
  EXPECT_STREQ(setlocale(LC_CTYPE, nullptr), "C.UTF-8") << "the window layer changed the program's locale";
}

// A host that never chose a locale runs in "C": the window layer leaves it
// so (changing it would free the name Xlib reads on the host's threads),
// and still every letter comes from its key, and dead keys compose as on
// the person's desktop, by the compose tables of UTF-8: dead acute then c
// makes ć, as in a program of a UTF-8 locale (the "C" locale's own tables,
// Latin-1's, would make ç).
struct ShownAndPressingInAProgramOfNoLocale : ShownAndPressing {
  const char* CharacterType() const override { return nullptr; }
  // The person's locale, which the environment names (the host did not
  // take it up).
  vesk::test::ScopedEnv persons{"LC_ALL", "C.UTF-8"};
};
TEST_F(ShownAndPressingInAProgramOfNoLocale, LettersComeFromTheirKeysAndDeadKeysComposeByTheTablesOfUtf8) {
  ASSERT_STREQ(setlocale(LC_CTYPE, nullptr), "C") << "the test program chose a locale";
  EXPECT_EQ(TypedAcrossLayouts(*this), (std::vector<std::pair<int, bool>>{
                                           {0xE9, false}, {0x107, false}, {0x117, true}, {0x11F, true}, {0x5D0, true}}));
  EXPECT_STREQ(setlocale(LC_CTYPE, nullptr), "C") << "the window layer changed the host's locale";
}

// What the window got of each compose sequence (the Compose key on a key
// of its own, then the keys of the US layout), a sequence a line.
std::vector<std::vector<int>> Composed(ShownAndPressing& t, const std::vector<std::vector<KeySym>>& sequences) {
  std::vector<std::vector<int>> typed;
  EXPECT_EQ(vesk::test::SetKeyboardLayout(t.display(), "us"), "");
  const KeyCode compose = SpareKey(t.other);
  EXPECT_NE(compose, 0);
  KeySym multi = XK_Multi_key;
  XChangeKeyboardMapping(t.other, compose, 1, &multi, 1);
  XSync(t.other, False);
  EXPECT_TRUE(t.shown->top->RequestFocus());
  t.shown->Settle();
  for (const std::vector<KeySym>& sequence : sequences) {
    t.shown->sink.keys.clear();
    XTestFakeKeyEvent(t.other, compose, True, CurrentTime);
    XTestFakeKeyEvent(t.other, compose, False, CurrentTime);
    for (KeySym sym : sequence) {
      const KeyCode key = KeyOf(t.other, sym);
      EXPECT_NE(key, 0) << "no key for " << XKeysymToString(sym);
      XTestFakeKeyEvent(t.other, key, True, CurrentTime);
      XTestFakeKeyEvent(t.other, key, False, CurrentTime);
    }
    XSync(t.other, False);
    t.shown->Settle();
    std::vector<int> line;
    for (const os::KeyEvent& k : t.shown->sink.keys)
      if (k.kind == os::KeyEvent::Kind::kDown) line.push_back(k.chr);
    typed.push_back(line);
  }
  KeySym none = NoSymbol;
  XChangeKeyboardMapping(t.other, compose, 1, &none, 1);
  return typed;
}

// Compose sequences give what the person's desktop gives, in a program of
// a UTF-8 locale and in one left in "C" alike: Compose - - - the em dash
// (Latin-1's tables of "C" made a soft hyphen of - - and a - of the third),
// Compose c = the euro (no sequence in Latin-1's: it was lost), Compose - -
// space the soft hyphen the tables hold for it (which a name field then
// refuses in words), Compose o c the copyright sign.
TEST_F(ShownAndPressing, ComposeSequencesGiveTheCharactersOfTheDesktopsTables) {
  const std::vector<std::vector<KeySym>> sequences = {
      {XK_minus, XK_minus, XK_minus}, {XK_c, XK_equal}, {XK_minus, XK_minus, XK_space}, {XK_o, XK_c}};
  const std::vector<std::vector<int>> expected = {{0x2014}, {0x20AC}, {0xAD}, {0xA9}};
  EXPECT_EQ(Composed(*this, sequences), expected);
}
TEST_F(ShownAndPressingInAProgramOfNoLocale, ComposeSequencesGiveTheCharactersOfTheDesktopsTables) {
  const std::vector<std::vector<KeySym>> sequences = {
      {XK_minus, XK_minus, XK_minus}, {XK_c, XK_equal}, {XK_minus, XK_minus, XK_space}, {XK_o, XK_c}};
  const std::vector<std::vector<int>> expected = {{0x2014}, {0x20AC}, {0xAD}, {0xA9}};
  EXPECT_EQ(Composed(*this, sequences), expected);
  EXPECT_STREQ(setlocale(LC_CTYPE, nullptr), "C") << "the window layer changed the host's locale";
}

// What the window got of a key pressed with Control (and Shift) in each
// layout chosen: the key is the one of the layout's symbol.
struct Shortcut {
  const char* layout;
  KeySym on;
  bool shift;
  int expected;
};
std::vector<int> ShortcutsAcrossLayouts(ShownAndPressing& t, const std::vector<Shortcut>& shortcuts) {
  std::vector<int> got;
  EXPECT_TRUE(t.shown->top->RequestFocus());
  t.shown->Settle();
  const KeyCode control = XKeysymToKeycode(t.other, XK_Control_L);
  const KeyCode shift = XKeysymToKeycode(t.other, XK_Shift_L);
  for (const Shortcut& s : shortcuts) {
    EXPECT_EQ(vesk::test::SetKeyboardLayout(t.display(), s.layout), "");
    t.shown->Settle();
    t.shown->sink.keys.clear();
    const KeyCode key = KeyOf(t.other, s.on);
    EXPECT_NE(key, 0) << s.layout << " has no key for " << XKeysymToString(s.on);
    XTestFakeKeyEvent(t.other, control, True, CurrentTime);
    if (s.shift) XTestFakeKeyEvent(t.other, shift, True, CurrentTime);
    XTestFakeKeyEvent(t.other, key, True, CurrentTime);
    XTestFakeKeyEvent(t.other, key, False, CurrentTime);
    if (s.shift) XTestFakeKeyEvent(t.other, shift, False, CurrentTime);
    XTestFakeKeyEvent(t.other, control, False, CurrentTime);
    XSync(t.other, False);
    t.shown->Settle();
    int chr = -1;
    for (const os::KeyEvent& k : t.shown->sink.keys)
      if (k.kind == os::KeyEvent::Kind::kDown && k.code == key && (k.mods & 2) != 0) chr = k.chr;
    got.push_back(chr);
  }
  EXPECT_EQ(vesk::test::SetKeyboardLayout(t.display(), "us"), "");
  return got;
}

// A shortcut is the key's Latin letter on every layout, as in the other
// programs of the desktop: the layout's own where it has one (German's Z,
// where the US layout has Y), else the first of the keyboard's layouts
// that has one there (Russian beside German: the German letter), else the
// US layout's (Greek, Russian, Hebrew alone): Control+A selects wherever
// the person's keyboard has its A. Without Control the key types its own
// letter, in a program of a UTF-8 locale and one left in "C" alike.
std::vector<Shortcut> LatinShortcuts() {
  return {{"gr", XK_Greek_alpha, false, 'a'},  {"ru", XK_Cyrillic_ef, false, 'a'},
          {"il", XK_hebrew_shin, false, 'a'},  {"gr", XK_Greek_alpha, true, 'A'},
          {"ua", XK_Cyrillic_es, false, 'c'},  {"th", XK_Thai_phophung, false, 'z'},
          {"de", XK_z, false, 'z'},            {"ru,de", XK_Cyrillic_ya, false, 'y'},
          {"us", XK_a, false, 'a'}};
}
std::vector<int> Expected(const std::vector<Shortcut>& shortcuts) {
  std::vector<int> expected;
  for (const Shortcut& s : shortcuts) expected.push_back(s.expected);
  return expected;
}
TEST_F(ShownAndPressing, AShortcutIsTheKeysLatinLetterOnEveryLayout) {
  EXPECT_EQ(ShortcutsAcrossLayouts(*this, LatinShortcuts()), Expected(LatinShortcuts()));
}
TEST_F(ShownAndPressingInAProgramOfNoLocale, AShortcutIsTheKeysLatinLetterOnEveryLayout) {
  EXPECT_EQ(ShortcutsAcrossLayouts(*this, LatinShortcuts()), Expected(LatinShortcuts()));
}

// A plug-in's editor inside a host's window (the host another client) and
// a dialog of the plug-in's: each types with an input context of its own.
// A dead key pressed in the editor composes there; one left waiting there
// when the dialog takes the keyboard does not put its accent on the
// dialog's letter.
TEST_F(ShownAndPressing, AnEditorInAHostsWindowAndItsDialogEachComposeWithAContextOfTheirOwn) {
  ASSERT_EQ(vesk::test::SetKeyboardLayout(display(), "es"), "");
  const Window host = XCreateSimpleWindow(other, DefaultRootWindow(other), 120, 20, 100, 80, 0, 0, 0);
  XMapWindow(other, host);
  XSync(other, False);
  auto editor = os::X11Window::CreateChild(display(), host, 10, 10, 60, 40);
  ASSERT_NE(editor, nullptr);
  Sink editorSink;
  editor->SetSink(&editorSink);
  editor->Show();
  shown->Settle();
  auto press = [&](KeySym sym) {
    const KeyCode key = KeyOf(other, sym);
    ASSERT_NE(key, 0) << "no key for " << XKeysymToString(sym);
    XTestFakeKeyEvent(other, key, True, CurrentTime);
    XTestFakeKeyEvent(other, key, False, CurrentTime);
    XSync(other, False);
    shown->Settle();
  };
  ASSERT_TRUE(editor->RequestFocus());
  shown->Settle();
  press(XK_dead_acute);
  press(XK_e);
  press(XK_dead_acute);
  ASSERT_TRUE(shown->top->RequestFocus());  // the dialog opens over the editor
  shown->Settle();
  press(XK_e);
  auto typed = [](const Sink& sink) {
    std::vector<int> chars;
    for (const os::KeyEvent& k : sink.keys)
      if (k.kind == os::KeyEvent::Kind::kDown) chars.push_back(k.chr);
    return chars;
  };
  EXPECT_EQ(typed(editorSink), std::vector<int>{0xE9});
  EXPECT_EQ(typed(shown->sink), std::vector<int>{'e'});
  editor.reset();
  XDestroyWindow(other, host);
  ASSERT_EQ(vesk::test::SetKeyboardLayout(display(), "us"), "");
}

// With the focus on the pointer's window (no window took it), a window
// that appears under the pointer while a key is held hears the key's
// repeats without ever being told what is held: they are repeats there too
// (an About box opened with a Return still held would close at once), and
// a press that comes after it appeared is a press.
TEST_F(UnderXvfb, AKeyHeldAsAWindowAppearsUnderThePointerWithoutTheFocusRepeatsThere) {
  TestEnvironment env;
  OtherClient client(display());
  ASSERT_NE(client.d, nullptr);
  if (!PressesKeys(client.d)) GTEST_SKIP() << "no XTest extension";
  Display* other = client.d;
  const KeyCode ret = XKeysymToKeycode(other, XK_Return);
  XSetInputFocus(other, PointerRoot, RevertToPointerRoot, CurrentTime);
  XTestFakeMotionEvent(other, -1, 60, 40, CurrentTime);
  XTestFakeKeyEvent(other, ret, True, CurrentTime);
  XSync(other, False);

  auto shown = os::X11Window::CreateTopLevel(display(), 30, 20, 64, 48, "appears");
  ASSERT_NE(shown, nullptr);
  Sink sink;
  shown->SetSink(&sink);
  shown->Show();
  auto settle = [&] {
    shown->Sync();
    shown->Pump();
    env.loop().RunPending();
  };
  settle();
  SendPress(other, static_cast<Window>(shown->NativeId()), ret);  // the server's auto-repeat
  settle();
  XTestFakeKeyEvent(other, ret, False, CurrentTime);
  XTestFakeKeyEvent(other, ret, True, CurrentTime);
  XTestFakeKeyEvent(other, ret, False, CurrentTime);
  XSync(other, False);
  settle();

  ASSERT_FALSE(shown->HasFocus());
  std::vector<os::KeyEvent::Kind> kinds;
  for (const os::KeyEvent& k : sink.keys) kinds.push_back(k.kind);
  using K = os::KeyEvent::Kind;
  EXPECT_EQ(kinds, (std::vector<K>{K::kRepeat, K::kUp, K::kDown, K::kUp}));
}

// A window the program pressed a key in goes away before the key's release
// (a dialog that Return answered and closed): the program's next window,
// given the focus, asks the server again. Still down, the key's repeats
// there are repeats; let go meanwhile (a tool's own press, which the server
// never held), the key's next press there is a press.
TEST_F(UnderXvfb, AKeyPressedInAWindowThatWentAwayIsHeldOnlyWhileTheServerHoldsIt) {
  TestEnvironment env;
  OtherClient client(display());
  ASSERT_NE(client.d, nullptr);
  if (!PressesKeys(client.d)) GTEST_SKIP() << "no XTest extension";
  Display* other = client.d;
  const KeyCode ret = XKeysymToKeycode(other, XK_Return);
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "still down on the server" : "never down on the server");
    auto next = os::X11Window::CreateTopLevel(display(), 30, 20, 64, 48, "next");
    auto dialog = os::X11Window::CreateTopLevel(display(), 130, 20, 64, 48, "dialog");
    ASSERT_TRUE(next && dialog);
    next->Show();
    dialog->Show();
    Sink nextSink, dialogSink;
    next->SetSink(&nextSink);
    dialog->SetSink(&dialogSink);
    auto settle = [&] {
      for (os::X11Window* w : {next.get(), dialog.get()})
        if (w) {
          w->Sync();
          w->Pump();
        }
      env.loop().RunPending();
    };
    settle();
    ASSERT_TRUE(dialog->RequestFocus());
    settle();
    if (held) {
      XTestFakeKeyEvent(other, ret, True, CurrentTime);
      XSync(other, False);
    } else {
      SendPress(other, static_cast<Window>(dialog->NativeId()), ret);
    }
    settle();
    ASSERT_EQ(dialogSink.keys.size(), 1u);
    EXPECT_EQ(dialogSink.keys[0].kind, os::KeyEvent::Kind::kDown);
    dialog.reset();
    ASSERT_TRUE(next->RequestFocus());
    settle();
    ASSERT_TRUE(next->HasFocus());
    if (held) {
      SendPress(other, static_cast<Window>(next->NativeId()), ret);  // the server's auto-repeat
    } else {
      XTestFakeKeyEvent(other, ret, True, CurrentTime);
      XSync(other, False);
    }
    settle();
    XTestFakeKeyEvent(other, ret, False, CurrentTime);
    XSync(other, False);
    settle();
    std::vector<os::KeyEvent::Kind> kinds;
    for (const os::KeyEvent& k : nextSink.keys) kinds.push_back(k.kind);
    using K = os::KeyEvent::Kind;
    EXPECT_EQ(kinds, (std::vector<K>{held ? K::kRepeat : K::kDown, K::kUp}));
  }
}

TEST(X11DropTarget, UriListsGiveLocalPaths) {
  const std::string list =
      "# comment\r\nfile:///home/u/My%20Sounds.VSKall\r\nhttp://x/y\r\n"
      "file://host/tmp/a.VSKpr\nfile:///bad%2\nfile:///nul%00x\nfile:///%41b\n";
  EXPECT_EQ(os::X11DropTarget::ParseUriList(list),
            (std::vector<std::string>{"/home/u/My Sounds.VSKall", "/tmp/a.VSKpr", "/Ab"}));
  EXPECT_TRUE(os::X11DropTarget::ParseUriList("").empty());
}

// Another client plays the drag source: it owns the drag selection, sends
// the protocol's messages and hands over a file list when asked.
class DragSource {
 public:
  DragSource(const std::string& display, ::Window target) : target_(target) {
    d_ = XOpenDisplay(display.c_str());
    if (!d_) return;
    window_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d_, Atom("XdndSelection"), window_, CurrentTime);
    XSync(d_, False);
  }
  ~DragSource() {
    if (d_) XCloseDisplay(d_);
  }
  bool ok() const { return d_ != nullptr; }
  void Send(const char* type, long l1, long l2, long l3, long l4) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.display = d_;
    ev.xclient.window = target_;
    ev.xclient.message_type = Atom(type);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(window_);
    ev.xclient.data.l[1] = l1;
    ev.xclient.data.l[2] = l2;
    ev.xclient.data.l[3] = l3;
    ev.xclient.data.l[4] = l4;
    XSendEvent(d_, target_, False, NoEventMask, &ev);
    XSync(d_, False);
  }
  void Enter() { Send("XdndEnter", 5L << 24, static_cast<long>(Atom("text/uri-list")), 0, 0); }
  void Position(int rootX, int rootY) {
    Send("XdndPosition", 0, (static_cast<long>(rootX) << 16) | rootY, CurrentTime,
         static_cast<long>(Atom("XdndActionCopy")));
  }
  // Reads what the target sent; answers a data request with `files`.
  std::vector<std::string> Receive(const std::string& files) {
    std::vector<std::string> got;
    XSync(d_, False);
    while (XPending(d_) > 0) {
      XEvent ev;
      XNextEvent(d_, &ev);
      if (ev.type == ClientMessage) {
        char* name = XGetAtomName(d_, ev.xclient.message_type);
        std::string entry = name;
        XFree(name);
        entry.append(" ").append(std::to_string(ev.xclient.data.l[1] & 1));
        if (ev.xclient.data.l[4] || ev.xclient.data.l[2]) {
          const ::Atom action = static_cast<::Atom>(
              entry.rfind("XdndStatus", 0) == 0 ? ev.xclient.data.l[4] : ev.xclient.data.l[2]);
          if (action) {
            char* a = XGetAtomName(d_, action);
            entry += std::string(" ") + a;
            XFree(a);
          }
        }
        got.push_back(entry);
      } else if (ev.type == SelectionRequest) {
        const XSelectionRequestEvent& r = ev.xselectionrequest;
        XChangeProperty(d_, r.requestor, r.property, r.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(files.data()),
                        static_cast<int>(files.size()));
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = d_;
        reply.xselection.requestor = r.requestor;
        reply.xselection.selection = r.selection;
        reply.xselection.target = r.target;
        reply.xselection.property = r.property;
        reply.xselection.time = r.time;
        XSendEvent(d_, r.requestor, False, NoEventMask, &reply);
        XSync(d_, False);
        got.push_back("request");
      }
    }
    return got;
  }

 private:
  ::Atom Atom(const char* name) { return XInternAtom(d_, name, False); }
  Display* d_ = nullptr;
  ::Window window_ = 0;
  ::Window target_;
};

TEST_F(UnderXvfb, TakesFilesDroppedByAnotherClientAndRefusesWhatItDoesNotAccept) {
  TestEnvironment env;
  auto top = os::X11Window::CreateTopLevel(display(), 40, 30, 64, 48, "drop");
  ASSERT_NE(top, nullptr);
  top->Show();
  top->Sync();
  Sink sink;
  top->SetSink(&sink);
  auto step = [&] {
    top->Sync();
    top->Pump();
    top->Sync();
  };

  // First a drag that the window does not want: the drop is refused.
  {
    DragSource source(server->display(), static_cast<::Window>(top->NativeId()));
    ASSERT_TRUE(source.ok());
    source.Enter();
    source.Position(50, 40);
    step();
    source.Send("XdndDrop", 0, CurrentTime, 0, 0);
    step();
    EXPECT_EQ(source.Receive(""), (std::vector<std::string>{"XdndStatus 0", "XdndFinished 0"}));
  }
  EXPECT_EQ(sink.drags, (std::vector<std::string>{"enter 10,10 ", "leave 10,10 "}));

  // Then one it copies: the file list arrives as paths.
  sink.drags.clear();
  sink.dragAnswer = 2;
  DragSource source(server->display(), static_cast<::Window>(top->NativeId()));
  source.Enter();
  source.Position(45, 35);
  source.Position(47, 36);
  step();
  source.Send("XdndDrop", 0, CurrentTime, 0, 0);
  step();
  EXPECT_EQ(source.Receive("file:///tmp/One.VSKpr\r\nfile:///tmp/Two%20B.VSKall\r\n"),
            (std::vector<std::string>{"XdndStatus 1 XdndActionCopy", "XdndStatus 1 XdndActionCopy",
                                      "request"}));
  step();
  EXPECT_EQ(source.Receive(""), (std::vector<std::string>{"XdndFinished 1 XdndActionCopy"}));
  EXPECT_EQ(sink.drags, (std::vector<std::string>{"enter 5,5 ", "over 7,6 ",
                                                  "drop 7,6 /tmp/One.VSKpr /tmp/Two B.VSKall"}));

  // A source that never hands its data over loses the drop after a while.
  sink.drags.clear();
  source.Enter();
  source.Position(45, 35);
  step();
  source.Send("XdndDrop", 0, CurrentTime, 0, 0);
  step();
  env.clock().AdvanceMs(os::X11DropTarget::kDropTimeoutMs);
  env.loop().RunPending();
  step();
  EXPECT_EQ(sink.drags, (std::vector<std::string>{"enter 5,5 ", "leave 5,5 "}));
  // Its late answer changes nothing.
  EXPECT_EQ(source.Receive("file:///tmp/Late.VSKpr\n"),
            (std::vector<std::string>{"XdndStatus 1 XdndActionCopy", "request", "XdndFinished 0"}));
  step();
  EXPECT_EQ(sink.drags.size(), 2u);
}

TEST_F(UnderXvfb, ReadingAWindowThatReachesBeyondTheScreenIsRefused) {
  TestEnvironment env;
  auto top = os::X11Window::CreateTopLevel(display(), 300, 10, 64, 48, "edge");
  ASSERT_NE(top, nullptr);
  top->Show();
  top->Sync();
  std::vector<uint32_t> pixels;
  EXPECT_FALSE(top->ReadPixels(&pixels));
  ASSERT_TRUE(top->MoveTo(10, 10));
  top->Sync();
  EXPECT_TRUE(env.loop().RunUntil([&] { return top->ReadPixels(&pixels); }, 2000));
}

// While a modal run goes on, a window that was there keeps the pointer away
// from the windows embedded in it (a plug-in's editor in the host's window):
// the point over the embedded window belongs to an input-only cover.
TEST_F(UnderXvfb, AModalRunCoversTheWindowsEmbeddedInAWindowItHoldsOff) {
  TestEnvironment env;
  auto top = os::X11Window::CreateTopLevel(display(), 20, 20, 80, 60, "host");
  ASSERT_NE(top, nullptr);
  auto embedded = os::X11Window::CreateChild(display(), top->NativeId(), 10, 10, 40, 30);
  ASSERT_NE(embedded, nullptr);
  top->Show();
  embedded->Show();
  top->Sync();
  embedded->Sync();
  Display* other = XOpenDisplay(display());
  ASSERT_NE(other, nullptr);
  auto under = [&](int x, int y) {
    int cx = 0, cy = 0;
    Window child = 0;
    const Window w = static_cast<Window>(top->NativeId());
    XTranslateCoordinates(other, w, w, x, y, &cx, &cy, &child);
    return child;
  };
  const Window embeddedId = static_cast<Window>(embedded->NativeId());
  EXPECT_EQ(under(20, 20), embeddedId);
  {
    os::Window::ModalInput run;
    top->Sync();
    const Window cover = under(20, 20);
    EXPECT_NE(cover, embeddedId);
    EXPECT_NE(cover, 0u);
    EXPECT_EQ(under(70, 50), cover);  // the whole window
  }
  top->Sync();
  EXPECT_EQ(under(20, 20), embeddedId);
  EXPECT_EQ(under(70, 50), 0u);
  XCloseDisplay(other);
}

// The program's own window, and windows another part of the process shows
// on the display (a plug-in the program hosts, with its own copy of this
// code and a connection of its own; here a second connection to the same
// server): those offer no close box (as a desktop reads the Motif hints),
// the program's own windows keep theirs, and once the program's window has
// gone, or where the window named for the process is not this process's,
// nothing is taken away.
TEST_F(UnderXvfb, OnlyTheProgramsOwnWindowsOfferACloseBox) {
  TestEnvironment env;
  std::string why;
  const std::unique_ptr<os::XDisplayDriver> desktop = os::XDisplayDriver::Open(display(), &why);
  ASSERT_NE(desktop, nullptr) << why;
  // Another part of the process: the same server under another name.
  const std::string elsewhere = std::string(display()) + ".0";
  auto offers = [&](const std::unique_ptr<os::X11Window>& w) {
    return desktop->OffersCloseBox(static_cast<os::XDisplayDriver::WindowId>(w->NativeId()));
  };
  auto before = os::X11Window::CreateTopLevel(elsewhere.c_str(), 0, 0, 40, 30, "before");
  auto program = os::X11Window::CreateTopLevel(display(), 10, 10, 80, 60, "program");
  ASSERT_TRUE(before && program);
  program->MakeProgramWindow();
  auto own = os::X11Window::CreateTopLevel(display(), 20, 20, 40, 30, "own question");
  auto progress = os::X11Window::CreateTopLevel(elsewhere.c_str(), 30, 30, 40, 30, "progress");
  auto menu = os::X11Window::CreatePopup(elsewhere.c_str(), 40, 40, 20, 20);
  ASSERT_TRUE(own && progress && menu);
  desktop->Sync();
  EXPECT_TRUE(offers(program));
  EXPECT_TRUE(offers(own));
  EXPECT_TRUE(offers(before)) << "a window made before the program's was declared";
  EXPECT_FALSE(offers(progress));

  // A window manager that shows a close box all the same: the request still
  // reaches the window's own handling.
  Sink sink;
  progress->SetSink(&sink);
  desktop->CloseBox(static_cast<os::XDisplayDriver::WindowId>(progress->NativeId()));
  progress->Sync();
  progress->Pump();
  env.loop().RunPending();
  EXPECT_EQ(sink.closes, 1);

  program.reset();
  auto after = os::X11Window::CreateTopLevel(elsewhere.c_str(), 30, 30, 40, 30, "after");
  ASSERT_NE(after, nullptr);
  desktop->Sync();
  EXPECT_TRUE(offers(after)) << "the program's window has gone";

  // The display names a window for this process's id that another client
  // made (left by an earlier process of that id): not the program's.
  Display* other = XOpenDisplay(display());
  ASSERT_NE(other, nullptr);
  const Window stranger = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
  const long id = static_cast<long>(stranger);
  const std::string name = "_VESK_PROGRAM_WINDOW_" + std::to_string(::getpid());
  XChangeProperty(other, DefaultRootWindow(other), XInternAtom(other, name.c_str(), False), XA_WINDOW, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&id), 1);
  XSync(other, False);
  auto stale = os::X11Window::CreateTopLevel(elsewhere.c_str(), 30, 30, 40, 30, "stale");
  ASSERT_NE(stale, nullptr);
  desktop->Sync();
  EXPECT_TRUE(offers(stale)) << "a window another process made";
  XCloseDisplay(other);
}

}  // namespace
