#include "os/window/KeyMap.h"

#include <X11/X.h>
#include <X11/keysym.h>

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

// ISO 8859-2 (Central European) above 0xA0, as the Latin-2 key symbols
// 0x1A1..0x1FF give it: the key symbol is 0x100 plus the 8859-2 byte.
// Zero: a byte whose character is the Latin-1 one.
const uint16_t kLatin2[0x60] = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, 0x00A8, 0x0160, 0x015E, 0x0164,
    0x0179, 0x00AD, 0x017D, 0x017B, 0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170,
    0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// The character a key symbol types, 0 for none. Unicode key symbols carry
// the code point; the older ones of the European keyboards are mapped.
uint32_t CharacterOf(uint32_t keysym) {
  if (keysym >= 0x01000000u && keysym <= 0x0110FFFFu) keysym -= 0x01000000u;
  else if (keysym >= 0x1A1 && keysym <= 0x1FF) return kLatin2[keysym - 0x1A0];
  else if (keysym == 0x13BC) return 0x0152;  // OE, oe, Ydiaeresis of Latin-9
  else if (keysym == 0x13BD) return 0x0153;
  else if (keysym == 0x13BE) return 0x0178;
  else if (keysym >= 0x20A0 && keysym <= 0x20AC) return keysym;  // currency signs, the euro's last
  else if (keysym > 0xFF) return 0;
  // Printable only: the control codes (C0, DEL, C1) are no characters typed.
  if (keysym < 0x20 || (keysym >= 0x7F && keysym < 0xA0) || (keysym >= 0xD800 && keysym <= 0xDFFF)) return 0;
  return keysym;
}

}  // namespace

void TranslateKeysym(uint32_t keysym, int* chr, int* key) {
  for (int i = 0; i < kKeyMappingCount; ++i) {
    if (kKeyMappings[i].keysym == keysym) {
      *chr = kKeyMappings[i].chr;
      *key = kKeyMappings[i].key;
      return;
    }
  }
  *key = 0;
  *chr = static_cast<int>(CharacterOf(keysym));
}

int TranslateModifiers(uint32_t x11State) {
  int flags = 0;
  for (int i = 0; i < kModifierMappingCount; ++i)
    if (x11State & kModifierMappings[i].x11Mask) flags |= kModifierMappings[i].flag;
  return flags;
}

}  // namespace os
