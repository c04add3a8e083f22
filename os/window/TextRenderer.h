#pragma once
// Anti-aliased text in a system font (see SystemFonts.h), rendered as
// coverage that the caller blends in its own colour. Faces are loaded once
// per process and shared.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace os {

class TextRenderer {
 public:
  // coverage 1..255 of pixel (x, y); only pixels inside the clip are given.
  using CoverageFn = std::function<void(int x, int y, uint8_t coverage)>;

  // Selects the face for the font name and the size in pixels.
  void SetFont(const char* name, float size);
  void SetSize(float size) { size_ = size; }
  // Extra space after every character, in pixels.
  void SetSpacing(float spacing) { spacing_ = spacing; }
  float Size() const { return size_; }
  bool HasFont() const { return file_ != nullptr; }

  // Draws length bytes of Mac Roman text whose baseline starts at (x, y),
  // y growing downwards, clipped to 0 <= x < clipWidth, 0 <= y < clipHeight.
  // Returns the pen position after the text; x unchanged when no font is
  // selected or the face cannot be loaded.
  float Draw(float x, float y, const char* text, size_t length, int clipWidth, int clipHeight,
             const CoverageFn& plot) const;

  // The folder the font files are read from.
  static const char* FontDirectory();

  // One character of a face file (a file in FontDirectory) at a size in
  // pixels, for text whose own font lacks it: whether a face has a glyph
  // for the code point, how far the pen moves after it and how many
  // columns from the pen its ink reaches. A character the face lacks comes
  // from the face the system's font configuration picks for it
  // (FallbackFaces.h); found is false only when no face has it. Measures
  // are kept per face, size and code point, and drawn glyphs per face,
  // size and code point. Any thread.
  struct GlyphMetrics {
    bool found = false;
    int advance = 0;
    int inkRight = 0;
  };
  static GlyphMetrics Measure(const char* file, int pixelSize, uint32_t code);
  // Draws the character with its pen at x and its baseline at row
  // `baseline`, from the face Measure takes it from; only pixels inside
  // [clipLeft, clipRight) x [clipTop, clipBottom) are given. Nothing when
  // no face has it.
  static void DrawGlyph(const char* file, int pixelSize, uint32_t code, int x, int baseline, int clipLeft,
                        int clipTop, int clipRight, int clipBottom, const CoverageFn& plot);

 private:
  const char* file_ = nullptr;
  float size_ = 12.0f;
  float spacing_ = 0.0f;
};

}  // namespace os
