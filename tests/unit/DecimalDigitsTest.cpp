#include "textio/DecimalDigits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "tests/unit/DecimalDigitsWays.h"
#include "tests/unit/FloatNeighbours.h"

namespace dialsort {
namespace {

// Where the decimal exponent, the division or the product changes: every
// power of two and of ten of the singles with three neighbours on each side,
// the subnormals' ends and the largest single.
std::vector<float> EdgeValues() {
  std::vector<float> values;
  const auto addWithNeighbours = [&values](float value) {
    for (const float near : testing::WithNeighbours(value)) {
      if (near > 0.0f) {  // the digits are those of a positive single
        values.push_back(near);
      }
    }
  };
  for (int power = -149; power <= 127; ++power) {
    addWithNeighbours(std::ldexp(1.0f, power));
  }
  float power10 = 1.0f;
  for (int power = 0; power <= 38; ++power, power10 *= 10.0f) {
    addWithNeighbours(power10);
  }
  for (const char* text : {"1e-1", "1e-5", "1e-10", "1e-20", "1e-30", "1e-38", "1e-40", "1e-45"}) {
    addWithNeighbours(std::strtof(text, nullptr));
  }
  values.push_back(std::numeric_limits<float>::max());
  addWithNeighbours(std::numeric_limits<float>::denorm_min());
  return values;
}

TEST(DecimalDigits, TwoWordsGiveTheBuiltInDigitsAtTheEdges) {
  ExpectWaysAgree(EdgeValues());
}

TEST(DecimalDigits, TwoWordsGiveTheBuiltInDigitsForRandomSingles) {
  constexpr std::uint32_t kSeed = 0xD1D1D1;
  std::mt19937 random(kSeed);
  std::vector<float> values;
  while (values.size() < 500'000) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random() & 0x7FFFFFFF));
    if (std::isfinite(value) && value != 0.0f) {
      values.push_back(value);
    }
  }
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  ExpectWaysAgree(values);
}

}  // namespace
}  // namespace dialsort
