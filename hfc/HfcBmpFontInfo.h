#pragma once
// A proportional bitmap font: glyph cells stacked from the top of the
// picture, cell c at y = c * cellHeight, each as wide as the picture.
#include <cstdint>

class CHfcBmp;

// The face a font's cells were drawn from: it draws the characters beyond
// them, at the size and on the baseline of the cells.
struct tagHfcBmpFontFace {
  const char* file;    // a file of os::TextRenderer::FontDirectory()
  int32_t pixelSize;
  int32_t baseline;    // row of the baseline inside a cell
};

struct tagHfcBmpFontInfo {
  CHfcBmp* bmp;
  int32_t width[128];    // columns of the cell copied for each code
  int32_t advance[128];  // pen movement after each code
  int32_t cellHeight;
  int32_t textHeight;    // height of a line as laid out in a box
  // Null: characters beyond the cells, and bytes that are none, show the
  // placeholder cell.
  const tagHfcBmpFontFace* face;
};

// Cells hold codes 0 to 127. Text is UTF-8 (hfc/HfcBmpGlyphs.h): other
// characters come from the font's face or a face the system has that holds
// them; a character no face has shows the placeholder cell, and a byte
// that is no character the replacement character, one per character.
inline constexpr int kHfcBmpFontPlaceholderCode = 127;

// The cell of one byte, for fixed-cell text, which is drawn a cell per
// byte: a byte above 127 shows the placeholder.
inline int HfcBmpFontCode(char c) {
  const int code = static_cast<signed char>(c);
  return code < 0 ? kHfcBmpFontPlaceholderCode : code;
}
