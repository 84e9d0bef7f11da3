#pragma once

#include <cstdint>

namespace dialsort {

// The magnitude of a single value as the listings round it: at most seven
// significant digits, read as a whole number, times a power of ten.
struct DecimalDigits {
  std::uint32_t digits = 1;  // 1 to 9999999, never ending in a zero
  int exponent = 0;          // the power of ten of the last digit
  int count = 1;             // how many digits, 1 to 7
};

// The digits of a positive finite single. The value is first written with its
// 16 most significant decimal digits, rounded to nearest; the eighth of those
// alone then decides whether the seventh goes up (5 to 9) or stays (0 to 4),
// and the trailing zeros are dropped. The 16 digits are not formed one by one:
// the seventh digit goes up exactly when the part of the value beyond it is at
// least 0.4999999995 of its unit, which the conversion decides with exact
// integer arithmetic.
// Its 128-bit steps use the compiler's 128-bit integer type where there is
// one, and two 64-bit words elsewhere.
DecimalDigits SevenDigits(float magnitude);

// The two ways, each on its own, so that a test can hold one against the other.
namespace decimal_digits_detail {
DecimalDigits SevenDigitsInTwoWords(float magnitude);
#ifdef __SIZEOF_INT128__
DecimalDigits SevenDigitsInBuiltInWords(float magnitude);
#endif
}  // namespace decimal_digits_detail

}  // namespace dialsort
