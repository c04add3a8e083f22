// Every layout the system's keyboard tables define, typed key by key on a
// real X server into a field of a framework window, against what an
// independent reading of the same tables gives: libxkbcommon's own keymap
// compiler, its own key-symbol-to-character table and its own reader of
// the compose tables, none of which the window layer uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <clocale>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hfc/CHfcEditTextEngine.h"
#include "hfc/CHfcKeyFocusListener.h"
#include "hfc/CHfcWindow.h"
#include "os/window/HeadlessWindow.h"
#include "os/window/X11Window.h"
#include "platform/HfcUtf8.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XvfbServer.h"

// Last: their macros clash with names of the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

namespace {

constexpr const char* kTables = "/usr/share/X11/xkb";

class XHfcWindow : public CHfcWindow {
 public:
  explicit XHfcWindow(os::Window* window) { SetPlatformWindow(window); }
  ~XHfcWindow() override { SetPlatformWindow(nullptr); }
};

// A name field that takes every letter, as the Save dialog's does; Return
// ends a line, which the test reads.
struct Field : CHfcKeyFocusListener {
  CHfcEditTextEngine text{nullptr, 0};
  std::vector<std::string> lines;
  Field() { text.SetTakesAllLetters(true); }
  bool OnHfcKeyDown(CHfcKeyFocus*, int chr, int, int) override {
    if (chr != CHfcEditTextEngine::kKeyReturn) return false;
    lines.push_back(text.GetText());
    text.SetText("");
    return true;
  }
  bool OnHfcKeyChar(CHfcKeyFocus*, int chr) override {
    text.Input(chr);
    return true;
  }
};

// A character a field takes when typed: no control code.
bool Printable(uint32_t c) { return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0); }

// The layouts the system's tables list and hold, by name.
std::vector<std::string> Layouts() {
  std::ifstream list(std::string(kTables) + "/rules/evdev.lst");
  std::vector<std::string> names;
  bool inLayouts = false;
  for (std::string line; std::getline(list, line);) {
    if (line.rfind("! ", 0) == 0) {
      inLayouts = line == "! layout";
      continue;
    }
    std::istringstream words(line);
    std::string name;
    // "custom" is listed for a person's own file, which the system has not.
    if (inLayouts && words >> name && std::ifstream(std::string(kTables) + "/symbols/" + name))
      names.push_back(name);
  }
  return names;
}

// One key at one level (1 alone, 2 with Shift) and the key symbol it gives
// in a layout; the key pressed for it, and whether with Shift.
struct Stroke {
  xkb_keycode_t code;
  int level;
  xkb_keysym_t sym;
  xkb_keycode_t pressed = 0;
  bool shifted = false;
};

std::string Named(const Stroke& s) {
  char name[64];
  xkb_keysym_get_name(s.sym, name, sizeof name);
  char line[96];
  std::snprintf(line, sizeof line, "key %u level %d (%s)", s.code, s.level, name);
  return line;
}

// The keys of a layout's default variant at levels 1 and 2, as
// libxkbcommon compiles it from the system's tables.
class Layout {
 public:
  Layout(xkb_context* context, const std::string& name) {
    xkb_rule_names names{"evdev", "pc105", name.c_str(), "", ""};
    keymap_ = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap_) return;
    xkb_state* state = xkb_state_new(keymap_);
    const xkb_mod_mask_t shift = 1u << xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_SHIFT);
    for (xkb_keycode_t code = std::max<xkb_keycode_t>(8, xkb_keymap_min_keycode(keymap_));
         code <= std::min<xkb_keycode_t>(255, xkb_keymap_max_keycode(keymap_)); ++code) {
      for (int level = 1; level <= 2; ++level) {
        xkb_state_update_mask(state, level == 2 ? shift : 0, 0, 0, 0, 0, 0);
        const xkb_keysym_t sym = xkb_state_key_get_one_sym(state, code);
        if (sym == XKB_KEY_NoSymbol) continue;
        (level == 1 ? keys[code].first : keys[code].second) = sym;
        char name[64];
        if (Printable(xkb_keysym_to_utf32(sym)))
          strokes.push_back({code, level, sym, code, level == 2});
        else if (xkb_keysym_get_name(sym, name, sizeof name) > 0 && std::string(name).rfind("dead_", 0) == 0)
          deadKeys.push_back({code, level, sym, code, level == 2});  // types nothing itself; waits for a letter
      }
    }
    xkb_state_unref(state);
  }
  ~Layout() { xkb_keymap_unref(keymap_); }
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;
  bool Compiled() const { return keymap_ != nullptr; }

  // The key symbols of each key at levels 1 and 2.
  std::map<xkb_keycode_t, std::pair<xkb_keysym_t, xkb_keysym_t>> keys;
  // The keys that type a character, and the dead keys.
  std::vector<Stroke> strokes;
  std::vector<Stroke> deadKeys;

 private:
  xkb_keymap* keymap_ = nullptr;
};

