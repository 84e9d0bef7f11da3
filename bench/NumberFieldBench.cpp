// Number fields: ParseNumberField against std::from_chars(float) and strtof,
// per field, on area-code fields and on general numbers.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchInputs.h"
#include "textio/NumberGrammar.h"

namespace dialsort::bench {
namespace {

// The first call builds both sets, whichever one is asked for. OverFields makes that call before
// its watch and loop start, so neither the time nor the allocations of the building are counted.
const std::vector<std::string>& Fields(int set) {
  static const std::vector<std::string> areaCodes = AreaCodeFields();
  static const std::vector<std::string> general = GeneralNumberFields();
  return set == 0 ? areaCodes : general;
}

template <typename Parse>
void OverFields(benchmark::State& state, Parse parse) {
  const std::vector<std::string>& fields = Fields(static_cast<int>(state.range(0)));
  const AllocationWatch allocations;
  for (auto _ : state) {
    for (const std::string& field : fields) {
      float value = parse(field);
      benchmark::DoNotOptimize(value);
    }
  }
  // One iteration parses the whole set, so the count is divided by iterations times fields: 10
  // iterations over the 800 area codes are 8000 calls.
  allocations.Report(state, static_cast<double>(fields.size()));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fields.size()));
  state.SetLabel(state.range(0) == 0 ? "area codes" : "general");
}

void BM_ParseNumberField(benchmark::State& state) {
  OverFields(state, [](const std::string& field) { return ParseNumberField(field); });
}

void BM_FromChars(benchmark::State& state) {
  OverFields(state, [](const std::string& field) {
    float value = 0;
    // On a failed parse from_chars leaves the value alone, so the 0 above keeps the result
    // defined.
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
  });
}

void BM_Strtof(benchmark::State& state) {
  // strtof stops at a terminating null, which c_str() supplies without a copy.
  OverFields(state, [](const std::string& field) { return std::strtof(field.c_str(), nullptr); });
}

BENCHMARK(BM_ParseNumberField)->Arg(0)->Arg(1);
BENCHMARK(BM_FromChars)->Arg(0)->Arg(1);
BENCHMARK(BM_Strtof)->Arg(0)->Arg(1);

}  // namespace
}  // namespace dialsort::bench
