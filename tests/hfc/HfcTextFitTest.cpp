// Texts cut to their boxes with an ellipsis, measured to their last inked
// column, and the probe that hears every boxed text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hfc/CHfcBmp.h"
#include "hfc/CHfcOffscreenContext.h"
#include "hfc/HfcTextFit.h"
#include "os/window/TextRenderer.h"

namespace {

// Every glyph advances 5 and inks its first 3 columns: a text's ink ends
// two columns before its advance does.
struct InkFont {
  CHfcBmp bmp;
  tagHfcBmpFontInfo info{};
  InkFont() {
    info.cellHeight = 2;
    info.textHeight = 2;
    EXPECT_TRUE(bmp.Create(5, 2 * 128));
    uint32_t* px = bmp.LockPixels();
    for (int y = 0; y < bmp.GetHeight(); ++y)
      for (int x = 0; x < 5; ++x) px[y * 5 + x] = x < 3 ? 0xFFFFFFFFu : 0;
    bmp.UnlockPixels();
    for (int c = 0; c < 128; ++c) {
      info.width[c] = 5;
      info.advance[c] = 5;
    }
    info.bmp = &bmp;
  }
};

TEST(HfcTextFit, TextsAreMeasuredToTheirInkAndCutWithAnEllipsis) {
  InkFont font;
  EXPECT_EQ(HfcGetBmpTextInkWidth(&font.info, "ab"), 8);
  EXPECT_EQ(HfcGetBmpTextInkWidth(&font.info, ""), 0);
  struct Case {
    const char* text;
    int box;
    const char* shown;
  };
  const Case cases[] = {
      {"ab", 8, "ab"},           // the ink fits, the advance would not
      {"abcd", 18, "abcd"},
      {"abcde", 22, "a..."},
      {"abcdef", 20, "a..."},
      {"a bcde", 25, "a..."},    // no space before the dots
      {"abcdef", 12, ".."},      // room for two dots only
      {"abcdef", 2, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    const std::string shown = HfcFitBmpText(&font.info, c.text, c.box);
    EXPECT_EQ(shown, c.shown) << c.text << " in " << c.box;
    EXPECT_LE(HfcGetBmpTextInkWidth(&font.info, shown), c.box) << c.text << " in " << c.box;
  }
}

class Listener : public IHfcTextProbe {
 public:
  void OnBoxedText(const tagHfcBoxedText& t) override { heard.push_back(t); }
  std::vector<tagHfcBoxedText> heard;
};

TEST(HfcTextFit, ABoxedTextIsHeardWholeAndDrawnCutInsideItsBox) {
  InkFont font;
  Listener listener;
  HfcSetTextProbe(&listener);
  CHfcOffscreenContext dc(60, 2);
  dc.DrawBmpTextInBox(2, 0, "abcdef", 20, &font.info, 0xFFFFFFFF);
  HfcSetTextProbe(nullptr);
  CHfcOffscreenContext other(60, 2);
  other.DrawBmpTextInBox(2, 0, "unheard", 20, &font.info, 0xFFFFFFFF);

  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].text, "abcdef");
  EXPECT_EQ(listener.heard[0].x, 2);
  EXPECT_EQ(listener.heard[0].width, 20);
  EXPECT_EQ(listener.heard[0].font, &font.info);
  // "a..." from x 2: four glyphs of three inked columns, nothing at or past
  // the box's end (x 22).
  std::vector<int> inked;
  for (int x = 0; x < 60; ++x)
    if ((dc.GetBmp()->GetPixel(x, 0) >> 24) > 0x80) inked.push_back(x);
  EXPECT_EQ(inked, (std::vector<int>{2, 3, 4, 7, 8, 9, 12, 13, 14, 17, 18, 19}));
}

}  // namespace

namespace {

// Cells of 12 rows whose placeholder (code 127) is a solid box 6 wide, and
// the face that draws the characters beyond the cells.
struct FacedFont {
  CHfcBmp bmp;
  tagHfcBmpFontInfo info{};
  tagHfcBmpFontFace face{"DejaVuSans.ttf", 10, 9};
  FacedFont() {
    info.cellHeight = info.textHeight = 12;
    EXPECT_TRUE(bmp.Create(8, 12 * 128));
    uint32_t* px = bmp.LockPixels();
    for (int y = 127 * 12; y < 128 * 12; ++y)
      for (int x = 0; x < 6; ++x) px[y * 8 + x] = 0xFFFFFFFFu;
    bmp.UnlockPixels();
    for (int c = 0; c < 128; ++c) info.width[c] = info.advance[c] = 7;
    info.bmp = &bmp;
    info.face = &face;
  }
  int Advance(uint32_t code) { return os::TextRenderer::Measure(face.file, face.pixelSize, code).advance; }
};

// UTF-8 text: a letter beyond the cells is measured and drawn from the
// face, one character at a time, or from a face the system has where the
// font's lacks it; a character no face has is one box, and each byte of
// another encoding one replacement character, never a mark per byte of a
// letter.
TEST(HfcTextFit, LettersBeyondTheCellsComeFromTheFacesAndOneBoxStandsForACharacterNoneHas) {
  FacedFont font;
  if (!os::TextRenderer::Measure(font.face.file, 10, 0xFC).found) GTEST_SKIP() << "no DejaVu Sans here";
  const int box = font.info.advance[127];
  struct Case {
    const char* what;
    const char* text;
    int width;
  };
  const Case cases[] = {
      {"u with diaeresis", "\xC3\xBC", font.Advance(0xFC)},
      {"Gruesse", "Gr\xC3\xBC\xC3\x9F" "e", 7 * 3 + font.Advance(0xFC) + font.Advance(0xDF)},
      {"two CJK characters the face lacks, from the system's", "\xE6\xBC\xA2\xE5\xAD\x97",
       font.Advance(0x6F22) + font.Advance(0x5B57)},
      {"a character no face has: one box", "x\xCD\xB8", 7 + box},
      {"a Latin-1 byte of another encoding", "Caf\xE9", 3 * 7 + font.Advance(0xFFFD)},
      {"a cut sequence: a mark per byte", "\xE6\xBC", 2 * font.Advance(0xFFFD)},
  };
  // Those faces are there, and the box is none of their glyphs.
  for (uint32_t code : {0x6F22u, 0x5B57u, 0xFFFDu}) {
    EXPECT_TRUE(os::TextRenderer::Measure(font.face.file, 10, code).found) << code;
    EXPECT_NE(font.Advance(code), box) << code;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HfcGetBmpTextWidth(&font.info, c.text), c.width);
  }
  // The letter is drawn in its shape, not as the box: its ink leaves most
  // of the box's cells empty, and stays within its advance.
  CHfcOffscreenContext dc(40, 14);
  dc.DrawBmpTextProportional(2, 1, "\xC3\xBC", 40, &font.info, 0xFFFFFFFF, false);
  int inked = 0, right = -1;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 40; ++x)
      if ((dc.GetBmp()->GetPixel(x, y) >> 24) > 0x80) ++inked, right = std::max(right, x);
  EXPECT_GT(inked, 6);
  EXPECT_LT(inked, 6 * 12 / 2);
  EXPECT_LT(right, 2 + font.Advance(0xFC));
  // A cut never splits a letter: what is kept is whole characters.
  const std::string shown = HfcFitBmpText(&font.info, "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC", 24);
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_EQ((shown.size() - 3) % 2, 0u) << shown;
}

}  // namespace
