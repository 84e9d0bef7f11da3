#include "textio/DigitWord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace dialsort::digit_word {
namespace {

std::uint64_t WordOf(const std::string& eightBytes) {
  return LoadEight(eightBytes.data());
}

TEST(DigitWord, LeadingDigitsStopsAtEveryKindOfNonDigit) {
  // Every byte value at every place behind digits, with digits and extreme
  // bytes after it to tempt a borrow or carry across bytes.
  for (int place = 0; place < 8; ++place) {
    for (int byte = 0; byte < 256; ++byte) {
      for (const char after : {'0', '9', '\0', '\xFF'}) {
        std::string bytes(8, after);
        for (int i = 0; i < place; ++i) {
          bytes[static_cast<std::size_t>(i)] = static_cast<char>('0' + (i * 7 + byte) % 10);
        }
        bytes[static_cast<std::size_t>(place)] = static_cast<char>(byte);
        int expected = 0;
        while (expected < 8 && bytes[static_cast<std::size_t>(expected)] >= '0' &&
               bytes[static_cast<std::size_t>(expected)] <= '9') {
          ++expected;
        }
        ASSERT_EQ(LeadingDigits(WordOf(bytes)), expected) << "place " << place << " byte " << byte;
      }
    }
  }
}

TEST(DigitWord, ValueOfLeadingDigitsReadsEachCount) {
  const std::string bytes = "90817263";
  for (int count = 1; count <= 8; ++count) {
    EXPECT_EQ(ValueOfLeadingDigits(WordOf(bytes), count),
              std::stoul(bytes.substr(0, static_cast<std::size_t>(count))))
        << count;
  }
  // Bytes behind the digits do not leak in.
  EXPECT_EQ(ValueOfLeadingDigits(WordOf(std::string("1234E+\xFF\0", 8)), 4), 1234u);
  EXPECT_EQ(ValueOfLeadingDigits(WordOf("99999999"), 8), 99999999u);
  EXPECT_EQ(ValueOfLeadingDigits(WordOf("00000001"), 8), 1u);
}

}  // namespace
}  // namespace dialsort::digit_word