// What a sequence of key symbols types by the compose tables, as a program
// that reads them types it: what they compose; nothing for a sequence they
// cancel; a single symbol they hold no sequence for types its character.
std::string Composed(xkb_compose_state* composing, const std::vector<xkb_keysym_t>& syms) {
  xkb_compose_state_reset(composing);
  for (xkb_keysym_t sym : syms) xkb_compose_state_feed(composing, sym);
  switch (xkb_compose_state_get_status(composing)) {
    case XKB_COMPOSE_COMPOSED: {
      char utf8[64];
      xkb_compose_state_get_utf8(composing, utf8, sizeof utf8);
      return utf8;
    }
    case XKB_COMPOSE_NOTHING:
      return syms.size() == 1 ? HfcUtf8Encode(xkb_keysym_to_utf32(syms[0])) : std::string();
    default:
      return std::string();
  }
}

// Keys pressed in turn, what they type, and what they are in words.
struct Entry {
  std::vector<Stroke> keys;
  std::string expected;
  std::string what;
};

class LayoutsUnderXvfb : public vesk::test::UnderXvfb {
 protected:
  void SetUp() override {
    UnderXvfb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    user_ = XOpenDisplay(display());
    ASSERT_NE(user_, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(user_, &event, &error, &major, &minor)) GTEST_SKIP() << "no XTest extension";
    XDisplayKeycodes(user_, &low_, &high_);
    KeySym* original = XGetKeyboardMapping(user_, static_cast<KeyCode>(low_), high_ - low_ + 1, &perCode_);
    ASSERT_NE(original, nullptr);
    original_.assign(original, original + static_cast<size_t>(high_ - low_ + 1) * perCode_);
    XFree(original);
    shift_ = XKeysymToKeycode(user_, XK_Shift_L);
    return_ = XKeysymToKeycode(user_, XK_Return);
    ASSERT_NE(shift_, 0);
    ASSERT_NE(return_, 0);
  }
  void TearDown() override {
    if (user_) XCloseDisplay(user_);
  }

