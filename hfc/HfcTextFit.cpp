/*
 * Fits text to a pixel width by cutting, wrapping or shortening to initials. Everything steps
 * through whole characters with the lengths HfcBmpGlyphAt or HfcUtf8Next report, so no multi-byte
 * character is split. Whether a text needs cutting is judged by its ink, while the cut itself and
 * the wrapping go by advances. The list fit builds on the plain fit and compares its results
 * across all items.
 */
#include "hfc/HfcTextFit.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "hfc/CHfcBmp.h"
#include "hfc/CHfcDrawContext.h"
#include "hfc/HfcBmpGlyphs.h"
#include "platform/HfcUtf8.h"

namespace {

// Borrowed, not owned: it must be reset to null before the probe is destroyed.
IHfcTextProbe* gProbe = nullptr;

// For each code, the columns of its cell up to its last inked one; the
// glyph pictures do not change while a font is registered.
const std::array<int, 128>& InkColumns(tagHfcBmpFontInfo* font) {
  static std::map<std::pair<const tagHfcBmpFontInfo*, const CHfcBmp*>, std::array<int, 128>> cache;
  // Keyed by font and picture, so a font given another picture is measured anew.
  auto [it, added] = cache.try_emplace({font, font->bmp});
  std::array<int, 128>& ink = it->second;
  if (!added) return ink;
  CHfcBmp* bmp = font->bmp;
  // All 128 stacked cells must lie inside the picture before pixels are read: a cell height of 12
  // needs 1536 rows. Otherwise the advance stands in for the ink.
  const bool readable = bmp && font->cellHeight > 0 && bmp->GetHeight() / 128 >= font->cellHeight;
  for (int c = 0; c < 128; ++c) {
    const int columns = std::min(font->width[c], readable ? bmp->GetWidth() : 0);
    ink[c] = readable ? 0 : font->advance[c];
    // Scans from the right and stops at the first column with a pixel that is not fully
    // transparent; a blank cell such as a space keeps 0.
    for (int x = columns - 1; readable && x >= 0 && ink[c] == 0; --x)
      for (int y = 0; y < font->cellHeight; ++y)
        if (bmp->GetPixel(x, c * font->cellHeight + y) >> 24) {
          ink[c] = x + 1;
          break;
        }
  }
  return ink;
}

}  // namespace

int HfcGetBmpTextInkWidth(tagHfcBmpFontInfo* font, const std::string& text) {
  if (font == nullptr) return 0;
  const std::array<int, 128>& ink = InkColumns(font);
  int pen = 0;
  int right = 0;
  for (size_t at = 0; at < text.size();) {
    const tagHfcBmpGlyph g = HfcBmpGlyphAt(font, text.data(), text.size(), at);
    // Cell glyphs carry no ink of their own (-1), so theirs comes from the table.
    const int columns = g.cell >= 0 ? ink[static_cast<size_t>(g.cell)] : g.ink;
    // Two digits with advance 7 and ink 6 end at 7 + 6 = 13, not 14. Blank glyphs move the pen but
    // not the edge, so trailing spaces add nothing.
    if (columns > 0) right = std::max(right, pen + columns);
    pen += g.advance;
    at += g.length;
  }
  return right;
}

std::string HfcFitBmpText(tagHfcBmpFontInfo* font, const std::string& text, int width) {
  if (HfcGetBmpTextInkWidth(font, text) <= width) return text;
  std::string dots = "...";
  while (!dots.empty() && HfcGetBmpTextInkWidth(font, dots) > width) dots.pop_back();
  // The dots follow at the pen, so their width is taken off first: with width 30 and dots of 9,
  // room is 21 and three characters of advance 6 fit.
  const int room = width - HfcGetBmpTextWidth(font, dots.c_str());
  // The longest run of whole characters whose advances fit the room.
  size_t end = 0;
  int pen = 0;
  while (end < text.size()) {
    const tagHfcBmpGlyph g = HfcBmpGlyphAt(font, text.data(), text.size(), end);
    if (pen + g.advance > room) break;
    pen += g.advance;
    end += g.length;
  }
  std::string cut = text.substr(0, end);
  // A cut that ends in spaces would leave a gap before the dots.
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut + dots;
}

