#pragma once

#include <cstdint>

#include "textio/DecimalScan.h"
#include "textio/RadixScan.h"

namespace dialsort {

// The values of scanned numbers. Only arithmetic here: what the bytes said is
// in the scan.

// The decimal number's value rounded to double: its significand M, padded to
// 18 digits, times 10^t in the extended format, t limited to -346..314, then
// rounded to double and given the sign (0 when the scan has no significant
// digit). Raises 6 "Overflow" when the magnitude is not below the largest
// double.
double DecimalValue(const DecimalScan& scan);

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
