/*
 * Turns one UTF-8 character into what a font shows for it, by falling back in order: the face for
 * codes from 128 up, then the font's own cells.
 */
#include "hfc/HfcBmpGlyphs.h"

#include <algorithm>

#include "os/window/TextRenderer.h"
#include "platform/HfcUtf8.h"

tagHfcBmpGlyph HfcBmpGlyphAt(const tagHfcBmpFontInfo* font, const char* text, size_t length, size_t at) {
  tagHfcBmpGlyph g;
  g.at = at;
  const uint32_t decoded = HfcUtf8Decode(text, length, at, &g.length);
  g.noLetter = decoded == kHfcUtf8Invalid;
  // A bad byte goes on as U+FFFD, so it takes the same path through the face as a real character.
  const uint32_t code = g.noLetter ? kHfcBmpNoLetterCode : decoded;
  g.cell = code < 128 ? static_cast<int>(code) : kHfcBmpFontPlaceholderCode;
  g.faceless = !g.noLetter && code >= 128;
  if (font == nullptr) return g;
  if (code >= 128 && font->face != nullptr) {
    const os::TextRenderer::GlyphMetrics m =
        os::TextRenderer::Measure(font->face->file, font->face->pixelSize, code);
    // faceless was set beforehand and is cleared only here, so a font without a face leaves it
    // set.
    if (m.found) {
      g.faceless = false;
      g.cell = -1;
      g.code = code;
      g.advance = m.advance;
      g.ink = std::max(m.inkRight, 0);
      // Ink may reach past the advance, so the wider of the two counts.
      g.width = std::max(m.advance, g.ink);
      return g;
    }
  }
  g.advance = font->advance[g.cell];
  g.width = font->width[g.cell];
  return g;
}

bool HfcBmpTextHasFacelessLetter(const tagHfcBmpFontInfo* font, const char* text, size_t length) {
  for (size_t at = 0; at < length;) {
    const tagHfcBmpGlyph g = HfcBmpGlyphAt(font, text, length, at);
    if (g.faceless) return true;
    at += g.length;
  }
  return false;
}