  // The layout's key symbols on its keys (levels 1 and 2), every other
  // key left as the server started, as a layout chosen on the desktop
  // puts them.
  // The layout's key symbols on its keys (levels 1 and 2), every other
  // key left as the server started, as a layout chosen on the desktop puts
  // them. The key types stay the server's: a key whose symbols a layout
  // gives more levels than two, or other rules (the keypads of some), may
  // give another symbol there with Shift; such a symbol is typed from a key
  // of its own that gives it alone.
  void Choose(Layout& layout) {
    if (layout.keys.empty()) return;
    const int first = static_cast<int>(layout.keys.begin()->first), last = static_cast<int>(layout.keys.rbegin()->first);
    std::vector<KeySym> map;
    for (int code = first; code <= last; ++code) {
      auto it = layout.keys.find(static_cast<xkb_keycode_t>(code));
      const KeySym* was = &original_[static_cast<size_t>(code - low_) * perCode_];
      map.push_back(it != layout.keys.end() ? it->second.first : was[0]);
      map.push_back(it != layout.keys.end() ? it->second.second : perCode_ > 1 ? was[1] : NoSymbol);
    }
    XChangeKeyboardMapping(user_, first, 2, map.data(), last - first + 1);
    XSync(user_, False);
    XkbDescPtr server = XkbGetMap(user_, XkbAllClientInfoMask, XkbUseCoreKbd);
    ASSERT_NE(server, nullptr);
    std::vector<KeyCode> spare;
    for (int code = high_; code >= low_; --code)
      if (original_[static_cast<size_t>(code - low_) * perCode_] == NoSymbol &&
          !layout.keys.count(static_cast<xkb_keycode_t>(code)))
        spare.push_back(static_cast<KeyCode>(code));
    for (std::vector<Stroke>* list : {&layout.strokes, &layout.deadKeys}) {
      for (Stroke& s : *list) {
        KeySym given = NoSymbol;
        unsigned int consumed = 0;
        XkbTranslateKeyCode(server, static_cast<KeyCode>(s.code), s.level == 2 ? ShiftMask : 0, &consumed, &given);
        if (given == s.sym) continue;
        ASSERT_FALSE(spare.empty()) << "no key left for a symbol of their own";
        s.pressed = spare.back();
        s.shifted = false;
        spare.pop_back();
        KeySym alone = s.sym;
        XChangeKeyboardMapping(user_, s.pressed, 1, &alone, 1);
        ++typedAlone_;
      }
    }
    XkbFreeKeyboard(server, 0, True);
    XSync(user_, False);
  }
  void Press(const Stroke& s) {
    if (s.shifted) XTestFakeKeyEvent(user_, shift_, True, CurrentTime);
    XTestFakeKeyEvent(user_, static_cast<KeyCode>(s.pressed), True, CurrentTime);
    XTestFakeKeyEvent(user_, static_cast<KeyCode>(s.pressed), False, CurrentTime);
    if (s.shifted) XTestFakeKeyEvent(user_, shift_, False, CurrentTime);
  }
  void EndLine() {
    XTestFakeKeyEvent(user_, return_, True, CurrentTime);
    XTestFakeKeyEvent(user_, return_, False, CurrentTime);
  }
  // Pumps the window until the condition holds, at most 20 s of real time
  // (the server sends in order: once the last line's Return came, every
  // key before it did).
  bool PumpUntil(os::X11Window& window, vesk::test::TestEnvironment& env, const std::function<bool()>& done) {
    XSync(user_, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      window.Sync();
      window.Pump();
      env.loop().RunPending();
    }
    return true;
  }

  // Types the entries into the field, with a Return after each (lineEach)
  // or after the last, and gives the lines they made; false when they did
  // not all come within PumpUntil's bound.
  bool Type(os::X11Window& window, vesk::test::TestEnvironment& env, Field& field, const std::vector<Entry>& entries,
            bool lineEach, std::vector<std::string>* lines) {
    const size_t before = field.lines.size();
    for (const Entry& e : entries) {
      for (const Stroke& s : e.keys) Press(s);
      if (lineEach) EndLine();
    }
    if (!lineEach) EndLine();
    const size_t count = lineEach ? entries.size() : 1;
    if (!PumpUntil(window, env, [&] { return field.lines.size() >= before + count; })) return false;
    lines->assign(field.lines.begin() + static_cast<std::ptrdiff_t>(before), field.lines.end());
    return true;
  }

  Display* user_ = nullptr;
  int low_ = 0;
  int high_ = 0;
  int perCode_ = 0;
  std::vector<KeySym> original_;
  KeyCode shift_ = 0;
  KeyCode return_ = 0;
  int typedAlone_ = 0;


