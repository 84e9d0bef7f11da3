// Number to text: FormatNumber against the standard library's shortest
// std::to_chars and snprintf("%.7G"), per value, on area codes and on random
// finite singles.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <vector>

#include "AllocationCounter.h"
#include "BenchInputs.h"
#include "textio/NumberText.h"

namespace dialsort::bench {
namespace {

// Built once and kept, so each benchmark that asks for a set converts the very same values, and
// later calls only pick a reference.
const std::vector<float>& Inputs(int set) {
  static const std::vector<float> areaCodes = AreaCodes();
  static const std::vector<float> randomSingles = RandomFiniteSingles();
  return set == 0 ? areaCodes : randomSingles;
}

void Label(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "area codes" : "random");
}

// Runs `convert` over every input value once per iteration.
template <typename Convert>
void OverInputs(benchmark::State& state, Convert convert) {
  const std::vector<float>& values = Inputs(static_cast<int>(state.range(0)));
  // Started after the inputs exist, so that their vectors do not count as allocations of the
  // conversion.
  const AllocationWatch allocations;
  for (auto _ : state) {
    for (const float value : values) {
      convert(value);
    }
  }
  allocations.Report(state, static_cast<double>(values.size()));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
  Label(state);
}

void BM_FormatNumber(benchmark::State& state) {
  OverInputs(state, [](float value) {
    // The result is handed to DoNotOptimize whole; without that the compiler could drop a
    // conversion whose text nobody reads.
    NumberChars chars = FormatNumber(value);
    benchmark::DoNotOptimize(chars);
  });
}

void BM_ToChars(benchmark::State& state) {
  OverInputs(state, [](float value) {
    // The shortest form of a single needs at most a sign, nine digits, a point and a
    // four-character exponent, 15 in all, so 32 bytes suffice.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    benchmark::DoNotOptimize(buffer);
    // to_chars writes no terminating null; this pointer is the only mark of the text's end, so it
    // is kept as a result too.
    benchmark::DoNotOptimize(result.ptr);
  });
}

void BM_SnprintfG7(benchmark::State& state) {
  OverInputs(state, [](float value) {
    char buffer[32];
    // Seven significant digits, with an exponent when the number is too large for them: 12345678
    // gives 1.234568E+07.
    const int length = std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    benchmark::DoNotOptimize(buffer);
    benchmark::DoNotOptimize(length);
  });
}

BENCHMARK(BM_FormatNumber)->Arg(0)->Arg(1);
BENCHMARK(BM_ToChars)->Arg(0)->Arg(1);
BENCHMARK(BM_SnprintfG7)->Arg(0)->Arg(1);

}  // namespace
}  // namespace dialsort::bench
