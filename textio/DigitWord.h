#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/Precondition.h"

namespace dialsort::digit_word {

// Eight text bytes in one 64-bit word, the first byte lowest, so that a run
// of digits is measured and converted without a branch per byte.

constexpr std::uint64_t kEachByte = 0x0101010101010101u;
constexpr std::uint64_t kTopBits = 0x80 * kEachByte;

// The eight bytes at bytes[0..8).
inline std::uint64_t LoadEight(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) {
      swapped = swapped << 8 | ((word >> (8 * i)) & 0xFF);
    }
    word = swapped;
  }
  return word;
}

// How many of the front bytes, 0 to 8, are the digits '0'..'9'. A byte below
// '0' borrows, and one of 0xB0 or more keeps its top bit, in word - 0x30
// each; one from ':' to 0xAF reaches its top bit in word + 0x46 each. The
// borrows and carries reach only bytes behind the first non-digit.
constexpr int LeadingDigits(std::uint64_t word) {
  const std::uint64_t lessZero = word - '0' * kEachByte;
  const std::uint64_t plusAboveNine = word + 0x46 * kEachByte;
  return std::countr_zero((lessZero | plusAboveNine) & kTopBits) / 8;
}

// The value of the first count digits of the word, 1 <= count <= 8, those
// bytes being digits. Moving them to the top puts zeros in front of them;
// three multiplies then pair the digits into 2-, 4- and 8-digit numbers.
constexpr std::uint32_t ValueOfLeadingDigits(std::uint64_t word, int count) {
  DIALSORT_ASSERT(count >= 1 && count <= 8);
  std::uint64_t digits = (word - '0' * kEachByte) << (8 * (8 - count));
  digits = digits * 10 + (digits >> 8);
  constexpr std::uint64_t kPairs = 0x000000FF000000FFu;
  constexpr std::uint64_t kHundredAndMillion = 100 + (std::uint64_t{1000000} << 32);
  constexpr std::uint64_t kOneAndTenThousand = 1 + (std::uint64_t{10000} << 32);
  digits =
      ((digits & kPairs) * kHundredAndMillion + ((digits >> 16) & kPairs) * kOneAndTenThousand) >>
      32;
  return static_cast<std::uint32_t>(digits);
}

}  // namespace dialsort::digit_word
