#pragma once

#include <cmath>
#include <limits>
#include <vector>

namespace dialsort::testing {

// The value and its `count` nearest singles on each side: towards zero below
// it, towards infinity above it, the finite ones only.
inline std::vector<float> WithNeighbours(float value, int count = 3) {
  std::vector<float> values{value};
  float below = value;
  float above = value;
  for (int step = 0; step < count; ++step) {
    below = std::nextafter(below, 0.0f);
    above = std::nextafter(above, std::numeric_limits<float>::infinity());
    values.push_back(below);
    if (std::isfinite(above)) {
      values.push_back(above);
    }
  }
  return values;
}

}  // namespace dialsort::testing
