/*
 * Software painter for the 32-bit pixels of mPort, with alpha in the top byte. Shapes become
 * polygons for PaintPolygons, while pictures and glyphs are written pixel by pixel; all of them
 * blend through BlendPixel except clearing, which lowers alpha directly. Each painting step locks
 * the port, draws and unlocks it, and draws nothing when the lock yields null. mAlpha scales
 * whatever is blended but has no effect on clearing.
 */
#include "hfc/CHfcDrawContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hfc/CHfcBmp.h"
#include "hfc/HfcBlitClip.h"
#include "hfc/HfcBmpGlyphs.h"
#include "hfc/HfcPictureProbe.h"
#include "hfc/HfcTextFit.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

// The signed sweep from a0 to a1 in the given direction, at most one turn.
float ArcSweep(float a0, float a1, bool clockwise) {
  // Measures the distance in the direction of travel. Counter-clockwise from 3 to 1 gives -2,
  // which wraps to about 4.28. A full turn from 0 to kTwoPi is not negative and so stays a full
  // turn, which FillCircle and FrameCircle depend on.
  float d = clockwise ? a0 - a1 : a1 - a0;
  if (d < 0.0f) {
    d = std::fmod(d, kTwoPi) + kTwoPi;
  }
  d = std::min(d, kTwoPi);
  return clockwise ? -d : d;
}

// Points along an arc about (cx, cy); angles grow counter-clockwise on
// screen, so y goes up with the sine.
void AppendArc(HfcPolygon& poly, float cx, float cy, float r, float a0, float sweep) {
  // About one segment per 1.5 pixels of arc: a full circle of radius 30 is 188.5 long and gets
  // 126. The lower limit keeps tiny arcs from collapsing, the upper one bounds the work for huge
  // ones.
  const int segments = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) * std::max(r, 1.0f) / 1.5f)), 4, 2048);
  for (int i = 0; i <= segments; ++i) {
    const float t = a0 + sweep * static_cast<float>(i) / static_cast<float>(segments);
    poly.push_back({cx + r * std::cos(t), cy - r * std::sin(t)});
  }
}

HfcPolygon RectPolygon(float x0, float y0, float x1, float y1) {
  // Swapped corners make a negative width or height cover the same area with the same corner
  // order.
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

}  // namespace

CHfcDrawContext::CHfcDrawContext(CHfcBmp* port) : mPort(port) {}

CHfcDrawContext::~CHfcDrawContext() = default;

void CHfcDrawContext::SetAlpha(float alpha) { mAlpha = std::clamp(alpha, 0.0f, 1.0f); }

void CHfcDrawContext::BlendPixel(uint32_t* px, uint32_t colour, float coverage) const {
  // Colour alpha, edge coverage and the context's alpha multiply into one source weight. Zero
  // weight leaves the pixel alone and also keeps the later division by oa away from zero.
  const float sa = static_cast<float>(colour >> 24) / 255.0f * coverage * mAlpha;
  if (sa <= 0.0f) {
    return;
  }
  const uint32_t d = *px;
  const float da = static_cast<float>(d >> 24) / 255.0f;
  // Source-over blending on colours that are not premultiplied: the old pixel counts with its own
  // alpha times what the source leaves free. 0x80FF0000 over opaque black gives 0xFF800000; over
  // an empty pixel it stays 0x80FF0000, because the division by oa undoes the weighting.
  const float oa = sa + da * (1.0f - sa);
  const float dw = da * (1.0f - sa);
  // The values are never negative, and one half added in double precision
  // is exact, so truncation rounds as lround does, without the library call.
  auto round = [](float v) { return static_cast<uint32_t>(static_cast<double>(v) + 0.5); };
  uint32_t out = round(oa * 255.0f) << 24;
  // Over an opaque pixel the result is opaque too, and dividing by 1 changes
  // nothing.
  const bool opaque = oa == 1.0f;
  for (int shift = 0; shift <= 16; shift += 8) {
    float c = static_cast<float>(Channel(colour, shift)) * sa + static_cast<float>(Channel(d, shift)) * dw;
    if (!opaque) c /= oa;
    // The cap stops a quotient that rounds above 255 from spilling into the neighbouring channel.
    out |= std::min(round(c), 255u) << shift;
  }
  *px = out;
}

