#include "textio/Extended.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "textio/PowersOfTen.h"

namespace dialsort {
namespace {

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

TEST(Extended, MultiplyRoundsToNearestWithTiesToEven) {
  struct Case {
    Extended a;
    Extended b;
    Extended product;
  };
  const Case cases[] = {
      // Exact: 1.5 * 2^2 * 2^-1.
      {{0xC000000000000000, 2}, {kTop, -1}, {0xC000000000000000, 1}},
      // 2^126 + 2^64 + 1: the bits below the kept 64 are under half.
      {{kTop + 1, 0}, {kTop + 1, 0}, {kTop + 2, 0}},
      // Exactly half: the odd neighbour goes up, the even one stays.
      {{0xC000000000000000, 0}, {kTop + 1, 0}, {0xC000000000000002, 0}},
      {{0xC000000000000000, 0}, {kTop + 3, 0}, {0xC000000000000004, 0}},
      // Rounding up carries into the next power of two.
      {{0xFFFFFFFFFFFFFFFE, 3}, {0x8000000000000001, 4}, {kTop, 8}},
      // The top bit lands in bit 127 with no shift.
      {{0xFFFFFFFFFFFFFFFF, 0}, {0xFFFFFFFFFFFFFFFF, 0}, {0xFFFFFFFFFFFFFFFE, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Multiply(c.a, c.b), c.product)
        << std::hex << c.a.significand << " * " << c.b.significand;
  }
  EXPECT_EQ(Multiply(Extended{}, Extended{kTop, 5}), Extended{});
}

TEST(Extended, RoundToDoubleHonoursTiesAndSubnormals) {
  struct Case {
    Extended value;
    double rounded;
  };
  const Case cases[] = {
      {{kTop, 0}, 1.0},
      {{kTop + 0x400, 0}, 1.0},                  // half an ulp above 1: even stays
      {{kTop + 0x401, 0}, 0x1.0000000000001p0},  // just above half
      {{kTop + 0xC00, 0}, 0x1.0000000000002p0},  // half above an odd one: up
      {{0xFFFFFFFFFFFFFC00, 0}, 2.0},            // the carry reaches the next binade
      {{0xFFFFFFFFFFFFF7FF, 1023}, 0x1.fffffffffffffp1023},
      {{kTop, -1022}, 0x1p-1022},                  // smallest normal
      {{0xFFFFFFFFFFFFFFFF, -1023}, 0x1p-1022},    // subnormal rounding up to normal
      {{0xC000000000000000, -1023}, 0x1.8p-1023},  // subnormal, exact
      {{kTop, -1074}, 0x1p-1074},                  // smallest subnormal
      {{0xC000000000000000, -1075}, 0x1p-1074},    // three quarters of it
      {{kTop, -1075}, 0.0},                        // exactly half of it: even is 0
      {{kTop + 1, -1075}, 0x1p-1074},
      {{0xFFFFFFFFFFFFFFFF, -1076}, 0.0},
      {{kTop, -5000}, 0.0},
      {{}, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundToDouble(c.value), c.rounded)
        << std::hex << c.value.significand << std::dec << " e" << c.value.exponent;
  }
}

TEST(Extended, LargestDoubleBoundary) {
  EXPECT_TRUE(AtLeastLargestDouble({0xFFFFFFFFFFFFF800, 1023}));
  EXPECT_TRUE(AtLeastLargestDouble({kTop, 1024}));
  EXPECT_FALSE(AtLeastLargestDouble({0xFFFFFFFFFFFFF7FF, 1023}));
  EXPECT_FALSE(AtLeastLargestDouble({0xFFFFFFFFFFFFFFFF, 1022}));
}

TEST(Extended, StoredPowersOfTenAreConsistent) {
  // The powers up to 10^27 are exact integers in 64 bits (5^27 < 2^64).
  std::uint64_t power = 1;
  for (int d = 1; d <= 7; ++d) {
    power *= 10;
    EXPECT_EQ(kPowersOfTen[0][d - 1], ExtendedFromInteger(power)) << "1e" << d;
  }
  EXPECT_EQ(kPowersOfTen[1][0], ExtendedFromInteger(100000000u));
  EXPECT_EQ(kPowersOfTen[1][1], ExtendedFromInteger(10000000000000000u));
  // Each power times its reciprocal is 1 to within one unit in the last place.
  for (int j = 0; j < 3; ++j) {
    for (int d = 1; d <= 7; ++d) {
      const Extended one = Multiply(kPowersOfTen[j][d - 1], kReciprocalPowersOfTen[j][d - 1]);
      const bool nearOne = one == Extended{kTop, 0} || one == Extended{kTop + 1, 0} ||
                           one == Extended{0xFFFFFFFFFFFFFFFF, -1};
      EXPECT_TRUE(nearOne) << "j " << j << " d " << d << ": " << std::hex << one.significand;
    }
  }
}

}  // namespace
}  // namespace dialsort
