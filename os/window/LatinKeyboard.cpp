#include "os/window/LatinKeyboard.h"

#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace os {

namespace {

struct Compiled {
  xkb_context* context = nullptr;
  xkb_keymap* keymap = nullptr;
  Compiled() {
    context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (!context) return;
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  }
  ~Compiled() {
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
  }
  Compiled(const Compiled&) = delete;
  Compiled& operator=(const Compiled&) = delete;
};

}  // namespace

int LatinKeyboard::CharacterOf(const std::string& keyName, int level) {
  // Compiled by the first caller; another thread asking meanwhile waits
  // for it (C++'s statics) as long as the compiling takes, tens of
  // milliseconds of reading the system's files. Freed with the process (or
  // the plug-in's unloading).
  static const std::unique_ptr<Compiled> us = std::make_unique<Compiled>();
  if (!us->keymap || keyName.empty()) return 0;
  const xkb_keycode_t code = xkb_keymap_key_by_name(us->keymap, keyName.c_str());
  if (code == XKB_KEYCODE_INVALID) return 0;
  const xkb_keysym_t* syms = nullptr;
  if (xkb_keymap_key_get_syms_by_level(us->keymap, code, 0, static_cast<xkb_level_index_t>(level), &syms) != 1)
    return 0;
  const uint32_t c = xkb_keysym_to_utf32(syms[0]);
  return c > 0x20 && c < 0x7F ? static_cast<int>(c) : 0;
}

}  // namespace os