  // Each letter of each layout (its default variant, levels 1 and 2) is
  // typed into the field as itself, and each dead key of the Spanish,
  // French and German layouts followed by each of their letters composes
  // what the compose tables say (nothing where they hold no such
  // sequence).
  void TypeEveryLayout() {
    vesk::test::TestEnvironment env;
    auto top = os::X11Window::CreateTopLevel(display(), 0, 0, 160, 60, "layouts");
    ASSERT_NE(top, nullptr);
    top->Show();
    XHfcWindow window(top.get());
    Field field;
    ASSERT_TRUE(window.SetFocus(&field));
    ASSERT_TRUE(PumpUntil(*top, env, [&] { return top->HasFocus(); })) << "the window never took the focus";

    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    ASSERT_NE(context, nullptr);
    xkb_compose_table* compose = xkb_compose_table_new_from_locale(context, "C.UTF-8", XKB_COMPOSE_COMPILE_NO_FLAGS);
    ASSERT_NE(compose, nullptr);
    xkb_compose_state* composing = xkb_compose_state_new(compose, XKB_COMPOSE_STATE_NO_FLAGS);

    const std::vector<std::string> names = Layouts();
    ASSERT_GT(names.size(), 50u) << "the system's tables list few layouts";
    const std::vector<std::string> withDeadKeys = {"es", "fr", "de"};
    int letters = 0, sequences = 0, accented = 0;
    std::vector<std::string> failures;
    std::map<std::string, std::pair<int, int>> wrongByLayout;  // wrong, of all
    for (const std::string& name : names) {
      Layout layout(context, name);
      if (!layout.Compiled()) {
        failures.push_back(name + ": the tables do not compile");
        continue;
      }
      Choose(layout);
      if (HasFatalFailure()) return;
      // What each stroke types, then each dead key sequence.
      std::vector<Entry> entries;
      for (const Stroke& s : layout.strokes) entries.push_back({{s}, Composed(composing, {s.sym}), Named(s)});
      const bool dead = std::find(withDeadKeys.begin(), withDeadKeys.end(), name) != withDeadKeys.end();
      if (dead) {
        EXPECT_FALSE(layout.deadKeys.empty()) << name << " has no dead key";
        for (const Stroke& d : layout.deadKeys) {
          char deadName[64];
          xkb_keysym_get_name(d.sym, deadName, sizeof deadName);
          for (const Stroke& s : layout.strokes) {
            entries.push_back(
                {{d, s}, Composed(composing, {d.sym, s.sym}), std::string(deadName) + " then " + Named(s)});
            accented += entries.back().expected.empty() ? 0 : 1;
          }
        }
      }
      // All in one line; where that is not as expected, a line each, which
      // tells which.
      std::string all;
      for (const Entry& e : entries) all += e.expected;
      std::vector<std::string> lines;
      if (!Type(*top, env, field, entries, false, &lines)) {
        failures.push_back(name + ": the keys did not all come within 20 s");
        continue;
      }
      if (lines.at(0) != all && !Type(*top, env, field, entries, true, &lines)) {
        failures.push_back(name + ": the keys did not all come within 20 s");
        continue;
      }
      int wrong = 0;
      for (size_t i = 0; lines.size() == entries.size() && i < entries.size(); ++i) {
        if (lines[i] == entries[i].expected) continue;
        ++wrong;
        failures.push_back(name + ": " + entries[i].what + " typed \"" + lines[i] + "\", not \"" + entries[i].expected +
                           "\"");
      }
      if (wrong) wrongByLayout[name] = {wrong, static_cast<int>(entries.size())};
      letters += static_cast<int>(layout.strokes.size());
      sequences += static_cast<int>(entries.size() - layout.strokes.size());
    }
    xkb_compose_state_unref(composing);
    xkb_compose_table_unref(compose);
    xkb_context_unref(context);

    std::string byLayout;
    for (const auto& [name, counts] : wrongByLayout)
      byLayout += " " + name + " " + std::to_string(counts.first) + "/" + std::to_string(counts.second);
    std::string first;
    for (size_t i = 0; i < failures.size() && i < 60; ++i) first += "\n  " + failures[i];
    EXPECT_TRUE(failures.empty()) << failures.size() << " strokes typed otherwise, by layout (wrong/all):" << byLayout
                                  << "\nthe first of them:" << first;
    // The compose tables were read: most dead keys give most vowels an accent.
    EXPECT_GT(accented, 200) << "of " << sequences << " dead key sequences";
    std::printf("%zu layouts: %d letters and %d dead key sequences (%d composing a letter) typed; %d symbols from a "
                "key of their own\n",
                names.size(), letters, sequences, accented, typedAlone_);
  }
};

