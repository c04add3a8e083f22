#pragma once
// Translation of X11 key symbols and modifier state into the framework's
// key events: the keys that type no character (arrows, Return, BackSpace,
// the keypad) by the table below; what a key types comes from the window
// system's input method (X11InputMethod), which knows every layout, or,
// where none serves, from libxkbcommon (TranslateKeysym, KeyComposer). The
// framework was made for a keyboard with Command, Option and Control keys;
// on Linux Control plays Command (the shortcut key), Alt plays Option and
// Super plays Control.
#include <cstdint>
#include <string>
#include <vector>

namespace os {

// One row of the key table: an X11 key symbol and the framework's
// character code and key code for it.
struct KeyMapping {
  uint32_t keysym;
  int chr;
  int key;
};

// One row of the modifier table: an X11 state mask bit and its flag.
struct ModifierMapping {
  uint32_t x11Mask;
  int flag;
};

// The tables themselves (data, in KeyMap.cpp).
extern const KeyMapping kKeyMappings[];
extern const int kKeyMappingCount;
extern const ModifierMapping kModifierMappings[];
extern const int kModifierMappingCount;

// Character and key code of a key the table holds; false (and nothing
// set) for any other key.
bool TranslateTableKey(uint32_t keysym, int* chr, int* key);
// Character and key code for a key symbol where no input method converts
// it (the headless windows, a display without one, KeyComposer): table
// rows first, then the printable character libxkbcommon gives the symbol
// (Latin-1 0xE9 gives 0xE9, XK_Cyrillic_a 0x430, the Unicode key symbol
// 0x1000153 0x153) with key 0; anything else (a dead key, a function key)
// gives 0, 0.
void TranslateKeysym(uint32_t keysym, int* chr, int* key);
// The code points of UTF-8 text as an input method gives it; a byte that
// is not part of a well-formed character is left out, and wellFormed (when
// given) tells whether there was one.
std::vector<int> CharactersOf(const std::string& utf8, bool* wellFormed = nullptr);
// Framework modifier flags from an X11 modifier state.
int TranslateModifiers(uint32_t x11State);

}  // namespace os
