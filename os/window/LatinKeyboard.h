#pragma once
// The letters of the US layout, key by key, as libxkbcommon compiles it
// from the system's keyboard tables: what a shortcut takes on a key whose
// layouts give no Latin letter (Control+A is the key of A on a Greek,
// Russian or Hebrew keyboard), as other desktop programs do. Compiled on
// first use (some tens of milliseconds), kept for the process. Any thread:
// once compiled, the layout is only read.
#include <cstdint>
#include <string>

namespace os {

class LatinKeyboard {
 public:
  // The printable ASCII character the key of that name (the keyboard
  // tables' names: "AC01" is the key of A) gives at the level (0 alone,
  // 1 with Shift) on the US layout; 0 for none, or where the system has no
  // keyboard tables.
  static int CharacterOf(const std::string& keyName, int level);
};

}  // namespace os
