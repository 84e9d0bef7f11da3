#pragma once

#include <cstdint>

namespace dialsort {

// A double turned into a 32-bit integer the way the sort converts its scale:
// rounding to nearest, ties to even, whatever the current rounding mode.
// A value outside the 32-bit range, or not a number, raises 6 "Overflow".
std::int32_t RoundToInt32(double value);

// One pass of the sort: the scale as a whole number, the gap derived from it,
// and the last pass index, so the pass compares rows 1 + i and gapValue + i
// for i = 0 to passLimit.
struct GapPass {
  std::int32_t divisor = 0;
  std::int64_t gapValue = 0;
  std::int64_t passLimit = 0;
};

// The pass schedule of a row count. The scale starts at half the count and is
// divided by the ratio until it is at most 2; each pass then grows it by the
// ratio once and divides the count by it, rounded to a whole number, to get
// the pass's gap. The passes go on while the gap of the pass just made is
// greater than 1, so the last pass always has gap 1 (or the schedule stops on
// a division by zero first). The schedule depends on the count only.
class GapSchedule {
 public:
  // The double nearest 1.2599211, a little above the cube root of two; the
  // gaps for many counts change if it is replaced by that root.
  static constexpr double kGapRatio = 1.2599211;

  // The count is taken as a 32-bit whole number (6 "Overflow" when it has
  // none); the initial divisions of the scale are made here.
  explicit GapSchedule(float sortCount);

  std::int32_t Count() const { return count_; }

  bool MorePasses() const { return gapValue_ > 1; }
  // Grows the scale and derives the next pass; a scale that rounds to 0
  // raises 11 "Division by zero".
  GapPass NextPass();

 private:
  std::int32_t count_ = 0;
  double scale_ = 0;
  // Set to 2 before the first pass so that the first pass is always made.
  std::int64_t gapValue_ = 2;
};

}  // namespace dialsort
