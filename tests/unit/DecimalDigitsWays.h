#pragma once

// Holds the two ways of taking seven digits against each other: two 64-bit
// words, as 32-bit targets compute them, and the compiler's 128-bit type.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <span>

#include "textio/DecimalDigits.h"

namespace dialsort {

// Fails, naming the first few values, where the two ways give other digits;
// skipped where the compiler has no 128-bit type to compare with.
inline void ExpectWaysAgree(std::span<const float> magnitudes) {
#ifndef __SIZEOF_INT128__
  (void)magnitudes;
  GTEST_SKIP() << "the compiler has no 128-bit integer type to compare with";
#else
  int differences = 0;
  for (const float magnitude : magnitudes) {
    const DecimalDigits words = decimal_digits_detail::SevenDigitsInTwoWords(magnitude);
    const DecimalDigits builtIn = decimal_digits_detail::SevenDigitsInBuiltInWords(magnitude);
    if ((words.digits != builtIn.digits || words.exponent != builtIn.exponent ||
         words.count != builtIn.count) &&
        ++differences <= 10) {
      ADD_FAILURE() << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(magnitude) << std::dec
                    << ": two words give " << words.digits << "e" << words.exponent
                    << ", the built-in type " << builtIn.digits << "e" << builtIn.exponent;
    }
  }
  EXPECT_EQ(differences, 0);
#endif
}

}  // namespace dialsort
