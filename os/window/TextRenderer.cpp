#include "os/window/TextRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "os/Lock.h"
#include "os/window/FallbackFaces.h"
#include "os/window/SystemFonts.h"

#ifndef VESK_DEJAVU_DIR
#define VESK_DEJAVU_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace os {
namespace {

// A glyph rendered once, as coverage rows, for drawing it again.
struct RenderedGlyph {
  bool found = false;
  int left = 0;  // from the pen
  int top = 0;   // rows above the baseline
  int width = 0;
  int rows = 0;
  std::vector<uint8_t> coverage;  // width x rows
};

// One library and one face per file and index for the whole process; a
// face's size is per-face state, so every use holds the lock.
struct FaceCache {
  // Glyphs kept for drawing: a page's worth many times over; beyond it the
  // keep starts afresh rather than grow with every character ever drawn.
  static constexpr size_t kMostGlyphsKept = 8192;

  os::Lock lock;
  FT_Library library = nullptr;
  bool libraryFailed = false;
  std::map<std::pair<std::string, int>, FT_Face> faces;
  std::map<std::tuple<std::string, int, uint32_t>, TextRenderer::GlyphMetrics> metrics;
  std::map<std::tuple<FT_Face, int, uint32_t>, RenderedGlyph> glyphs;

  ~FaceCache() {
    for (auto& entry : faces) {
      if (entry.second) FT_Done_Face(entry.second);
    }
    if (library) FT_Done_FreeType(library);
  }

  // Null when the file cannot be opened; the failure is remembered.
  FT_Face FaceAt(const std::string& path, int index) {
    if (!library && !libraryFailed) libraryFailed = FT_Init_FreeType(&library) != 0;
    if (!library) return nullptr;
    const auto key = std::make_pair(path, index);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), index, &face) != 0) face = nullptr;
    faces.emplace(key, face);
    return face;
  }

  // A face of the font folder.
  FT_Face Face(const char* file) { return FaceAt(PathOf(file), 0); }
  static std::string PathOf(const char* file) { return std::string(TextRenderer::FontDirectory()) + "/" + file; }

  // The face that draws a character for text in the file's face: that face
  // when it holds the character, else the one the system's font
  // configuration picks; null when none holds it.
  FT_Face FaceFor(const char* file, uint32_t code) {
    FT_Face own = Face(file);
    if (own && FT_Get_Char_Index(own, code) != 0) return own;
    const FaceFile other = FallbackFace(PathOf(file), code);
    if (other.path.empty()) return nullptr;
    FT_Face face = FaceAt(other.path, other.index);
    return face && FT_Get_Char_Index(face, code) != 0 ? face : nullptr;
  }
};

FaceCache& Cache() {
  static FaceCache cache;
  return cache;
}

}  // namespace

const char* TextRenderer::FontDirectory() { return VESK_DEJAVU_DIR; }

void TextRenderer::SetFont(const char* name, float size) {
  file_ = FindSystemFont(name).file;
  size_ = size;
}

namespace {

// Loads and renders the glyph of a code point at a pixel size into the
// face's slot; false when the face lacks it. The caller holds the lock.
bool LoadGlyph(FT_Face face, int pixelSize, uint32_t code) {
  if (!face || pixelSize <= 0 || FT_Get_Char_Index(face, code) == 0) return false;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
  return FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0;
}

// The rendered slot as coverage: grey levels as they are, the bits of a
// face's own small bitmaps as full coverage.
RenderedGlyph Coverage(FT_GlyphSlot g) {
  RenderedGlyph r;
  const FT_Bitmap& bm = g->bitmap;
  r.found = true;
  r.left = g->bitmap_left;
  r.top = g->bitmap_top;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return r;
  r.width = static_cast<int>(bm.width);
  r.rows = static_cast<int>(bm.rows);
  r.coverage.resize(static_cast<size_t>(r.width) * static_cast<size_t>(r.rows));
  for (int row = 0; row < r.rows; ++row) {
    const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
    uint8_t* out = r.coverage.data() + static_cast<size_t>(row) * static_cast<size_t>(r.width);
    for (int col = 0; col < r.width; ++col)
      out[col] = bm.pixel_mode == FT_PIXEL_MODE_GRAY ? src[col] : ((src[col / 8] >> (7 - col % 8)) & 1) ? 255 : 0;
  }
  return r;
}

}  // namespace

