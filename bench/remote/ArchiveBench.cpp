#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "model/ChunkRemoteSynth.h"
#include "remote/CTavoArchiver.h"
#include "tests/support/SyntheticImage.h"

namespace {

const std::vector<unsigned char>& Image() {
  static const std::vector<unsigned char> image = vesk::test::MakeSyntheticImage(1);
  return image;
}

// Compresses `bytes` once per iteration; the block's size in the counters.
void Compress(benchmark::State& state, const std::vector<unsigned char>& bytes) {
  unsigned size = 0;
  for (auto _ : state) {
    std::unique_ptr<unsigned char[]> block(
        CTavoArchiver::compressData(bytes.data(), static_cast<unsigned>(bytes.size()), size));
    benchmark::DoNotOptimize(block.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.counters["block_bytes"] = size;
  state.counters["ratio_pct"] = 100.0 * size / static_cast<double>(bytes.size());
}

// Compressing a whole data image, as a host-project save does.
void BM_CompressImage(benchmark::State& state) { Compress(state, Image()); }
BENCHMARK(BM_CompressImage)->Unit(benchmark::kMillisecond);

// Compressing one program bank, as a host's save after an edit of that
// bank does (each changed bank is coded on its own thread). Arg 0: a bank
// of programs that vary around a common template; arg 1: a bank of noise,
// which codes to no gain and is stored.
void BM_CompressProgramBank(benchmark::State& state) {
  using L = Oskend::RemoteSynthLayout;
  const auto from = Image().begin() + L::kProgBanks;
  std::vector<unsigned char> bank(from, from + L::kProgBankSize);
  if (state.range(0) == 1) {
    uint32_t noise = 88675123u;
    for (unsigned char& b : bank) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      b = static_cast<unsigned char>(noise);
    }
  }
  Compress(state, bank);
}
BENCHMARK(BM_CompressProgramBank)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ExtractImage(benchmark::State& state) {
  const auto& image = Image();
  unsigned size = 0;
  std::unique_ptr<unsigned char[]> block(
      CTavoArchiver::compressData(image.data(), static_cast<unsigned>(image.size()), size));
  std::vector<unsigned char> out(image.size());
  for (auto _ : state) {
    const int n = CTavoArchiver::extractData(block.get(), size, out.data(), static_cast<unsigned>(out.size()));
    if (n != static_cast<int>(image.size())) state.SkipWithError("extract failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
  state.counters["block_bytes"] = size;
}
BENCHMARK(BM_ExtractImage)->Unit(benchmark::kMillisecond);

}  // namespace
