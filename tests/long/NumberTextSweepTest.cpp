#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>

#include "tests/unit/NumberTextReference.h"
#include "textio/NumberText.h"

namespace dialsort {
namespace {

// Counts the values whose text differs from the reference or is out of shape,
// reporting the first few.
class SweepCheck {
 public:
  void Check(float value) {
    const NumberChars chars = FormatNumber(value);
    const std::string_view text = chars.View();
    const std::string expected = reference::ReferenceNumberText(value);
    const std::string shape = reference::ShapeProblem(text);
    if ((text != expected || !shape.empty()) && ++failures_ <= 10) {
      ADD_FAILURE() << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(value) << ": got \""
                    << text << "\", expected \"" << expected << "\" " << shape;
    }
    ++checked_;
  }

  int Failures() const { return failures_; }
  long Checked() const { return checked_; }

 private:
  int failures_ = 0;
  long checked_ = 0;
};

TEST(NumberTextSweep, WholeNumbersUpToTenMillionAreTheirDigits) {
  SweepCheck check;
  for (std::uint32_t whole = 0; whole <= 10'000'000; ++whole) {
    const auto value = static_cast<float>(whole);
    check.Check(value);
    check.Check(-value);
    if (whole < 10'000'000) {
      const std::string digits = std::to_string(whole);
      ASSERT_EQ(FormatNumber(value).View(), " " + digits);
      ASSERT_EQ(FormatNumber(-value).View(), (whole == 0 ? " " : "-") + digits);
    }
  }
  EXPECT_EQ(check.Failures(), 0);
}

// From 10^7 to 2^24 every whole number is a single with eight digits, so each
// 8th digit, a 5 included, meets every seventh digit.
TEST(NumberTextSweep, EightDigitWholeNumbers) {
  SweepCheck check;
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
  SweepCheck check;
  while (check.Checked() < kCount) {
    const std::uint32_t bits = random();
    if ((bits & 0x7F800000) != 0x7F800000) {  // finite only, both signs
      check.Check(std::bit_cast<float>(bits));
    }
  }
  EXPECT_EQ(check.Failures(), 0);
}

}  // namespace
}  // namespace dialsort
