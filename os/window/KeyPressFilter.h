#pragma once
// What a dialog, a menu or a modal page takes of the keyboard: the presses
// it received while open, and the repeats and the release of those. A key
// held since before it opened goes on repeating wherever the focus is (a
// Return that answered the window before, whose release went elsewhere or
// never came): none of its repeats is an answer to this one. Main thread
// (the reader's).
#include <cstdint>
#include <set>

#include "os/window/WindowEvents.h"

namespace os {

class KeyPressFilter {
 public:
  // Whether the reader is to act on the key: a press, always (the key is
  // the reader's from then on); a repeat or a release only of a key whose
  // press it received. A release ends the key's press.
  bool Passes(const KeyEvent& e);
  // Forgets every press received: the reader opens anew.
  void Clear() { pressed_.clear(); }

 private:
  std::set<uint32_t> pressed_;
};

}  // namespace os