// Where no window system converts a key at all (a headless window: its
// keys are key symbols), every letter of every layout (the default
// variant's, levels 1 and 2) reaches the field as the character
// libxkbcommon gives its symbol: Cyrillic, Greek, Hebrew, Thai, Georgian,
// the euro alike.
TEST(LayoutsWithoutAWindowSystem, EveryLetterOfEveryLayoutReachesTheField) {
  vesk::test::TestEnvironment env;
  auto headless = os::HeadlessWindow::Create(160, 60);
  ASSERT_NE(headless, nullptr);
  headless->Show();
  XHfcWindow window(headless.get());
  Field field;
  ASSERT_TRUE(window.SetFocus(&field));
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
  ASSERT_NE(context, nullptr);
  const std::vector<std::string> names = Layouts();
  ASSERT_GT(names.size(), 50u) << "the system's tables list few layouts";
  int letters = 0;
  std::map<std::string, std::pair<int, int>> wrongByLayout;  // wrong, of all
  std::string first;
  for (const std::string& name : names) {
    Layout layout(context, name);
    EXPECT_TRUE(layout.Compiled()) << name << ": the tables do not compile";
    int wrong = 0;
    for (const Stroke& s : layout.strokes) {
      const uint32_t shift = s.level == 2 ? ShiftMask : 0;
      headless->InjectKey(os::KeyEvent::Kind::kDown, s.sym, shift);
      headless->InjectKey(os::KeyEvent::Kind::kUp, s.sym, shift);
      headless->InjectKey(os::KeyEvent::Kind::kDown, XK_Return);
      headless->InjectKey(os::KeyEvent::Kind::kUp, XK_Return);
      env.loop().RunPending();
      const std::string expected = HfcUtf8Encode(xkb_keysym_to_utf32(s.sym));
      const std::string typed = field.lines.empty() ? std::string("(no line)") : field.lines.back();
      field.lines.clear();
      ++letters;
      if (typed == expected) continue;
      ++wrong;
      if (first.size() < 2000)
        first += "\n  " + name + ": " + Named(s) + " typed \"" + typed + "\", not \"" + expected + "\"";
    }
    if (wrong) wrongByLayout[name] = {wrong, static_cast<int>(layout.strokes.size())};
  }
  xkb_context_unref(context);
  std::string byLayout;
  for (const auto& [name, counts] : wrongByLayout)
    byLayout += " " + name + " " + std::to_string(counts.first) + "/" + std::to_string(counts.second);
  EXPECT_TRUE(wrongByLayout.empty()) << wrongByLayout.size() << " layouts lose letters (wrong/all):" << byLayout
                                     << "\nthe first of them:" << first;
  EXPECT_GT(letters, 5000) << "few letters typed";
}

// Through the input method: the program's characters are UTF-8's, as
// `Vesk Editor` chooses them and a host on a desktop does. The compose
// tables of a UTF-8 locale, for the window layer and for libxkbcommon
// alike; the person's own locale might have another.
TEST_F(LayoutsUnderXvfb, EveryLetterOfEveryLayoutAndEveryDeadKeySequenceReachesTheField) {
  vesk::test::ScopedEnv locale("LC_ALL", "C.UTF-8");
  vesk::test::ScopedCharacterType characterType("C.UTF-8");
  TypeEveryLayout();
}

// Without an input method: a program left in "C" (a host that chose no
// locale), where the window converts and composes by itself, by the
// tables of the person's UTF-8 locale (which the environment names):
// every letter libxkbcommon converts, and every dead key sequence as in a
// UTF-8 locale (the "C" locale's tables, Latin-1's, compose another
// letter or none for many).
TEST_F(LayoutsUnderXvfb, WithoutAnInputMethodEveryLetterOfEveryLayoutAndEveryDeadKeySequenceReachesTheField) {
  vesk::test::ScopedEnv locale("LC_ALL", "C.UTF-8");
  ASSERT_STREQ(setlocale(LC_CTYPE, nullptr), "C") << "the test program chose a locale";
  TypeEveryLayout();
}

}  // namespace
