#include "app/GapSchedule.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "errors/RuntimeError.h"
#include "tests/unit/GapScheduleReference.h"
#include "tests/unit/RaisedError.h"

namespace dialsort {
namespace {

using testing::DeriveSchedule;
using testing::RaisedBy;
using testing::ReferenceSchedule;

struct Passes {
  std::vector<std::int64_t> divisors;
  std::vector<std::int64_t> gaps;
  std::int64_t comparisons = 0;
};

Passes AllPasses(float count) {
  Passes passes;
  GapSchedule schedule(count);
  while (schedule.MorePasses()) {
    const GapPass pass = schedule.NextPass();
    passes.divisors.push_back(pass.divisor);
    passes.gaps.push_back(pass.gapValue);
    passes.comparisons += pass.passLimit + 1;
  }
  return passes;
}

TEST(GapSchedule, RatioIsTheDoubleNearestItsDecimal) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(GapSchedule::kGapRatio), 0x3FF428A30700A541u);
}

TEST(GapSchedule, ScaleRoundsToNearestEvenInEveryRoundingMode) {
  struct Case {
    double value;
    std::int32_t expected;
  };
  constexpr Case kCases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {0.4999999999, 0},
      {5.4999993, 5},
      {2.5199999, 3},
      {1.9999997614, 2},
      {-2.52, -3},
      {2147483647.4, 2147483647},
      {-2147483648.5, -2147483648},
  };
  for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    for (const Case& c : kCases) {
      EXPECT_EQ(RoundToInt32(c.value), c.expected) << c.value << " in mode " << mode;
    }
  }
  std::fesetround(FE_TONEAREST);
}