std::vector<std::string> HfcWrapBmpText(tagHfcBmpFontInfo* font, const std::string& text, int width) {
  auto fits = [&](const std::string& line) { return HfcGetBmpTextWidth(font, line.c_str()) <= width; };
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  // The <= lets an empty text, or one ending in a space, yield a last empty word; at then passes
  // the size and the loop ends.
  while (at <= text.size()) {
    size_t space = text.find(' ', at);
    if (space == std::string::npos) space = text.size();
    std::string word = text.substr(at, space - at);
    at = space + 1;
    const std::string joined = line.empty() ? word : line + " " + word;
    if (fits(joined)) {
      line = joined;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line.clear();
    // A word wider than a line: as many whole characters a line as fit.
    while (!fits(word)) {
      size_t end = 0;
      while (end < word.size()) {
        const size_t next = end + HfcBmpGlyphAt(font, word.data(), word.size(), end).length;
        // The first character is taken even if it is too wide, so a non-empty word gets shorter on
        // each pass.
        if (end > 0 && !fits(word.substr(0, next))) break;
        end = next;
      }
      lines.push_back(word.substr(0, end));
      word.erase(0, end);
    }
    // The rest of a broken word opens the next line, and following words may still join it.
    line = word;
  }
  // An empty text gives one empty line, not an empty list.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

namespace {

// Two dots together are required, so an abbreviation such as "Vol." does not count as cut.
bool IsCut(const std::string& shown) { return shown.size() >= 1 && shown.back() == '.' && shown.find("..") != std::string::npos; }

// What a cut text still shows of its beginning.
std::string Kept(const std::string& shown) {
  const size_t dots = shown.find_last_not_of('.');
  return dots == std::string::npos ? "" : shown.substr(0, dots + 1);
}

bool ReadsLikeAnother(const std::vector<std::string>& items, const std::vector<std::string>& shown, size_t i) {
  for (size_t j = 0; j < items.size(); ++j) {
    // Identical items can't be told apart by any fit, so they don't count as alike.
    if (j == i || items[j] == items[i]) continue;
    if (shown[j] == shown[i]) return true;
    // When only dots are shown the kept part is empty and matches every differing item.
    if (IsCut(shown[i]) && items[j].compare(0, Kept(shown[i]).size(), Kept(shown[i])) == 0) return true;
  }
  return false;
}

std::string Initials(const std::string& text) {
  std::string out;
  bool start = true;
  for (size_t at = 0; at < text.size();) {
    const size_t next = HfcUtf8Next(text.data(), text.size(), at);
    if (text[at] == ' ') {
      start = true;
    } else if (start) {
      out += text.substr(at, next - at);
      start = false;
    }
    at = next;
  }
  return out;
}

}  // namespace

std::string HfcFitBmpTextApart(tagHfcBmpFontInfo* font, const std::vector<std::string>& items, size_t index,
                               int width) {
  if (index >= items.size()) return "";
  std::vector<std::string> shown;
  shown.reserve(items.size());
  for (const std::string& t : items) shown.push_back(HfcFitBmpText(font, t, width));
  bool alike = false;
  // Looks at the whole list, not just index, so calls for each item with the same list and width
  // decide alike.
  for (size_t i = 0; i < items.size() && !alike; ++i) alike = ReadsLikeAnother(items, shown, i);
  if (!alike) return shown[index];
  std::vector<std::string> shorter = shown;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string initials = Initials(items[i]);
    // Items shown whole and those with a single initial keep their plain fit.
    if (shown[i] != items[i] && initials.size() > 1 && HfcGetBmpTextInkWidth(font, initials) <= width)
      shorter[i] = initials;
  }
  // Initials can clash too: "Band Pass" and "Big Peak" both give "BP", and then the plain fit is
  // returned.
  return ReadsLikeAnother(items, shorter, index) ? shown[index] : shorter[index];
}

void HfcSetTextProbe(IHfcTextProbe* probe) { gProbe = probe; }
IHfcTextProbe* HfcGetTextProbe() { return gProbe; }
