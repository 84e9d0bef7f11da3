#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "errors/RuntimeError.h"
#include "textio/DecimalScan.h"
#include "textio/Extended.h"
#include "textio/PowersOfTen.h"
#include "textio/RadixScan.h"

namespace dialsort {

// The values of scanned numbers. Only arithmetic here: what the bytes said is
// in the scan. Inline, so that the usual number is scanned and valued in one
// piece of code.

namespace number_value {

constexpr int kSignificandDigits = DecimalScan::kSignificandDigits;
// A whole number of at most 15 digits is below 2^53 and so a double itself.
constexpr int kExactWholeDigits = 15;
// The range of the power of ten: beyond it every significand gives 0 or
// overflows alike.
constexpr std::int32_t kLowestPower = -346;
constexpr std::int32_t kHighestPower = 314;

// The stored powers of each octal position with exactly 1 in front, so that
// a digit 0 multiplies by 1 (which changes no bit: the product is exact)
// rather than taking a branch of its own.
using FactorTable = std::array<std::array<Extended, 8>, 3>;

// The factor table of the stored powers: row j holds 1, then powers[j][0..6].
constexpr FactorTable WithOneInFront(const PowerTable& powers) {
  FactorTable factors{};
  for (std::size_t position = 0; position < factors.size(); ++position) {
    factors[position][0] = Extended{std::uint64_t{1} << 63, 0};
    for (std::size_t digit = 1; digit < factors[position].size(); ++digit) {
      factors[position][digit] = powers[position][digit - 1];
    }
  }
  return factors;
}

inline constexpr FactorTable kFactors = WithOneInFront(kPowersOfTen);
inline constexpr FactorTable kReciprocalFactors = WithOneInFront(kReciprocalPowersOfTen);

// M * 10^t in the extended format, t split into its octal digits, lowest
// first, each multiplied in as a stored power and each product rounded. |t|
// is at most 346, so three octal digits hold it, and the third is 0 below 64.
inline Extended ScaleByPowerOfTen(std::uint64_t significand, std::int32_t power) {
  const FactorTable& factors = power < 0 ? kReciprocalFactors : kFactors;
  const auto magnitude = static_cast<std::uint32_t>(power < 0 ? -power : power);
  Extended value = ExtendedFromInteger(significand);
  value = Multiply(value, factors[0][magnitude & 7]);
  value = Multiply(value, factors[1][(magnitude >> 3) & 7]);
  if ((magnitude >> 6) != 0) {
    value = Multiply(value, factors[2][magnitude >> 6]);
  }
  return value;
}

// The double of the given magnitude (positive, or +0) and sign; -0 for a
// negative 0.
inline double WithSign(double magnitude, bool negative) {
  // Setting the sign bit negates a positive double (0 to -0).
  const auto sign = static_cast<std::uint64_t>(negative) << 63;
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) | sign);
}

}  // namespace number_value

// The decimal number's value rounded to double: its significand M, padded to
// 18 digits, times 10^t in the extended format, t limited to -346..314, then
// rounded to double and given the sign (0 when the scan has no significant
// digit). Raises 6 "Overflow" when the magnitude is not below the largest
// double.
inline double DecimalValue(const DecimalScan& scan) {
  if (scan.significandDigits == 0) {
    return 0.0;  // no digits, or zeros only: +0 whatever the sign
  }
  if (scan.whole && scan.pointPosition == scan.significandDigits &&
      scan.significandDigits <= number_value::kExactWholeDigits) {
    // Plain whole numbers such as area codes. Below 10^15 such a number is
    // below 2^53 and so is a double itself. The scaled product below would
    // come within a relative 2^-62 of it (two stored powers, two roundings),
    // far inside half the spacing of doubles there (at least 2^-55), and so
    // round to exactly this value: the product can be skipped.
    const double exact = static_cast<double>(scan.significand);
    return scan.negative ? -exact : exact;
  }
  const std::uint64_t significand =
      scan.significand * kTenToThe[number_value::kSignificandDigits - scan.significandDigits];
  const std::int32_t power =
      std::clamp(scan.pointPosition - number_value::kSignificandDigits + scan.exponent,
                 number_value::kLowestPower, number_value::kHighestPower);
  const Extended magnitude = number_value::ScaleByPowerOfTen(significand, power);
  if (AtLeastLargestDouble(magnitude)) {
    Raise(ErrorNumber::Overflow);
  }
  return number_value::WithSign(RoundToDouble(magnitude), scan.negative);
}

// The radix number's value v: its digits, negated after a minus.
constexpr std::int64_t RadixValue(const RadixScan& scan) {
  return scan.negative ? -static_cast<std::int64_t>(scan.digits) : scan.digits;
}

// The integer a radix number yields: v modulo 2^32 as a signed 32-bit
// integer, or, unless an ampersand follows, its lower 16 bits as a signed
// 16-bit integer when the upper 16 are zero.
constexpr std::int32_t RadixInteger(const RadixScan& scan) {
  const auto bits = static_cast<std::uint32_t>(RadixValue(scan));
  if (scan.typeMark != '&' && (bits >> 16) == 0) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
  }
  return static_cast<std::int32_t>(bits);
}

}  // namespace dialsort
