#pragma once
// What the keys type where no input method of the window system serves a
// window: a display whose locale Xlib does not support, or a program left
// in a locale whose characters are not UTF-8 (the "C" of a host that chose
// none), where Xlib's built-in method composes by that locale's compose
// tables: Latin-1's, in which Compose - - is a soft hyphen, not the start
// of a dash, and Compose C = (the euro) is no sequence at all. The keys'
// characters and the composition are then libxkbcommon's, from the same
// system tables the person's desktop reads: the compose tables of the
// person's UTF-8 locale (named by LC_ALL, LC_CTYPE or LANG, else C.UTF-8),
// and the person's own (XCOMPOSEFILE, ~/.XCompose), the program's locale
// left as its owner chose it. One per window: a dead key pressed in one
// waits there for its letter. The thread of the window's loop.
#include <cstdint>
#include <memory>
#include <vector>

struct xkb_compose_state;

namespace os {

class KeyComposer {
 public:
  // Without compose tables (the system has none), keys type their own
  // characters and dead keys nothing.
  KeyComposer();
  ~KeyComposer();
  KeyComposer(const KeyComposer&) = delete;
  KeyComposer& operator=(const KeyComposer&) = delete;

  // A press of a key giving the key symbol. A key of a sequence (Compose,
  // a dead key, a letter after one) types nothing of its own: false, and
  // what the sequence composed, once it has, in `composed` (nothing for a
  // sequence the tables do not hold). Any other key: true, and `composed`
  // left empty. `shortcut`: held with Control, Alt or Super, which compose
  // nothing (a sequence under way is given up).
  bool Feed(uint32_t keysym, bool shortcut, std::vector<int>* composed);
  // The window lost the keyboard: a sequence under way is given up.
  void Reset();

  // The compose tables as read (KeyComposer.cpp).
  struct Table;

 private:
  // The tables, read once for all windows while any lives. Any thread.
  static std::shared_ptr<Table> SharedTable();
  std::shared_ptr<Table> table_;
  xkb_compose_state* state_ = nullptr;
};

}  // namespace os
