#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Ascii.h"

namespace dialsort {

// 10^n for n = 0 to 18, each exact in 64 bits: the weights of the digits of
// a significand, computed by repeated multiplication.
inline constexpr std::array<std::uint64_t, 19> kTenToThe = [] {
  std::array<std::uint64_t, 19> powers{};
  std::uint64_t power = 1;
  for (std::size_t n = 0; n < powers.size(); ++n, power *= 10) {
    powers[n] = power;
  }
  return powers;
}();

// What the scan of a number's decimal form read: [sign] digits with at most
// one point [E or D [sign] digits], blanks ignored throughout, and the byte
// after it. A scan only reads; the value is made from it elsewhere.
struct DecimalScan {
  // At most 18 significant digits form the significand.
  static constexpr int kSignificandDigits = 18;
  // The exponent's magnitude saturates here, so that no count of digits wraps it.
  static constexpr std::int32_t kExponentLimit = 32767;

  bool negative = false;
  // Whether the mantissa held a digit at all (zeros included).
  bool hasDigits = false;
  // Digits without a point and without an exponent part.
  bool whole = true;
  // The first 18 significant digits, not yet padded.
  std::uint64_t significand = 0;
  int significandDigits = 0;
  // Significant digits before the point, less the zeros between the point and
  // the first significant digit after it; 0 when there is no significant digit.
  std::int32_t pointPosition = 0;
  std::int32_t exponent = 0;
  // The byte right after the number, past blanks; platform::kNoByte at the end.
  int typeMark = platform::kNoByte;

  friend bool operator==(const DecimalScan&, const DecimalScan&) = default;
};

// The full scan: reads the decimal form at the front of the bytes, whatever
// blanks and points it holds.
DecimalScan ScanDecimal(std::string_view bytes);

// The fast scan, which gives the same result or declines, is ScanPlainDecimal
// in PlainDecimalScan.h.

}  // namespace dialsort
