#pragma once
// The median and the largest of a benchmark's samples, for the counters of
// benchmarks whose one iteration gathers many (a median per run, and the
// worst case beside it).
#include <algorithm>
#include <vector>

namespace vesk::bench {

struct Spread {
  double median = 0;
  double max = 0;
};

// The median of the two middle samples for an even count; zeros when none.
inline Spread SpreadOf(std::vector<double> samples) {
  if (samples.empty()) return {};
  std::sort(samples.begin(), samples.end());
  const size_t n = samples.size();
  return {(samples[(n - 1) / 2] + samples[n / 2]) / 2, samples.back()};
}

}  // namespace vesk::bench
