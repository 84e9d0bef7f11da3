#include "textio/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/unit/FloatNeighbours.h"
#include "tests/unit/NumberTextCheck.h"
#include "tests/unit/NumberTextReference.h"

namespace dialsort {
namespace {

std::string TextOf(float value) {
  return std::string(FormatNumber(value).View());
}

// Compares a run of values with the reference.
void ExpectSameAsReference(const std::vector<float>& values) {
  testing::NumberTextCheck check;
  for (const float value : values) {
    check.Check(value);
  }
  EXPECT_EQ(check.Failures(), 0);
}

// The value, its six neighbours and their negatives.
void AddWithNeighbours(std::vector<float>& values, float value) {
  for (const float near : testing::WithNeighbours(value)) {
    values.push_back(near);
    values.push_back(-near);
  }
}

struct Example {
  float value = 0;
  const char* text = "";
};

TEST(NumberText, ExamplesAndEdgeCases) {
  const Example examples[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {0.5f, " .5"},
      {1.0f, " 1"},
      {1.5f, " 1.5"},
      {-0.25f, "-.25"},
      {0.1f, " .1"},
      {0.01f, " .01"},  // 0.0099999997..., a carry out of the first digit
      {100.0f, " 100"},
      {205.0f, " 205"},
      {-3.0f, "-3"},
      {123.456f, " 123.456"},
      {12345.67f, " 12345.67"},
      {65535.0f, " 65535"},
      {2.0f / 3.0f, " .6666667"},
      {1234567.0f, " 1234567"},
      {1234567.5f, " 1234568"},
      {-1234567.5f, "-1234568"},
      {9999999.0f, " 9999999"},
      {10000000.0f, " 1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {12345665.0f, " 1.234567E+07"},
      {12345675.0f, " 1.234568E+07"},
      {-12345675.0f, "-1.234568E+07"},
      {16777216.0f, " 1.677722E+07"},
      {0.1234567f, " .1234567"},
      {0.01234567f, " 1.234567E-02"},
      {0.0000012f, " .0000012"},
      {0.0000001f, " .0000001"},
      {0.00000015f, " 1.5E-07"},
      {0.00000001f, " 1E-08"},
      {1e38f, " 1E+38"},
      {std::numeric_limits<float>::max(), " 3.402823E+38"},
      {-std::numeric_limits<float>::max(), "-3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      // Not whole, but the carry makes it so.
      {8388607.5f, " 8388608"},
      {99999.99f, " 99999.99"},
      {0.99999994f, " .9999999"},
      // 9.99999997e-7: the carry leaves a plain .000001.
      {1e-6f, " .000001"},
      // Seven places after the point, but the first is a zero: q is -8.
      {0.099999994f, " 9.999999E-02"},
      {5.9604645e-08f, " 5.960464E-08"},
      {1e-38f, " 9.999999E-39"},
      {std::numeric_limits<float>::min(), " 1.175494E-38"},
      {-1.234567e-38f, "-1.234567E-38"},
  };
  for (const Example& example : examples) {
    EXPECT_EQ(TextOf(example.value), example.text)
        << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(example.value);
    EXPECT_EQ(reference::ReferenceNumberText(example.value), example.text)
        << "reference, bits 0x" << std::hex << std::bit_cast<std::uint32_t>(example.value);
  }
}

// Where the decimal exponent or the form changes: every power of ten and of two
// within the singles, with their neighbours, and the ends of the subnormals.
TEST(NumberText, PowersOfTenAndTwoAndTheirNeighboursMatchTheReference) {
  std::vector<float> values;
  for (int power = -45; power <= 38; ++power) {
    // Within three steps of the power even after rounding twice.
    const double power10 = std::strtod(("1e" + std::to_string(power)).c_str(), nullptr);
    AddWithNeighbours(values, static_cast<float>(power10));
  }
  for (int power = -149; power <= 127; ++power) {
    AddWithNeighbours(values, std::ldexp(1.0f, power));
  }
  AddWithNeighbours(values, std::numeric_limits<float>::min());
  AddWithNeighbours(values, std::numeric_limits<float>::max());
  ExpectSameAsReference(values);
}

// Whole numbers from 10^7 to 2^24 have eight digits exactly: those ending in
// 5 are halves of the seventh digit and go up; those ending in 4 stay.
TEST(NumberText, EighthDigitFiveGoesAwayFromZero) {
  std::vector<float> values;
  for (std::uint32_t whole = 10'000'004; whole < 16'777'216; whole += 99'990) {
    values.push_back(static_cast<float>(whole));
    values.push_back(static_cast<float>(whole + 1));
    values.push_back(-static_cast<float>(whole + 1));
  }
  ExpectSameAsReference(values);
  EXPECT_EQ(TextOf(10'000'005.0f), " 1.000001E+07");
  EXPECT_EQ(TextOf(-10'000'004.0f), "-1E+07");
  EXPECT_EQ(TextOf(16'777'215.0f), " 1.677722E+07");
}

TEST(NumberText, RandomFiniteSinglesMatchTheReference) {
  constexpr std::uint32_t kSeed = 20240611;
  std::mt19937 random(kSeed);
  std::vector<float> values;
  while (values.size() < 20000) {
    const std::uint32_t bits = random();
    if ((bits & 0x7F800000) != 0x7F800000) {
      values.push_back(std::bit_cast<float>(bits));
    }
  }
  // Values like the area codes: whole numbers and near-whole numbers.
  for (int i = 0; i < 2000; ++i) {
    const float whole = static_cast<float>(random() % 10'000'000);
    values.push_back(whole);
    values.push_back(std::nextafter(whole, 0.0f));
  }
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  ExpectSameAsReference(values);
}

}  // namespace
}  // namespace dialsort
