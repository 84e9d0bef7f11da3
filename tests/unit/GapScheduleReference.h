#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace dialsort::testing {

// The sort's pass schedule for a count of 2 or more, derived on its own from
// the sort's definition: the scale, a double, starts at count / 2 (whole
// numbers, truncated) and is divided by the ratio while it is above 2; each
// pass multiplies it by the ratio and divides the count by it rounded to
// nearest even, truncating; the passes go on while the last gap is above 1.
// Every step's result is stored as a double. With `extendedSteps` each
// division and product is first carried out with a 64-bit significand (where
// long double has one), as the program's defined arithmetic does.
struct ReferenceSchedule {
  int initialDivisions = 0;
  double initialScale = 0;
  std::vector<std::int64_t> divisors;
  std::vector<std::int64_t> gaps;
  std::int64_t comparisons = 0;  // of all passes together
};

inline constexpr double kReferenceRatio = 1.2599211;

// A double rounded to the nearest whole number, an exact half to the even
// one, whatever the rounding mode: std::round takes halves away from zero, and
// halving first puts a tie's even neighbour where std::round lands.
inline double NearestEven(double value) {
  const bool tie = std::fabs(value - std::trunc(value)) == 0.5;
  return tie ? 2.0 * std::round(value / 2.0) : std::round(value);
}

inline ReferenceSchedule DeriveSchedule(int count, double ratio = kReferenceRatio,
                                        bool extendedSteps = false) {
  const auto divide = [&](double scale) {
    return extendedSteps ? static_cast<double>(static_cast<long double>(scale) / ratio)
                         : scale / ratio;
  };
  const auto multiply = [&](double scale) {
    return extendedSteps ? static_cast<double>(static_cast<long double>(scale) * ratio)
                         : scale * ratio;
  };
  ReferenceSchedule schedule;
  const int half = count / 2;  // a whole number, truncated
  volatile double scale = half;
  while (scale > 2.0) {
    scale = divide(scale);
    ++schedule.initialDivisions;
  }
  schedule.initialScale = scale;
  for (std::int64_t gap = 2; gap > 1;) {
    scale = multiply(scale);
    const auto divisor = static_cast<std::int64_t>(NearestEven(scale));
    gap = count / divisor;
    schedule.divisors.push_back(divisor);
    schedule.gaps.push_back(gap);
    schedule.comparisons += count - gap + 1;
  }
  return schedule;
}

}  // namespace dialsort::testing
