/*
 * Turns X11 key symbols, modifier states and UTF-8 text into characters, key codes and flags.
 * TranslateKeysym searches the key table first and falls back on libxkbcommon through CharacterOf;
 * CharactersOf decodes text strictly, and TranslateModifiers gathers a flag for each mask bit it
 * finds. The tables are constant and nothing is kept between calls.
 */
#include "os/window/KeyMap.h"

#include <X11/X.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

namespace os {

// Arrow characters are the framework's 28..31 (left, right, up, down);
// forward delete's character is 127.
const KeyMapping kKeyMappings[] = {
    {XK_BackSpace, 8, 8},
    {XK_Tab, 9, 0},
    {XK_ISO_Left_Tab, 9, 0},
    {XK_Return, 13, 0},
    {XK_KP_Enter, 13, 13},
    {XK_Escape, 27, 27},
    {XK_Delete, 127, 46},
    {XK_KP_Delete, 127, 46},
    {XK_Left, 28, 37},
    {XK_KP_Left, 28, 37},
    {XK_Up, 30, 38},
    {XK_KP_Up, 30, 38},
    {XK_Right, 29, 39},
    {XK_KP_Right, 29, 39},
    {XK_Down, 31, 40},
    {XK_KP_Down, 31, 40},
    {XK_Home, 1, 0},
    {XK_End, 4, 0},
    {XK_Page_Up, 11, 0},
    {XK_Page_Down, 12, 0},
    {XK_KP_Space, ' ', 0},
    {XK_KP_Multiply, '*', 0},
    {XK_KP_Add, '+', 0},
    {XK_KP_Subtract, '-', 0},
    {XK_KP_Decimal, '.', 0},
    {XK_KP_Divide, '/', 0},
    {XK_KP_Equal, '=', 0},
    {XK_KP_0, '0', 0},
    {XK_KP_1, '1', 0},
    {XK_KP_2, '2', 0},
    {XK_KP_3, '3', 0},
    {XK_KP_4, '4', 0},
    {XK_KP_5, '5', 0},
    {XK_KP_6, '6', 0},
    {XK_KP_7, '7', 0},
    {XK_KP_8, '8', 0},
    {XK_KP_9, '9', 0},
};
const int kKeyMappingCount = sizeof(kKeyMappings) / sizeof(kKeyMappings[0]);

const ModifierMapping kModifierMappings[] = {
    {ShiftMask, 1},    // Shift
    {ControlMask, 2},  // Control plays Command
    {Mod1Mask, 4},     // Alt plays Option
    {Mod4Mask, 8},     // Super plays Control
};
const int kModifierMappingCount = sizeof(kModifierMappings) / sizeof(kModifierMappings[0]);

namespace {

// The character a key symbol types, 0 for none: libxkbcommon's
// conversion, which knows every script's symbols (Cyrillic, Greek,
// Hebrew, Thai, the euro, ...) as the system defines them.
uint32_t CharacterOf(uint32_t keysym) {
  // A symbol without a character gives 0 here, which the range check below covers too.
  const uint32_t c = xkb_keysym_to_utf32(keysym);
  // Printable only: the control codes (C0, DEL, C1) are no characters typed.
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
  return c;
}

}  // namespace

bool TranslateTableKey(uint32_t keysym, int* chr, int* key) {
  for (int i = 0; i < kKeyMappingCount; ++i) {
    if (kKeyMappings[i].keysym == keysym) {
      *chr = kKeyMappings[i].chr;
      *key = kKeyMappings[i].key;
      return true;
    }
  }
  return false;
}

void TranslateKeysym(uint32_t keysym, int* chr, int* key) {
  // The table goes first because CharacterOf drops control codes: Return would otherwise give 0
  // instead of 13.
  if (TranslateTableKey(keysym, chr, key)) return;
  *key = 0;
  *chr = static_cast<int>(CharacterOf(keysym));
}

std::vector<int> CharactersOf(const std::string& utf8, bool* wellFormed) {
  // The least code point for each length in bytes, which refuses overlong forms: 0xC0 0xAF decodes
  // to 0x2F, below the 0x80 that two bytes need.
  static constexpr int kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  std::vector<int> characters;
  bool whole = true;
  for (size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // The mask keeps the lead byte's own bits. For 0xC3 0xA9 the length is 2, 0xC3 & 0x1F is 3,
    // and the loop makes (3 << 6) | 0x29 = 0xE9.
    int code = length <= 1 ? lead : lead & (0x7F >> length);
    size_t i = 1;
    for (; length > 1 && i < length && at + i < utf8.size(); ++i) {
      const auto next = static_cast<unsigned char>(utf8[at + i]);
      if ((next & 0xC0) != 0x80) break;
      code = (code << 6) | (next & 0x3F);
    }
    if (length == 0 || i < length || code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      whole = false;
      // Steps over one byte, not the whole length, so a good character after a broken one
      // survives: in 0xE2 0x41 only 0xE2 is dropped.
      ++at;
      continue;
    }
    characters.push_back(code);
    at += length;
  }
  if (wellFormed) *wellFormed = whole;
  return characters;
}

int TranslateModifiers(uint32_t x11State) {
  int flags = 0;
  // Shift with Control is state 5 and gives 1 | 2 = 3; bits without a row, such as Caps Lock, are
  // ignored.
  for (int i = 0; i < kModifierMappingCount; ++i)
    if (x11State & kModifierMappings[i].x11Mask) flags |= kModifierMappings[i].flag;
  return flags;
}

}  // namespace os
