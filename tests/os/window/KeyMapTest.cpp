#include "os/window/KeyMap.h"

#include <gtest/gtest.h>
// The X headers come after the test framework, whose names they would shadow.
#include <X11/X.h>
#include <X11/keysym.h>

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
      // Letters beyond ASCII arrive as their code points: Latin-1, Unicode
      // key symbols, and the older symbols of Central European keyboards,
      // the euro and the Latin-9 letters.
      {XK_eacute, 0xE9, 0},  {0x010000E9u, 0xE9, 0}, {XK_ssharp, 0xDF, 0}, {0x01000416u, 0x416, 0},
      {0x01004E2Du, 0x4E2D, 0}, {XK_aogonek, 0x105, 0}, {XK_Lstroke, 0x141, 0}, {XK_ecaron, 0x11B, 0},
      {XK_EuroSign, 0x20AC, 0}, {XK_oe, 0x153, 0},
      // Cyrillic and Greek keyboards still give the older symbols: both
      // ends of each range, the letters out of alphabetical order there,
      // and a gap that types nothing.
      {XK_Serbian_dje, 0x452, 0}, {XK_Cyrillic_yu, 0x44E, 0}, {XK_Cyrillic_a, 0x430, 0},
      {XK_Cyrillic_ve, 0x432, 0}, {XK_Cyrillic_YU, 0x42E, 0}, {XK_Cyrillic_HARDSIGN, 0x42A, 0},
      {XK_Ukrainian_ghe_with_upturn, 0x491, 0}, {XK_numerosign, 0x2116, 0},
      {XK_Greek_ALPHAaccent, 0x386, 0}, {XK_Greek_OMEGA, 0x3A9, 0}, {XK_Greek_SIGMA, 0x3A3, 0},
      {XK_Greek_sigma, 0x3C3, 0}, {XK_Greek_finalsmallsigma, 0x3C2, 0}, {XK_Greek_omega, 0x3C9, 0},
      {0x7A6, 0, 0}, {0x7D3, 0, 0},
      // Keys the framework has no code for, and control codes.
      {XK_F1, 0, 0},         {XK_Shift_L, 0, 0},  {0x01000085u, 0, 0}, {0x0100D800u, 0, 0},
  };
  for (const Case& c : cases) {
    int chr = -1000, key = -1000;
    os::TranslateKeysym(c.keysym, &chr, &key);
    EXPECT_EQ(chr, c.chr) << std::hex << c.keysym;
    EXPECT_EQ(key, c.key) << std::hex << c.keysym;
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
