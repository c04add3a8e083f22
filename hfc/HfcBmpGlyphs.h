#pragma once
// The characters of a UTF-8 text as a proportional bitmap font shows them:
// codes 0 to 127 from the font's cells, other characters from the face the
// cells were drawn from or, where it lacks them, from a face the system
// has that holds them; the placeholder cell (a box) for a character no face
// has. A byte that is no character shows the replacement character
// (kHfcBmpNoLetterMark), so that it is told apart from a letter without a
// face. Measuring and drawing walk the text alike, so a caret or a cut lies
// where the drawing puts it. Main thread (the drawing's).
#include <cstddef>
#include <cstdint>

#include "hfc/HfcBmpFontInfo.h"

struct tagHfcBmpGlyph {
  size_t at = 0;      // first byte of the character in the text
  size_t length = 1;  // its bytes
  int cell = 0;       // the font's cell drawn, or -1: drawn from the face
  uint32_t code = 0;  // the code point drawn from the face
  int advance = 0;    // pen movement after it
  int width = 0;      // columns from the pen that it draws
  int ink = -1;       // columns to its last inked one; -1: not known here
  bool noLetter = false;   // a byte that is no character
  bool faceless = false;   // a character no face has: the placeholder box
};

// What stands for a byte that is no character, as UTF-8: U+FFFD, the
// replacement character, drawn from the face (the placeholder box where no
// face has it either).
inline constexpr char kHfcBmpNoLetterMark[] = "\xEF\xBF\xBD";
inline constexpr uint32_t kHfcBmpNoLetterCode = 0xFFFD;
// What stands for a character no face has, as text: the placeholder cell.
inline constexpr char kHfcBmpFacelessMark[] = "\x7F";

// The character that starts at text[at] (at < length); a null font
// measures nothing.
tagHfcBmpGlyph HfcBmpGlyphAt(const tagHfcBmpFontInfo* font, const char* text, size_t length, size_t at);

// Whether the font shows some character of the text as the placeholder box
// because no face has it (a byte that is no character aside).
bool HfcBmpTextHasFacelessLetter(const tagHfcBmpFontInfo* font, const char* text, size_t length);
