/*
 * Sends whole numbers up to 2^24 and four million random finite singles through NumberTextCheck,
 * whose count of failures is judged once, after the loop. Below 10^7 the text is also held against
 * std::to_string, where the first difference ends the test.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>

#include "tests/unit/NumberTextCheck.h"
#include "textio/NumberText.h"

namespace dialsort {
namespace {

using testing::NumberTextCheck;

TEST(NumberTextSweep, WholeNumbersUpToTenMillionAreTheirDigits) {
  NumberTextCheck check;
  for (std::uint32_t whole = 0; whole <= 10'000'000; ++whole) {
    const auto value = static_cast<float>(whole);
    check.Check(value);
    check.Check(-value);
    // 10,000,000 has eight digits and goes through the check alone; 9,999,999 is the last value
    // held against its plain digits.
    if (whole < 10'000'000) {
      const std::string digits = std::to_string(whole);
      ASSERT_EQ(FormatNumber(value).View(), " " + digits);
      // Negative zero is shown without a minus: -0.0 gives " 0", just as 0 does.
      ASSERT_EQ(FormatNumber(-value).View(), (whole == 0 ? " " : "-") + digits);
    }
  }
  EXPECT_EQ(check.Failures(), 0);
}

// From 10^7 to 2^24 every whole number is a single with eight digits, so each
// 8th digit, a 5 included, meets every seventh digit.
TEST(NumberTextSweep, EightDigitWholeNumbers) {
  NumberTextCheck check;
  for (std::uint32_t whole = 10'000'000; whole <= 16'777'216; ++whole) {
    check.Check(static_cast<float>(whole));
  }
  EXPECT_EQ(check.Failures(), 0);
}

TEST(NumberTextSweep, RandomFiniteBitPatterns) {
  constexpr std::uint32_t kSeed = 0x5EED2024;
  constexpr long kCount = 4'000'000;
  std::cout << "random single bit patterns: seed " << kSeed << ", " << kCount << " values\n";
  ::testing::Test::RecordProperty("seed", std::to_string(kSeed));
  std::mt19937 random(kSeed);
  NumberTextCheck check;
  while (check.Checked() < kCount) {
    const std::uint32_t bits = random();
    // An exponent field of all ones is an infinity or a NaN; such a draw is dropped uncounted.
    if ((bits & 0x7F800000) != 0x7F800000) {  // finite only, both signs
      check.Check(std::bit_cast<float>(bits));
    }
  }
  EXPECT_EQ(check.Failures(), 0);
}

}  // namespace
}  // namespace dialsort