void CHfcDrawContext::PaintPolygons(const std::vector<HfcPolygon>& polygons, PaintMode mode) {
  if (mPort == nullptr) {
    return;
  }
  uint32_t* base = mPort->LockPixels();
  if (base == nullptr) {
    return;
  }
  const int width = mPort->GetWidth();
  const uint32_t colour = mode == PaintMode::Pen ? mPenColor : mBrushColor;
  HfcFillPolygons(polygons, width, mPort->GetHeight(), [&](int y, int x0, const std::vector<float>& coverage) {
    // Coverage starts at column x0, and rows lie exactly width pixels apart with no padding.
    uint32_t* row = base + static_cast<size_t>(y) * width + x0;
    for (size_t i = 0; i < coverage.size(); ++i) {
      const float c = coverage[i];
      if (c <= 0.0f) {
        continue;
      }
      // Clearing cannot go through BlendPixel, where a transparent colour changes nothing. Full
      // coverage zeroes the pixel; an edge pixel keeps its colour and loses alpha in proportion,
      // so alpha 200 at coverage 0.25 becomes 150.
      if (mode != PaintMode::Clear) {
        BlendPixel(row + i, colour, c);
      } else if (c >= 1.0f) {
        row[i] = 0;
      } else {
        const uint32_t a = static_cast<uint32_t>(std::lround(static_cast<float>(row[i] >> 24) * (1.0f - c)));
        row[i] = (row[i] & 0x00FFFFFF) | (a << 24);
      }
    }
  });
  mPort->UnlockPixels();
}

void CHfcDrawContext::MoveTo(float x, float y) {
  // The half pixel puts the pen on pixel centres, so a 1-pixel horizontal line at y = 5 fills row
  // 5 instead of straddling two rows.
  mPenX = x + 0.5f;
  mPenY = y + 0.5f;
}

void CHfcDrawContext::MoveTo(int x, int y) { MoveTo(static_cast<float>(x), static_cast<float>(y)); }

