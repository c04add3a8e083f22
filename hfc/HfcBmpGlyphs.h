#pragma once
// The characters of a UTF-8 text as a proportional bitmap font shows them:
// codes 0 to 127 from the font's cells, other characters from the face the
// cells were drawn from, and the placeholder cell for a character the face
// lacks and for each byte that is no character. Measuring and drawing walk
// the text alike, so a caret or a cut lies where the drawing puts it.
// Main thread (the drawing's).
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
};

// The character that starts at text[at] (at < length); a null font
// measures nothing.
tagHfcBmpGlyph HfcBmpGlyphAt(const tagHfcBmpFontInfo* font, const char* text, size_t length, size_t at);
