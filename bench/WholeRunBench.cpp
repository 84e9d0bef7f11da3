// The whole run in-process on a 1000-record AC.DAT: start-up, loading, both
// sorts and listings and the shutdown, with the in-memory file system,
// standard output redirected and no terminal. The reference makes the same
// file-system and standard-output calls with the same bytes through the same
// fakes and does nothing else, so the ratio is the cost of the program's own
// work over its bare I/O.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchInputs.h"
#include "app/DialsortProgram.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeStandardStreams.h"
#include "frame/RunFrame.h"
#include "platform/Os.h"

namespace dialsort::bench {
namespace {

using platform::FakeFileSystem;
using platform::FakeStandardStreams;

constexpr std::size_t kBlock = 512;

struct FakeProcess {
  FakeFileSystem files;
  FakeStandardStreams streams;

  FakeProcess() {
    static const std::string dataFile = ThousandRecordDataFile();
    files.AddFile("/work/AC.DAT", dataFile);
    streams.inputIsTerminal = false;
    streams.outputIsTerminal = false;
  }
};

int RunProgram(FakeProcess& process) {
  platform::Os os{process.files, process.streams, nullptr};
  return StartUp(os, kDialsortProgram);
}

// What one run leaves behind: the two listings and each standard-output write.
struct RunOutput {
  int status = -1;
  std::string byName;
  std::string byCode;
  std::vector<std::string> outputWrites;
};

const RunOutput& OutputOfOneRun() {
  static const RunOutput output = [] {
    FakeProcess process;
    RunOutput made;
    made.status = RunProgram(process);
    made.byName = process.files.Contents("/work/ACDATA.A");
    made.byCode = process.files.Contents("/work/ACDATA.N");
    made.outputWrites = process.streams.writes;
    return made;
  }();
  return output;
}

void BM_WholeRun(benchmark::State& state) {
  const RunOutput& expected = OutputOfOneRun();
  // 999 rows to list, three to a line.
  constexpr long kListingLines = 333;
  if (expected.status != 0 || std::ranges::count(expected.byName, '\n') != kListingLines ||
      std::ranges::count(expected.byCode, '\n') != kListingLines) {
    state.SkipWithError("the run did not end normally with two listings of 333 lines");
    return;
  }
  std::uint64_t runAllocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto process = std::make_unique<FakeProcess>();
    state.ResumeTiming();
    const std::uint64_t before = AllocationsSoFar();
    benchmark::DoNotOptimize(RunProgram(*process));
    runAllocations += AllocationsSoFar() - before;
    state.PauseTiming();
    process.reset();
    state.ResumeTiming();
  }
  state.counters["allocs/call"] =
      static_cast<double>(runAllocations) / static_cast<double>(state.iterations());
  state.counters["stdout writes"] = static_cast<double>(expected.outputWrites.size());
}

// The fake file system takes every call of these benchmarks; a failure
// would mean the figures measure something else.
template <typename Result>
void MustSucceed(const Result& result) {
  if (!result.Ok()) {
    std::abort();
  }
}

void WriteInBlocks(FakeFileSystem& files, const std::string& path, const std::string& bytes) {
  auto handle = files.Create(path).value;
  const std::span<const std::uint8_t> all(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          bytes.size());
  for (std::size_t offset = 0; offset < all.size(); offset += kBlock) {
    MustSucceed(files.Write(handle, all.subspan(offset, std::min(kBlock, all.size() - offset))));
  }
  MustSucceed(files.Close(handle));
}

// The bare I/O of a run: AC.DAT read in 512-byte blocks to its end, each
// listing written in 512-byte blocks, and standard output written line by
// line, with the bytes of a real run.
void BM_WholeRunReferenceIo(benchmark::State& state) {
  const RunOutput& expected = OutputOfOneRun();
  std::uint64_t runAllocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto process = std::make_unique<FakeProcess>();
    state.ResumeTiming();
    const std::uint64_t before = AllocationsSoFar();
    FakeFileSystem& files = process->files;
    auto input = files.OpenReadOnly("/work/AC.DAT").value;
    std::uint8_t block[kBlock];
    while (files.Read(input, block).value != 0) {
    }
    MustSucceed(files.Close(input));
    std::size_t line = 0;
    const auto writeLines = [&](std::size_t count) {
      for (; count > 0 && line < expected.outputWrites.size(); --count, ++line) {
        const std::string& text = expected.outputWrites[line];
        process->streams.WriteOutput(
            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
      }
    };
    const std::size_t half = expected.outputWrites.size() / 2;
    writeLines(half);
    WriteInBlocks(files, "/work/ACDATA.A", expected.byName);
    writeLines(expected.outputWrites.size() - half);
    WriteInBlocks(files, "/work/ACDATA.N", expected.byCode);
    runAllocations += AllocationsSoFar() - before;
    state.PauseTiming();
    process.reset();
    state.ResumeTiming();
  }
  state.counters["allocs/call"] =
      static_cast<double>(runAllocations) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_WholeRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeRunReferenceIo)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dialsort::bench
