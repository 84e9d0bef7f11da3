#pragma once

#include <cstdio>
#include <cstdlib>

namespace dialsort::fuzz {

// A broken property of the code under test: says which one and aborts, so
// that the fuzzer keeps the input as a finding.
[[noreturn]] inline void Finding(const char* property) {
  std::fprintf(stderr, "finding: %s\n", property);
  std::abort();
}

inline void Require(bool holds, const char* property) {
  if (!holds) {
    Finding(property);
  }
}

}  // namespace dialsort::fuzz
