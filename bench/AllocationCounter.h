#pragma once

#include <cstdint>

#include <benchmark/benchmark.h>

namespace dialsort::bench {

// The number of heap allocations made through operator new since the
// program started (this program replaces the global operator new).
std::uint64_t AllocationsSoFar();

// Counts the allocations made between its construction and Report(), and
// reports them per benchmarked call as the counter "allocs/call".
class AllocationWatch {
 public:
  AllocationWatch() : start_(AllocationsSoFar()) {}

  void Report(benchmark::State& state, double callsPerIteration = 1) const {
    const auto made = static_cast<double>(AllocationsSoFar() - start_);
    const double calls = static_cast<double>(state.iterations()) * callsPerIteration;
    state.counters["allocs/call"] = calls > 0 ? made / calls : 0;
  }

 private:
  std::uint64_t start_ = 0;
};

}  // namespace dialsort::bench
