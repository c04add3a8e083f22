#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "os/window/FallbackFaces.h"
#include "os/window/TextRenderer.h"

namespace {

std::string PlainFace() { return std::string(os::TextRenderer::FontDirectory()) + "/DejaVuSansCondensed.ttf"; }

// The system's font configuration asked for a letter not asked for before
// (its sorting of the faces done once, before the loop): what the first
// drawing of each new letter costs. The counter "first_ms" is that first
// question of the process: the configuration read and the faces sorted.
void BM_FallbackFaceOfANewLetter(benchmark::State& state) {
  const std::string base = PlainFace();
  static const double firstMs = [&] {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(os::FallbackFace(base, 0x3400));
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }();
  state.counters["first_ms"] = firstMs;
  uint32_t code = 0x4E00;
  for (auto _ : state) {
    benchmark::DoNotOptimize(os::FallbackFace(base, code));
    if (++code > 0x9FFF) code = 0x4E00;
  }
}
BENCHMARK(BM_FallbackFaceOfANewLetter)->Iterations(4000);

// The same letter again: the answer kept.
void BM_FallbackFaceOfAKnownLetter(benchmark::State& state) {
  const std::string base = PlainFace();
  benchmark::DoNotOptimize(os::FallbackFace(base, 0x97F3));
  for (auto _ : state) benchmark::DoNotOptimize(os::FallbackFace(base, 0x97F3));
}
BENCHMARK(BM_FallbackFaceOfAKnownLetter);

}  // namespace