TextRenderer::GlyphMetrics TextRenderer::Measure(const char* file, int pixelSize, uint32_t code) {
  if (!file) return {};
  FaceCache& cache = Cache();
  std::lock_guard<os::Lock> hold(cache.lock);
  const auto key = std::make_tuple(std::string(file), pixelSize, code);
  auto it = cache.metrics.find(key);
  if (it != cache.metrics.end()) return it->second;
  GlyphMetrics m;
  FT_Face face = cache.FaceFor(file, code);
  if (LoadGlyph(face, pixelSize, code)) {
    const FT_GlyphSlot g = face->glyph;
    m.found = true;
    m.advance = static_cast<int>(std::lround(static_cast<double>(g->advance.x) / 64.0));
    m.inkRight = g->bitmap.width > 0 ? g->bitmap_left + static_cast<int>(g->bitmap.width) : 0;
  }
  cache.metrics.emplace(key, m);
  return m;
}

void TextRenderer::DrawGlyph(const char* file, int pixelSize, uint32_t code, int x, int baseline, int clipLeft,
                             int clipTop, int clipRight, int clipBottom, const CoverageFn& plot) {
  if (!file) return;
  FaceCache& cache = Cache();
  std::lock_guard<os::Lock> hold(cache.lock);
  FT_Face face = cache.FaceFor(file, code);
  if (!face) return;
  const auto key = std::make_tuple(face, pixelSize, code);
  auto it = cache.glyphs.find(key);
  if (it == cache.glyphs.end()) {
    if (cache.glyphs.size() >= FaceCache::kMostGlyphsKept) cache.glyphs.clear();
    RenderedGlyph rendered;
    if (LoadGlyph(face, pixelSize, code)) rendered = Coverage(face->glyph);
    it = cache.glyphs.emplace(key, std::move(rendered)).first;
  }
  const RenderedGlyph& g = it->second;
  if (!g.found) return;
  const int left = x + g.left;
  const int top = baseline - g.top;
  for (int row = 0; row < g.rows; ++row) {
    const int py = top + row;
    if (py < clipTop || py >= clipBottom) continue;
    const uint8_t* src = g.coverage.data() + static_cast<size_t>(row) * static_cast<size_t>(g.width);
    for (int col = 0; col < g.width; ++col) {
      const int px = left + col;
      if (px >= clipLeft && px < clipRight && src[col] != 0) plot(px, py, src[col]);
    }
  }
}

float TextRenderer::Draw(float x, float y, const char* text, size_t length, int clipWidth,
                         int clipHeight, const CoverageFn& plot) const {
  if (!file_ || !text || !(size_ > 0.0f) || !std::isfinite(x) || !std::isfinite(y)) return x;
  FaceCache& cache = Cache();
  std::lock_guard<os::Lock> hold(cache.lock);
  FT_Face face = cache.Face(file_);
  if (!face || FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(size_ * 64.0f)), 72, 72) != 0)
    return x;
  const int baseline = static_cast<int>(std::lround(y));
  float pen = x;
  for (size_t i = 0; i < length; ++i) {
    const uint32_t code = MacRomanToUnicode(static_cast<uint8_t>(text[i]));
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    const int left = static_cast<int>(std::lround(pen)) + g->bitmap_left;
    const int top = baseline - g->bitmap_top;
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      for (unsigned row = 0; row < bm.rows; ++row) {
        const int py = top + static_cast<int>(row);
        if (py < 0 || py >= clipHeight) continue;
        const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
        for (unsigned col = 0; col < bm.width; ++col) {
          const int px = left + static_cast<int>(col);
          if (px >= 0 && px < clipWidth && src[col] != 0) plot(px, py, src[col]);
        }
      }
    }
    pen += static_cast<float>(g->advance.x) / 64.0f + spacing_;
  }
  return pen;
}

}  // namespace os