void CHfcDrawContext::LineTo(float x, float y) {
  const float x1 = x + 0.5f;
  const float y1 = y + 0.5f;
  const float dx = x1 - mPenX;
  const float dy = y1 - mPenY;
  const float len = std::sqrt(dx * dx + dy * dy);
  if (len > 0.0f && mPenWidth > 0.0f) {
    // Half the pen width along the line's normal; adding and subtracting it at both ends gives the
    // four corners of a flat-ended bar. The length test above prevents a division by zero.
    const float nx = -dy / len * mPenWidth * 0.5f;
    const float ny = dx / len * mPenWidth * 0.5f;
    PaintPolygons({{{mPenX + nx, mPenY + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {mPenX - nx, mPenY - ny}}},
                  PaintMode::Pen);
  }
  // The pen moves even when nothing was painted, and takes the raw coordinates because MoveTo adds
  // the half pixel itself.
  MoveTo(x, y);
}

void CHfcDrawContext::LineTo(int x, int y) { LineTo(static_cast<float>(x), static_cast<float>(y)); }

void CHfcDrawContext::ClearRect(float x, float y, float w, float h) {
  // Unlike lines and frames, areas get no half-pixel shift: x = 2 and w = 3 cover columns 2, 3 and
  // 4 exactly.
  PaintPolygons({RectPolygon(x, y, x + w, y + h)}, PaintMode::Clear);
}

void CHfcDrawContext::ClearRect(int x, int y, int w, int h) {
  ClearRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

void CHfcDrawContext::ClearRect(tagHfcRect* r) { ClearRect(r->left, r->top, r->right - r->left, r->bottom - r->top); }

void CHfcDrawContext::FillRect(float x, float y, float w, float h) {
  PaintPolygons({RectPolygon(x, y, x + w, y + h)}, PaintMode::Brush);
}

void CHfcDrawContext::FillRect(int x, int y, int w, int h) {
  FillRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

void CHfcDrawContext::FillRect(tagHfcRect* r) { FillRect(r->left, r->top, r->right - r->left, r->bottom - r->top); }

void CHfcDrawContext::FrameRect(float x, float y, float w, float h) {
  // The outline runs through pixel centres, so a 1-pixel pen covers exactly
  // the outermost pixels of the rectangle.
  float x0 = x + 0.5f;
  float y0 = y + 0.5f;
  // With x = 2 and w = 5 the outline runs from 2.5 to 6.5, and a 1-pixel pen covers columns 2 to
  // 6.
  float x1 = x0 + (w - 1.0f);
  float y1 = y0 + (h - 1.0f);
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  const float half = mPenWidth * 0.5f;
  if (half <= 0.0f) {
    return;
  }
  std::vector<HfcPolygon> polys{RectPolygon(x0 - half, y0 - half, x1 + half, y1 + half)};
  // The hole is left out when the pen would close it: a 2 x 2 frame with a 1-pixel pen is painted
  // solid.
  if (x1 - x0 > 2 * half && y1 - y0 > 2 * half) {
    // The inner hole runs the other way round.
    polys.push_back({{x0 + half, y0 + half}, {x0 + half, y1 - half}, {x1 - half, y1 - half}, {x1 - half, y0 + half}});
  }
  PaintPolygons(polys, PaintMode::Pen);
}

void CHfcDrawContext::FrameRect(int x, int y, int w, int h) {
  FrameRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

void CHfcDrawContext::FrameRect(tagHfcRect* r) { FrameRect(r->left, r->top, r->right - r->left, r->bottom - r->top); }

void CHfcDrawContext::FillCircle(float cx, float cy, float r) { FillArc(cx, cy, r, 0.0f, kTwoPi, false); }

void CHfcDrawContext::FrameCircle(float cx, float cy, float r) { FrameArc(cx, cy, r, 0.0f, kTwoPi, false); }

void CHfcDrawContext::PaintPie(float cx, float cy, float r, float a0, float a1, bool clockwise, PaintMode mode) {
  // Starting at the centre makes the closed outline a pie slice. For a full circle the two radius
  // edges coincide and add no area.
  HfcPolygon poly{{cx, cy}};
  AppendArc(poly, cx, cy, r, a0, ArcSweep(a0, a1, clockwise));
  PaintPolygons({poly}, mode);
}

void CHfcDrawContext::FillArc(float cx, float cy, float r, float a0, float a1, bool clockwise) {
  PaintPie(cx, cy, r, a0, a1, clockwise, PaintMode::Brush);
}

void CHfcDrawContext::FillArc(float cx, float cy, float r, float start, float sweep) {
  // In this form a positive sweep runs clockwise. Angles grow the other way, so the end is start -
  // sweep: start 0 with a sweep of a quarter turn goes from the right to the bottom. ArcSweep
  // limits larger sweeps to one turn.
  FillArc(cx, cy, r, start, start - sweep, sweep >= 0.0f);
}

void CHfcDrawContext::StrokeRing(float cx, float cy, float r, float a0, float sweep) {
  const float half = mPenWidth * 0.5f;
  if (half <= 0.0f || sweep == 0.0f) {
    return;
  }
  HfcPolygon poly;
  AppendArc(poly, cx, cy, r + half, a0, sweep);
  HfcPolygon inner;
  // A pen wider than the diameter would make the inner radius negative, which would mirror the arc
  // through the centre; at 0 the band simply reaches the centre.
  AppendArc(inner, cx, cy, std::max(r - half, 0.0f), a0, sweep);
  // The inner arc is appended backwards so that the outline runs out along one edge and back along
  // the other, forming a single closed band.
  poly.insert(poly.end(), inner.rbegin(), inner.rend());
  PaintPolygons({poly}, PaintMode::Pen);
}

void CHfcDrawContext::FrameArc(float cx, float cy, float r, float a0, float a1, bool clockwise) {
  // Outlines are centred on pixel centres like lines; the filled and cleared arcs use the centre
  // as given.
  StrokeRing(cx + 0.5f, cy + 0.5f, r, a0, ArcSweep(a0, a1, clockwise));
}

void CHfcDrawContext::FrameArc(float cx, float cy, float r, float start, float sweep) {
  FrameArc(cx, cy, r, start, start - sweep, sweep >= 0.0f);
}

void CHfcDrawContext::ClearArc(float cx, float cy, float r, float a0, float a1, bool clockwise) {
  PaintPie(cx, cy, r, a0, a1, clockwise, PaintMode::Clear);
}

void CHfcDrawContext::ClearArc(float cx, float cy, float r, float start, float sweep) {
  ClearArc(cx, cy, r, start, start - sweep, sweep >= 0.0f);
}

void CHfcDrawContext::CopyBmp(int dx, int dy, int w, int h, CHfcBmp* bmp, int sx, int sy) {
  CopyBmpAlpha(dx, dy, w, h, bmp, 1.0f, sx, sy);
}

void CHfcDrawContext::CopyBmp(tagHfcRect* r, CHfcBmp* bmp, int sx, int sy) {
  CopyBmp(r->left, r->top, r->right - r->left, r->bottom - r->top, bmp, sx, sy);
}

void CHfcDrawContext::CopyBmpAlpha(int dx, int dy, int w, int h, CHfcBmp* bmp, float alpha, int sx, int sy) {
  if (mPort == nullptr || bmp == nullptr) {
    return;
  }
  // The probe gets the area as requested, before any clipping.
  HfcTellPictureProbe(bmp, dx, dy, w, h, sx, sy);
  // The source area is clipped to the source; a negative source origin
  // moves the destination along.
  if (sx + w > bmp->GetWidth()) w = bmp->GetWidth() - sx;
  // With sx = -3, dx = 10 and w = 20 the copy begins at source column 0 and port column 13 and is
  // 17 wide.
  HfcClipStart(sx, dx, w);
  if (sy + h > bmp->GetHeight()) h = bmp->GetHeight() - sy;
  HfcClipStart(sy, dy, h);
  // The destination is clipped to the port.
  HfcClipStart(dx, sx, w);
  HfcClipStart(dy, sy, h);
  // dx and dy are no longer negative here, so what is left of the port is its size minus them. An
  // area wholly outside ends up with no width or height and is dropped before any lock is taken.
  w = std::min(w, mPort->GetWidth() - dx);
  h = std::min(h, mPort->GetHeight() - dy);
  if (w <= 0 || h <= 0) {
    return;
  }
  const uint32_t* src = bmp->LockPixels();
  if (src == nullptr) {
    return;
  }
  uint32_t* dst = mPort->LockPixels();
  if (dst != nullptr) {
    // Passed on as coverage, so it multiplies with each source pixel's alpha and with mAlpha.
    // Transparent source pixels leave the port as it was; a caller that wants replacement must
    // clear first.
    const float k = std::clamp(alpha, 0.0f, 1.0f);
    for (int y = 0; y < h; ++y) {
      const uint32_t* s = src + static_cast<size_t>(sy + y) * bmp->GetWidth() + sx;
      uint32_t* d = dst + static_cast<size_t>(dy + y) * mPort->GetWidth() + dx;
      for (int x = 0; x < w; ++x) {
        BlendPixel(d + x, s[x], k);
      }
    }
    mPort->UnlockPixels();
  }
  // The source is unlocked even when the port could not be locked.
  bmp->UnlockPixels();
}

void CHfcDrawContext::CopyBmpAlpha(tagHfcRect* r, CHfcBmp* bmp, float alpha, int sx, int sy) {
  CopyBmpAlpha(r->left, r->top, r->right - r->left, r->bottom - r->top, bmp, alpha, sx, sy);
}

void CHfcDrawContext::DrawText(float x, float y, const char* text, unsigned long length) {
  if (mPort == nullptr || text == nullptr || !mText.HasFont()) {
    return;
  }
  uint32_t* base = mPort->LockPixels();
  if (base == nullptr) {
    return;
  }
  const int width = mPort->GetWidth();
  mText.Draw(x, y, text, length, width, mPort->GetHeight(), [&](int px, int py, uint8_t coverage) {
    // Text takes the brush colour, not the pen colour.
    BlendPixel(base + static_cast<size_t>(py) * width + px, mBrushColor, static_cast<float>(coverage) / 255.0f);
  });
  mPort->UnlockPixels();
}

void CHfcDrawContext::DrawBmpText(int x, int y, const char* text, unsigned long length, CHfcBmp* font, int cellWidth,
                                  int cellHeight) {
  if (text == nullptr || font == nullptr) {
    return;
  }
  if (cellWidth == 0) cellWidth = font->GetWidth();
  // The font picture is a column of 128 equal cells, so a picture 1536 high has cells 12 high. A
  // zero size asks for this default.
  if (cellHeight == 0) cellHeight = font->GetHeight() / 128;
  if (cellWidth <= 0 || cellHeight <= 0) {
    return;
  }
  // Stops at length or at the terminating zero, whichever comes first, so a generous length is
  // harmless for terminated text.
  for (unsigned long i = 0; i < length && text[i] != 0; ++i) {
    CopyBmp(x, y, cellWidth, cellHeight, font, 0, HfcBmpFontCode(text[i]) * cellHeight);
    x += cellWidth;
  }
}

void CHfcDrawContext::DrawBmpTextProportional(int x, int y, const char* text, int maxWidth, tagHfcBmpFontInfo* font,
                                              uint32_t colour, bool tabs) {
  // A font whose picture is missing or too small for its 128 cells draws
  // nothing rather than reading outside the picture.
  if (text == nullptr || font == nullptr || font->bmp == nullptr || font->cellHeight <= 0 ||
      font->bmp->GetHeight() / 128 < font->cellHeight) {
    return;
  }
  // One cell of work space, refilled for each picture glyph in the wanted colour, so the shared
  // font picture need not be recoloured.
  CHfcBmp scratch;
  if (!scratch.Create(font->bmp->GetWidth(), font->cellHeight)) {
    return;
  }
  int remaining = maxWidth;
  const size_t length = std::strlen(text);
  for (size_t at = 0; at < length;) {
    if (text[at] == 13) {
      // Byte 13 acts as a tab to the next multiple of 40 in port columns, not counted from the
      // text's start: x = 50 moves on 30 to 80, and x = 40 moves a full 40. The double remainder
      // keeps this right for negative x, where -10 moves to 0. Without tabs the byte takes no
      // room.
      const int advance = tabs ? 40 - (((x % 40) + 40) % 40) : 0;
      remaining -= advance;
      x += advance;
      ++at;
      continue;
    }
    const tagHfcBmpGlyph g = HfcBmpGlyphAt(font, text, length, at);
    // A glyph may take several bytes of text, so the position moves by its own length.
    at += g.length;
    if (g.cell >= 0) {
      scratch.FilterColor(colour, font->bmp, 0, g.cell * font->cellHeight);
      // The last glyph is cut at the space left instead of being dropped; a space already used up
      // by a tab gives no width and draws nothing.
      CopyBmp(x, y, std::min(g.width, remaining), font->cellHeight, &scratch, 0, 0);
    } else {
      // A negative cell means the picture has no such glyph, and it is drawn from the font's face,
      // which must then be set.
      DrawFaceGlyph(x, y, g.code, std::min(g.width, remaining), font, colour);
    }
    remaining -= g.advance;
    if (remaining <= 0) {
      break;
    }
    x += g.advance;
  }
}

void CHfcDrawContext::DrawFaceGlyph(int x, int y, uint32_t code, int columns, tagHfcBmpFontInfo* font,
                                    uint32_t colour) {
  if (mPort == nullptr || columns <= 0) return;
  uint32_t* base = mPort->LockPixels();
  if (base == nullptr) return;
  const int width = mPort->GetWidth();
  // Marks above a capital may reach over the cell's top: only the picture
  // bounds them.
  os::TextRenderer::DrawGlyph(font->face->file, font->face->pixelSize, code, x, y + font->face->baseline,
                              std::max(x, 0), 0, std::min(x + columns, width), mPort->GetHeight(),
                              [&](int px, int py, uint8_t coverage) {
                                BlendPixel(base + static_cast<size_t>(py) * width + px, colour,
                                           static_cast<float>(coverage) / 255.0f);
                              });
  mPort->UnlockPixels();
}

void CHfcDrawContext::DrawBmpTextInBox(int x, int y, const char* text, int boxWidth, tagHfcBmpFontInfo* font,
                                       uint32_t colour) {
  if (text == nullptr || font == nullptr) return;
  // The probe sees the full text, before it is fitted to the box.
  if (IHfcTextProbe* probe = HfcGetTextProbe()) probe->OnBoxedText({text, x, y, boxWidth, font, colour});
  // The fitted string has to live in a local, since its c_str() is read during the drawing below.
  const std::string shown = HfcFitBmpText(font, text, boxWidth);
  DrawBmpTextProportional(x, y, shown.c_str(), boxWidth, font, colour, false);
}

int HfcGetBmpTextWidth(tagHfcBmpFontInfo* font, const char* text) {
  if (font == nullptr || text == nullptr) {
    return 0;
  }
  int width = 0;
  const size_t length = std::strlen(text);
  for (size_t at = 0; at < length;) {
    const tagHfcBmpGlyph g = HfcBmpGlyphAt(font, text, length, at);
    // Adds advances, not glyph widths, stepping through the text as DrawBmpTextProportional does,
    // so the result suits aligning text drawn by it.
    width += g.advance;
    at += g.length;
  }
  return width;
}
