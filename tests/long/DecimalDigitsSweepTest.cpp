#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/unit/DecimalDigitsWays.h"

namespace dialsort {
namespace {

// The values of the number-text sweeps: every whole number up to 2^24, and
// the same four million random finite bit patterns (their magnitudes).
TEST(DecimalDigitsSweep, TwoWordsGiveTheBuiltInDigitsOverTheNumberTextSweeps) {
  std::vector<float> values;
  values.reserve(1 << 22);
  for (std::uint32_t whole = 1; whole <= 16'777'216; ++whole) {
    values.push_back(static_cast<float>(whole));
    if (values.size() == values.capacity()) {
      ExpectWaysAgree(values);
      values.clear();
    }
  }
  std::mt19937 random(0x5EED2024);
  long patterns = 0;
  while (patterns < 4'000'000) {
    const std::uint32_t bits = random();
    if ((bits & 0x7F800000) != 0x7F800000) {
      ++patterns;
      if ((bits & 0x7FFFFFFF) != 0) {
        values.push_back(std::bit_cast<float>(bits & 0x7FFFFFFF));
      }
    }
  }
  ExpectWaysAgree(values);
}

}  // namespace
}  // namespace dialsort
