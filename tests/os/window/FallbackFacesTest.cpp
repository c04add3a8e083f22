#include "os/window/FallbackFaces.h"

#include <gtest/gtest.h>

#include <string>

#include "os/window/TextRenderer.h"

namespace {

std::string InFontFolder(const char* file) { return std::string(os::TextRenderer::FontDirectory()) + "/" + file; }

// A character the skin's DejaVu faces lack is measured and drawn from a face
// the system's font configuration picks (the CJK face CI installs), never
// the face that lacks it; a character no installed face holds finds none,
// and stays not found, so that it shows as the box.
TEST(FallbackFaces, ACharacterTheFaceLacksComesFromAFaceTheSystemHasThatHoldsIt) {
  const struct Case {
    const char* what;
    const char* file;  // of the font folder
    uint32_t code;
    bool found;
  } cases[] = {
      {"a CJK letter for the plain face", "DejaVuSans.ttf", 0x97F3, true},
      {"the next CJK letter for the bold condensed face", "DejaVuSansCondensed-Bold.ttf", 0x8272, true},
      {"a Hangul syllable", "DejaVuSansCondensed.ttf", 0xD55C, true},
      {"an unassigned code point", "DejaVuSans.ttf", 0x0378, false},
      {"a code point of a private plane", "DejaVuSans.ttf", 0x10FFFD, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const os::FaceFile face = os::FallbackFace(InFontFolder(c.file), c.code);
    EXPECT_EQ(!face.path.empty(), c.found) << face.path;
    EXPECT_NE(face.path, InFontFolder(c.file));
    const os::TextRenderer::GlyphMetrics m = os::TextRenderer::Measure(c.file, 10, c.code);
    EXPECT_EQ(m.found, c.found);
    int inked = 0;
    os::TextRenderer::DrawGlyph(c.file, 10, c.code, 0, 10, -100, -100, 100, 100, [&](int, int, uint8_t) { ++inked; });
    if (c.found) {
      // An ideograph at 10 pixels: about as wide as high, and many strokes.
      EXPECT_GE(m.advance, 9);
      EXPECT_GT(inked, 20);
    } else {
      EXPECT_EQ(inked, 0);
    }
  }
  // A face that cannot be read is likened to the plain sans face.
  EXPECT_FALSE(os::FallbackFace("/nonexistent/Face.ttf", 0x97F3).path.empty());
}

}  // namespace
