/*
 * Measures the drawing primitives without any window: text in bitmap and system fonts, pages of
 * file names in several scripts, PNG decoding, and full-frame blending. Each benchmark draws into
 * offscreen contexts of its own. PageOfNames and FullFrame hold the shared loops, and the small
 * functions after them only choose the names or the blend. Benchmarks that use skin fonts start
 * the image manager before the font manager and stop them in reverse order; the others need
 * neither.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/controls/FontManager.h"
#include "editor/controls/ResourceManager.h"
#include "hfc/CHfcBmp.h"
#include "hfc/CHfcOffscreenContext.h"

namespace {

// Bitmap-font text, per character drawn.
void BM_BmpTextPerCharacter(benchmark::State& state) {
  ResourceManager::Initialize();
  FontManager::Initialize();
  tagHfcBmpFontInfo* font = FontManager::mInstance->GetBmpFontInfo(FontManager::FontName_Geneva9);
  CHfcOffscreenContext dc(400, 20);
  const char text[] = "Filter EG Intensity +63  Cutoff 127  Reso";
  // Leaves out the terminating zero: 41 characters from an array of 42. Items per second are
  // therefore characters per second.
  const int length = static_cast<int>(sizeof text - 1);
  for (auto _ : state) {
    dc.DrawBmpTextProportional(2, 4, text, 396, font, 0xFFE0E0E0, false);
    // Makes the compiler treat the pixels as read, so that it cannot drop drawing whose result is
    // not used.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * length);
  FontManager::Uninitialize();
  ResourceManager::Uninitialize();
}
BENCHMARK(BM_BmpTextPerCharacter);

// System-font text of the same line, per character drawn.
void BM_SystemTextPerCharacter(benchmark::State& state) {
  // No manager is started here, since the font is asked for by its system name and not taken from
  // the skin.
  CHfcOffscreenContext dc(400, 20);
  dc.SetFont("Geneva", 10.0f);
  dc.SetBrushColor(0xFFE0E0E0);
  const char text[] = "Filter EG Intensity +63  Cutoff 127  Reso";
  const int length = static_cast<int>(sizeof text - 1);
  for (auto _ : state) {
    dc.DrawText(2.0f, 14.0f, text, length);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(BM_SystemTextPerCharacter);

// A page of names as the file dialog lists them: twelve rows in the plain
// font, per page drawn. The letters: ASCII from the font's cells; letters
// beyond them from its face; CJK letters, which none of the skin's faces
// holds, from the face the system picks for them (120 different ones).
void PageOfNames(benchmark::State& state, const char* const (&rows)[12]) {
  // The array reference in the signature fixes the count at twelve, so a table of another length
  // does not compile. Rows start at 4, 22, ... 202, which places them 18 pixels apart in a picture
  // 216 high.
  ResourceManager::Initialize();
  FontManager::Initialize();
  tagHfcBmpFontInfo* font = FontManager::mInstance->GetBmpFontInfo(FontManager::FontName_Geneva10);
  CHfcOffscreenContext dc(448, 216);
  int64_t letters = 0;
  // strlen counts bytes, not letters, so text beyond ASCII gives a larger figure than the number
  // of letters drawn. That is why the counter is called bytes.
  for (const char* row : rows) letters += static_cast<int64_t>(std::strlen(row));
  for (auto _ : state) {
    for (int r = 0; r < 12; ++r) dc.DrawBmpTextProportional(24, r * 18 + 4, rows[r], 416, font, 0xFFE6E6E6, false);
    benchmark::ClobberMemory();
  }
  // An item here is a row, twelve to a page, unlike the two benchmarks above, where it is a
  // character.
  state.SetItemsProcessed(state.iterations() * 12);
  state.counters["bytes"] = static_cast<double>(letters);
  FontManager::Uninitialize();
  ResourceManager::Uninitialize();
}

// Plain ASCII, so for this table the byte counter is also the number of characters.
const char* const kAsciiNames[12] = {
    "Grand Piano 01.VSKall", "Warm Strings.VSKall",  "Brass Section.VSKall", "Analog Lead.VSKall",
    "Choir Pad Wide.VSKall", "Electric Piano.VSKall", "Drawbar Organ.VSKall", "Nylon Guitar.VSKall",
    "Fretless Bass.VSKall",  "Bells and Mallets.VSKall", "Sweep Pad 2.VSKall", "Drum Kit Live.VSKall"};
// Some literals are split because a hex escape takes in every hex digit that follows. Written
// together, "\x9F" and "e" would be read as the single escape \x9Fe, which does not fit a char.
// Keep the break wherever the next letter is 0 to 9 or a to f.
const char* const kLatinNames[12] = {
    "Gr\xC3\xBC\xC3\x9F" "e Fl\xC3\xA4" "chen.VSKall", "Stra\xC3\x9F" "e B\xC3\xB6" "en.VSKall",
    "Caf\xC3\xA9 Cr\xC3\xA8me.VSKall", "\xC5\x81\xC3\xB3" "d\xC5\xBA Pad.VSKall",
    "\xD0\x97\xD0\xB2\xD1\x83\xD0\xBA \xCF\x83\xCE\xBF\xCF\x82.VSKall", "Tur\xC4\x9F\xC4\xB1 Lead.VSKall",
    "Liet\xC4\x97 Bass.VSKall", "\xC3\x85ngstr\xC3\xB6m.VSKall", "Se\xC3\xB1or Keys.VSKall",
    "\xC3\x86ther \xC3\x98l.VSKall", "Fa\xC3\xA7" "ade.VSKall", "\xC3\x89" "cole Pad.VSKall"};
// No split is needed here: every escape is followed by another escape or by the dot, which is not
// a hex digit.
const char* const kCjkNames[12] = {
    "\xE9\x9F\xB3\xE8\x89\xB2\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE4\xBA\x94\xE5\x85\xAD\xE4\xB8\x83\xE5\x85\xAB.VSKall",
    "\xE9\x8B\xBC\xE7\x90\xB4\xE5\xBC\xA6\xE6\xA5\xBD\xE5\x99\xA8\xE7\xAE\xA1\xE6\x89\x93\xE9\x8D\xB5\xE7\x9B\xA4\xE9\x9F\xBF.VSKall",
    "\xE3\x83\x94\xE3\x82\xA2\xE3\x83\x8E\xE3\x82\xAA\xE3\x83\xAB\xE3\x82\xAC\xE3\x83\xB3\xE3\x83\x99\xE3\x83\xBC\xE3\x82\xB9.VSKall",
    "\xED\x94\xBC\xEC\x95\x84\xEB\x85\xB8\xEC\x98\xA4\xEB\xA5\xB4\xEA\xB0\x84\xEB\xB2\xA0\xEC\x9D\xB4\xEC\x8A\xA4\xEB\x93\x9C.VSKall",
    "\xE9\xBC\x93\xE7\xAC\x9B\xE7\x90\xB5\xE7\x90\xB6\xE4\xBA\x8C\xE8\x83\xA1\xE5\x8F\xA4\xE7\xAD\x9D\xE6\x9C\xA8\xE9\xAD\x9A.VSKall",
    "\xE6\x98\xA5\xE5\xA4\x8F\xE7\xA7\x8B\xE5\x86\xAC\xE6\x9D\xB1\xE8\xA5\xBF\xE5\x8D\x97\xE5\x8C\x97\xE5\xB1\xB1\xE5\xB7\x9D.VSKall",
    "\xE9\xA2\xA8\xE8\x8A\xB1\xE9\x9B\xAA\xE6\x9C\x88\xE6\x98\x9F\xE7\xA9\xBA\xE6\xB5\xB7\xE6\xA3\xAE\xE7\x81\xAB\xE6\xB0\xB4.VSKall",
    "\xE9\x87\x91\xE9\x8A\x80\xE9\x8A\x85\xE9\x89\x84\xE7\x8E\x89\xE7\x9F\xB3\xE7\x9A\xAE\xE7\xB3\xB8\xE7\xAB\xB9\xE5\x9C\x9F.VSKall",
    "\xE7\xB4\x85\xE9\x9D\x92\xE7\x99\xBD\xE9\xBB\x92\xE9\xBB\x84\xE7\xB7\x91\xE7\xB4\xAB\xE7\x81\xB0\xE8\x8C\xB6\xE6\xA1\x83.VSKall",
    "\xE9\xBE\x8D\xE8\x99\x8E\xE9\xB3\xA5\xE9\xA6\xAC\xE7\x89\x9B\xE7\xBE\x8A\xE7\x8C\xAB\xE7\x8A\xAC\xE9\xAD\x9A\xE8\x9F\xB2.VSKall",
    "\xE5\xA4\xA9\xE5\x9C\xB0\xE4\xBA\xBA\xE5\xBF\x83\xE6\x84\x9B\xE5\xA4\xA2\xE5\x85\x89\xE5\xBD\xB1\xE5\xA3\xB0\xE6\xAD\x8C.VSKall",
    "\xE6\x9D\xB1\xE4\xBA\xAC\xE5\x8C\x97\xE4\xBA\xAC\xE4\xB8\x8A\xE6\xB5\xB7\xE9\xA6\x99\xE6\xB8\xAF\xE5\x8F\xB0\xE5\x8C\x97.VSKall"};

void BM_PageOfAsciiNames(benchmark::State& state) { PageOfNames(state, kAsciiNames); }
void BM_PageOfLatinAndGreekNames(benchmark::State& state) { PageOfNames(state, kLatinNames); }
void BM_PageOfCjkNames(benchmark::State& state) { PageOfNames(state, kCjkNames); }
BENCHMARK(BM_PageOfAsciiNames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageOfLatinAndGreekNames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageOfCjkNames)->Unit(benchmark::kMicrosecond);

// Decoding every generated skin picture once, as a cold start does.
void BM_LoadFullSkinSet(benchmark::State& state) {
  // The folder is listed before the timed loop, so only loading is measured. The order of the
  // entries is unspecified but does not affect the totals.
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(ResourceManager::DefaultResourceDir())) {
    if (entry.path().extension() == ".png") files.push_back(entry.path().string());
  }
  // One buffer of 1,048,576 bytes serves every load, which keeps its allocation out of the timing.
  std::vector<unsigned char> buffer(1 << 20);
  int64_t pixels = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter reports one full set however many iterations are run.
    pixels = 0;
    for (const std::string& file : files) {
      // Each file is loaded straight into a fresh bitmap and not through the image manager, so a
      // picture kept from an earlier pass cannot shorten the work. Freeing the bitmap is part of
      // the time.
      CHfcBmp bmp;
      if (!bmp.LoadPNGFromFile(file.c_str(), buffer.data(), buffer.size())) {
        state.SkipWithError(("cannot load " + file).c_str());
        return;
      }
      // Widened before the multiplication, so that the product is computed in 64 bits.
      pixels += static_cast<int64_t>(bmp.GetWidth()) * bmp.GetHeight();
    }
  }
  state.counters["images"] = static_cast<double>(files.size());
  state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(BM_LoadFullSkinSet)->Unit(benchmark::kMillisecond);

// One full 800 x 600 frame: a layer composed over the view.
void FullFrame(benchmark::State& state, bool withAlpha) {
  CHfcOffscreenContext view(800, 600);
  view.SetBrushColor(0xFF202428);
  view.FillRect(0, 0, 800, 600);
  CHfcOffscreenContext layer(800, 600);
  uint32_t* p = layer.GetBmp()->LockPixels();
  // Fills the layer with varied pixels; the unsigned product wraps at 32 bits by design. The OR
  // keeps the top byte from being zero: pixel 0 becomes 0x40000000, and pixel 1 turns from
  // 0x9E3779B1 into 0xDE3779B1. Without it some pixels could be fully transparent.
  for (int i = 0; i < 800 * 600; ++i) p[i] = static_cast<uint32_t>(i * 2654435761u) | 0x40000000u;
  layer.GetBmp()->UnlockPixels();
  // The view is not cleared between iterations, so each frame is composed over the result of the
  // last. The area stays the same each time.
  for (auto _ : state) {
    if (withAlpha) {
      view.CopyBmpAlpha(0, 0, 800, 600, layer.GetBmp(), 0.5f, 0, 0);
    } else {
      view.CopyBmp(0, 0, 800, 600, layer.GetBmp(), 0, 0);
    }
    benchmark::ClobberMemory();
  }
  // Items are pixels, 480,000 for each frame.
  state.SetItemsProcessed(state.iterations() * 800 * 600);
}

void BM_OverBlend800x600(benchmark::State& state) { FullFrame(state, false); }
void BM_AlphaBlend800x600(benchmark::State& state) { FullFrame(state, true); }
BENCHMARK(BM_OverBlend800x600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AlphaBlend800x600)->Unit(benchmark::kMicrosecond);

}  // namespace