TEST(GapSchedule, ScaleWithoutA32BitValueRaisesOverflow) {
  for (const double value :
       {2147483647.5, -2147483649.0, 1e300, std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(RaisedBy([&] { RoundToInt32(value); }), ErrorNumber::Overflow) << value;
  }
  EXPECT_EQ(RaisedBy([] { GapSchedule schedule(3e9f); }), ErrorNumber::Overflow);
}

// The worked sequences: per count the divisions of the initial scale, the scale
// they leave (to ten decimals), and per pass the divisor and the gap. The
// schedule derived from the definition must give them, and so must the sort's.
TEST(GapSchedule, WorkedSequences) {
  struct Worked {
    int count;
    int divisions;
    double scale;
    std::vector<std::int64_t> divisors;
    std::vector<std::int64_t> gaps;
    std::int64_t comparisons;
  };
  const std::vector<Worked> kWorked = {
      {2, 0, 1.0, {1, 2}, {2, 1}, 3},
      {3, 0, 1.0, {1, 2}, {3, 1}, 4},
      {4, 0, 2.0, {3}, {1}, 4},
      {5, 0, 2.0, {3}, {1}, 5},
      {6, 2, 1.8898814245, {2, 3, 4}, {3, 2, 1}, 15},
      {8, 3, 1.9999997614, {3, 3, 4, 5}, {2, 2, 2, 1}, 29},
      {10, 4, 1.9842509993, {2, 3, 4, 5, 6}, {5, 3, 2, 2, 1}, 42},
      {22, 8, 1.7323908924, {2, 3, 3, 4, 5, 7, 9, 11, 14}, {11, 7, 7, 5, 4, 3, 2, 2, 1}, 165},
      {50,
       11,
       1.9686257793,
       {2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 25, 31},
       {25, 16, 12, 10, 8, 6, 5, 4, 3, 2, 2, 1},
       518},
      {100,
       14,
       1.9686255444,
       {2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 25, 31, 40, 50, 63},
       {50, 33, 25, 20, 16, 12, 10, 8, 6, 5, 4, 3, 2, 2, 1},
       1318},
      {999,
       24,
       1.9492168896,
       {2,  3,  4,  5,  6,   8,   10,  12,  16,  20,  25,  31, 39,
        50, 62, 79, 99, 125, 157, 198, 249, 314, 396, 499, 629},
       {499, 333, 249, 199, 166, 124, 99, 83, 62, 49, 39, 32, 25,
        19,  16,  12,  10,  7,   6,   5,  4,  3,  2,  2,  1},
       22954},
  };
  for (const Worked& w : kWorked) {
    SCOPED_TRACE(w.count);
    const ReferenceSchedule reference = DeriveSchedule(w.count);
    EXPECT_EQ(reference.initialDivisions, w.divisions);
    EXPECT_NEAR(reference.initialScale, w.scale, 5e-11);
    EXPECT_EQ(reference.divisors, w.divisors);
    EXPECT_EQ(reference.gaps, w.gaps);
    EXPECT_EQ(reference.comparisons, w.comparisons);
    const Passes passes = AllPasses(static_cast<float>(w.count));
    EXPECT_EQ(passes.divisors, w.divisors);
    EXPECT_EQ(passes.gaps, w.gaps);
    EXPECT_EQ(passes.comparisons, w.comparisons);
  }
}

// Every count of the table, against the schedule derived from the definition,
// in which every step starts from a double. The x87 of 32-bit x86 would
// otherwise carry the scale from one step to the next with its wider
// significand; this tells in the 32-bit x86 run of the cross-architecture
// check, as elsewhere doubles are held as doubles anyway.
TEST(GapSchedule, EveryTableCountMakesThePassesOfTheDefinition) {
  for (int count = 2; count <= 1000; ++count) {
    const ReferenceSchedule reference = DeriveSchedule(count);
    const Passes passes = AllPasses(static_cast<float>(count));
    ASSERT_EQ(passes.divisors, reference.divisors) << count;
    ASSERT_EQ(passes.gaps, reference.gaps) << count;
    ASSERT_EQ(passes.comparisons, reference.comparisons) << count;
  }
}

TEST(GapSchedule, EveryTableCountEndsWithOneGapOnePassAndFewDistanceOnePasses) {
  for (int count = 2; count <= 1000; ++count) {
    SCOPED_TRACE(count);
    const Passes passes = AllPasses(static_cast<float>(count));
    ASSERT_FALSE(passes.gaps.empty());
    EXPECT_EQ(passes.gaps.back(), 1);
    int distanceOnePasses = 0;
    for (std::size_t i = 0; i < passes.gaps.size(); ++i) {
      // Every pass but the last keeps going, so only the last has gap 1 or less;
      // gap 0 would put the lower row of the last pair past the count.
      EXPECT_EQ(passes.gaps[i] > 1, i + 1 < passes.gaps.size());
      EXPECT_GE(passes.gaps[i], 1);
      distanceOnePasses += passes.gaps[i] == 2 ? 1 : 0;
    }
    int expected = 2;
    if (count == 2 || count == 6 || count == 7 || count == 9) {
      expected = 1;
    } else if (count == 8) {
      expected = 3;
    } else if (count >= 3 && count <= 5) {
      expected = 0;
    }
    EXPECT_EQ(distanceOnePasses, expected);
  }
}

// The sort's gaps against the definition's in the program's defined
// arithmetic, with the ratio as the parameter: the first count whose gaps
// differ, or 0.
int FirstCountWithOtherGaps(double ratio) {
  for (int count = 2; count <= 1000; ++count) {
    if (DeriveSchedule(count, ratio, true).gaps != AllPasses(static_cast<float>(count)).gaps) {
      return count;
    }
  }
  return 0;
}

TEST(GapSchedule, TheCubeRootOfTwoWouldChangeTheGapsFirstAtTwentyTwo) {
  if (std::numeric_limits<long double>::digits != 64) {
    GTEST_SKIP() << "needs a long double with a 64-bit significand";
  }
  // Plain double arithmetic, as the schedule uses it, gives the same gaps as
  // the 64-bit significand for every count of the table.
  EXPECT_EQ(FirstCountWithOtherGaps(GapSchedule::kGapRatio), 0);
  // The double nearest the cube root of two, as a literal: library cube roots
  // are not all correctly rounded.
  constexpr double kCubeRootOfTwo = 1.25992104989487316476721;
  EXPECT_EQ(FirstCountWithOtherGaps(kCubeRootOfTwo), 22);
}

}  // namespace
}  // namespace dialsort
