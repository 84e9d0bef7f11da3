// The gap exchange sort on a full table (999 rows to sort), by name and by
// code, against the same pass schedule over plain arrays of string views and
// floats: the floor for this schedule, without text values or a record table.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "AllocationCounter.h"
#include "BenchInputs.h"
#include "app/GapExchangeSort.h"
#include "app/GapSchedule.h"
#include "app/RecordTable.h"
#include "textio/StringSpace.h"

namespace dialsort::bench {
namespace {

constexpr int kRecords = 1000;

// The rows of the generated data file, split without the field reader.
struct PlainRows {
  std::array<std::string_view, RecordTable::kRows> names{};
  std::array<float, RecordTable::kRows> codes{};
  float entryCount = kRecords - 1;  // the last record takes no part
};

const PlainRows& GeneratedRows() {
  static const std::string file = ThousandRecordDataFile();
  static const PlainRows rows = [] {
    PlainRows made;
    std::string_view rest = file;
    for (int row = 1; row <= kRecords; ++row) {
      const auto comma = rest.find(',');
      const auto lineEnd = rest.find("\r\n");
      made.names[static_cast<std::size_t>(row)] = rest.substr(0, comma);
      made.codes[static_cast<std::size_t>(row)] =
          std::stof(std::string(rest.substr(comma + 1, lineEnd - comma - 1)));
      rest.remove_prefix(lineEnd + 2);
    }
    return made;
  }();
  return rows;
}

void Fill(RecordTable& table, StringSpace& space, const PlainRows& rows) {
  for (int row = 1; row <= kRecords; ++row) {
    const auto index = static_cast<std::size_t>(row);
    table.stateName[index] = Text(space, rows.names[index]);
    table.areaCode[index] = rows.codes[index];
  }
  table.entryCount = rows.entryCount;
}

void BM_GapExchangeSort(benchmark::State& state) {
  const SortKey key = state.range(0) == 0 ? SortKey::StateName : SortKey::AreaCode;
  StringSpace space;
  RecordTable table;
  CallTracker calls;
  std::uint64_t sortAllocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Fill(table, space, GeneratedRows());
    state.ResumeTiming();
    const std::uint64_t before = AllocationsSoFar();
    GapExchangeSort(table, key, calls);
    sortAllocations += AllocationsSoFar() - before;
    benchmark::ClobberMemory();
  }
  state.counters["allocs/call"] =
      static_cast<double>(sortAllocations) / static_cast<double>(state.iterations());
  state.SetLabel(key == SortKey::StateName ? "by name" : "by code");
}

// The same passes over plain arrays: compare and exchange, nothing else.
void BM_PlainArraySort(benchmark::State& state) {
  const bool byName = state.range(0) == 0;
  PlainRows rows;
  for (auto _ : state) {
    state.PauseTiming();
    rows = GeneratedRows();
    state.ResumeTiming();
    GapSchedule schedule(rows.entryCount);
    while (schedule.MorePasses()) {
      const GapPass pass = schedule.NextPass();
      for (std::int64_t i = 0; i <= pass.passLimit; ++i) {
        const auto lower = static_cast<std::size_t>(1 + i);
        const auto upper = static_cast<std::size_t>(pass.gapValue + i);
        const bool greater =
            byName ? rows.names[lower] > rows.names[upper] : rows.codes[lower] > rows.codes[upper];
        if (greater) {
          std::swap(rows.names[lower], rows.names[upper]);
          std::swap(rows.codes[lower], rows.codes[upper]);
        }
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetLabel(byName ? "by name" : "by code");
}

BENCHMARK(BM_GapExchangeSort)->Arg(0)->Arg(1);
BENCHMARK(BM_PlainArraySort)->Arg(0)->Arg(1);

}  // namespace
}  // namespace dialsort::bench
