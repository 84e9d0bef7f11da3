#include "textio/Extended.h"

#include <bit>
#include <limits>

namespace dialsort {
namespace {

static_assert(std::numeric_limits<double>::is_iec559, "double must be IEEE double precision");

// significand / 2^shift rounded to nearest with ties to even, 1 <= shift <= 64.
std::uint64_t ShiftRounded(std::uint64_t significand, int shift) {
  std::uint64_t kept = 0;
  std::uint64_t dropped = significand;
  std::uint64_t half = std::uint64_t{1} << 63;
  if (shift < 64) {
    kept = significand >> shift;
    dropped = significand & ((std::uint64_t{1} << shift) - 1);
    half = std::uint64_t{1} << (shift - 1);
  }
  if (dropped > half || (dropped == half && (kept & 1) != 0)) {
    ++kept;
  }
  return kept;
}

}  // namespace

double RoundToDouble(Extended value) {
  constexpr int kMinNormalExponent = -1022;
  constexpr int kDroppedBits = 64 - 53;
  if (value.significand == 0) {
    return 0.0;
  }
  std::uint64_t bits = 0;
  if (value.exponent >= kMinNormalExponent) {
    // The rounded significand keeps its top bit at bit 52, which adds one to
    // the biased exponent field; a carry out of the rounding moves it on by
    // one more, as it should.
    const auto biasedLess1 = static_cast<std::uint64_t>(value.exponent - kMinNormalExponent);
    bits = (biasedLess1 << 52) + ShiftRounded(value.significand, kDroppedBits);
  } else {
    // Subnormal: the exponent field is 0 and the bits kept are those at or
    // above 2^-1074; a carry into bit 52 makes the smallest normal number.
    const int shift = kDroppedBits + (kMinNormalExponent - value.exponent);
    if (shift > 64) {
      return 0.0;
    }
    bits = ShiftRounded(value.significand, shift);
  }
  return std::bit_cast<double>(bits);
}

}  // namespace dialsort
