#include "os/window/KeyMap.h"

#include <gtest/gtest.h>
// The X headers come after the test framework, whose names they would shadow.
#include <X11/X.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

namespace {

TEST(KeyMap, KeySymbolsGiveTheFrameworkCharacterAndKeyCodes) {
  struct Case {
    uint32_t keysym;
    int chr;
    int key;
  };
  const Case cases[] = {
      {XK_BackSpace, 8, 8},  {XK_Return, 13, 0},  {XK_KP_Enter, 13, 13}, {XK_Escape, 27, 27},
      {XK_Delete, 127, 46},  {XK_Left, 28, 37},   {XK_Up, 30, 38},       {XK_Right, 29, 39},
      {XK_Down, 31, 40},     {XK_KP_Left, 28, 37}, {XK_a, 'a', 0},        {XK_A, 'A', 0},
      {XK_space, ' ', 0},    {XK_asciitilde, '~', 0}, {XK_KP_7, '7', 0},
      // Where no input method converts a key (headless windows, a window
      // that composes by itself), every symbol gives its character: Latin-1,
      // the Unicode key symbols and the older symbols of other scripts.
      {XK_eacute, 0xE9, 0},  {0x010000E9u, 0xE9, 0}, {XK_ssharp, 0xDF, 0}, {0x01000416u, 0x416, 0},
      {0x01004E2Du, 0x4E2D, 0}, {XK_Cyrillic_a, 0x430, 0}, {XK_EuroSign, 0x20AC, 0},
      {XK_Greek_alpha, 0x3B1, 0}, {XK_hebrew_shin, 0x5E9, 0}, {XK_Thai_kokai, 0xE01, 0},
      // Keys the framework has no code for, a dead key (it types nothing
      // itself) and control codes.
      {XK_F1, 0, 0},         {XK_Shift_L, 0, 0},  {XK_dead_acute, 0, 0}, {XK_Multi_key, 0, 0},
      {0x01000085u, 0, 0}, {0x0100D800u, 0, 0},
  };
  for (const Case& c : cases) {
    int chr = -1000, key = -1000;
    os::TranslateKeysym(c.keysym, &chr, &key);
    EXPECT_EQ(chr, c.chr) << std::hex << c.keysym;
    EXPECT_EQ(key, c.key) << std::hex << c.keysym;
  }
}

// An input method's text as the characters the window delivers: whole
// characters of every length; a byte that is no part of a well-formed one
// (a Latin-1 byte, a cut or overlong sequence, a surrogate) is left out and
// told.
TEST(KeyMap, TextGivesItsCharacters) {
  struct Case {
    std::string text;
    std::vector<int> characters;
    bool wellFormed;
  };
  const Case cases[] = {
      {"", {}, true},
      {"a", {'a'}, true},
      {"\xC3\xA9", {0xE9}, true},
      {"\xE9\x9F\xB3\xE8\x89\xB2", {0x97F3, 0x8272}, true},
      {"\xF0\x9F\x8E\xB9", {0x1F3B9}, true},
      {"\xBB", {}, false},
      {"a\x80\xC3", {'a'}, false},
      {"\xC3" "a", {'a'}, false},
      {"\xC0\x80", {}, false},
      {"\xED\xA0\x80", {}, false},
  };
  for (const Case& c : cases) {
    bool wellFormed = !c.wellFormed;
    EXPECT_EQ(os::CharactersOf(c.text, &wellFormed), c.characters) << c.text;
    EXPECT_EQ(wellFormed, c.wellFormed) << c.text;
  }
}

TEST(KeyMap, ModifierStateGivesFrameworkFlags) {
  struct Case {
    uint32_t state;
    int flags;
  };
  const Case cases[] = {
      {0, 0},
      {ShiftMask, 1},
      {ControlMask, 2},  // Command
      {Mod1Mask, 4},     // Option
      {Mod4Mask, 8},     // Control
      {ShiftMask | ControlMask | Mod1Mask | Mod4Mask, 15},
      // Caps Lock, Num Lock and the mouse buttons carry no flag.
      {LockMask | Mod2Mask | Button1Mask, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(os::TranslateModifiers(c.state), c.flags) << c.state;
}

TEST(KeyMap, EveryKeySymbolAppearsOnce) {
  for (int i = 0; i < os::kKeyMappingCount; ++i)
    for (int j = i + 1; j < os::kKeyMappingCount; ++j)
      EXPECT_NE(os::kKeyMappings[i].keysym, os::kKeyMappings[j].keysym) << i << " " << j;
}

}  // namespace
