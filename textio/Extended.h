#pragma once

#include <bit>
#include <cstdint>
#include <limits>

#include "platform/Precondition.h"
#include "textio/Unsigned128.h"

namespace dialsort {

// A positive number in the extended format that number fields are computed
// in: a 64-bit significand whose top bit is set (all bits clear for zero) and
// the binary exponent of that top bit, so the value is
// significand * 2^(exponent - 63). The arithmetic is done in software, so the
// results are the same bits on every platform.
struct Extended {
  std::uint64_t significand = 0;
  std::int32_t exponent = 0;

  friend constexpr bool operator==(const Extended&, const Extended&) = default;
};

namespace extended_detail {

struct WideProduct {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

// The full 128-bit product: one 64-bit by 64-bit multiply where the compiler
// has a 128-bit integer, else four 32-bit by 32-bit products.
constexpr WideProduct MultiplyWide(std::uint64_t a, std::uint64_t b) {
#ifdef __SIZEOF_INT128__
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
  const Unsigned128 product = Unsigned128::Product(a, b);
  return {product.High(), product.Low()};
#endif
}

// significand / 2^shift rounded to nearest with ties to even, 1 <= shift <= 64.
constexpr std::uint64_t ShiftRounded(std::uint64_t significand, int shift) {
  DIALSORT_ASSERT(shift >= 1 && shift <= 64);
  std::uint64_t kept = 0;
  std::uint64_t dropped = significand;
  std::uint64_t half = std::uint64_t{1} << 63;
  if (shift < 64) {
    kept = significand >> shift;
    dropped = significand & ((std::uint64_t{1} << shift) - 1);
    half = std::uint64_t{1} << (shift - 1);
  }
  // Up when the dropped part is above half, or exactly half with an odd kept
  // part: one comparison against half less the odd bit.
  return kept + (dropped > half - (kept & 1) ? 1 : 0);
}

}  // namespace extended_detail

// The exact value of an integer.
constexpr Extended ExtendedFromInteger(std::uint64_t value) {
  if (value == 0) {
    return {};
  }
  const int leadingZeros = std::countl_zero(value);
  return {value << leadingZeros, 63 - leadingZeros};
}

// The product rounded to a 64-bit significand, to nearest with ties to even.
constexpr Extended Multiply(Extended a, Extended b) {
  if (a.significand == 0 || b.significand == 0) {
    return {};
  }
  extended_detail::WideProduct product =
      extended_detail::MultiplyWide(a.significand, b.significand);
  std::int32_t exponent = a.exponent + b.exponent + 1;
  // Both significands are at least 2^63, so the product is at least 2^126:
  // at most one shift brings its top bit to bit 127. Shift and rounding are
  // computed, not branched on: either way goes about half the time.
  const std::uint64_t shift = 1 - (product.high >> 63);
  product.high = product.high << shift | ((product.low >> 63) & shift);
  product.low <<= shift;
  exponent -= static_cast<std::int32_t>(shift);
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  // Up when the low half is above half, or exactly half with an odd high
  // half: one comparison against half less the odd bit.
  const std::uint64_t up = product.low > kHalf - (product.high & 1) ? 1 : 0;
  std::uint64_t significand = product.high + up;
  if (significand == 0) {
    // The carry went out of the top: the next power of two.
    significand = kHalf;
    ++exponent;
  }
  return {significand, exponent};
}

// Whether the value is at or above the largest double-precision number,
// (2^53 - 1) * 2^971.
constexpr bool AtLeastLargestDouble(Extended value) {
  constexpr std::uint64_t kLargestDoubleSignificand = 0xFFFFFFFFFFFFF800u;
  return value.exponent > 1023 ||
         (value.exponent == 1023 && value.significand >= kLargestDoubleSignificand);
}

// The value rounded to double precision, to nearest with ties to even, with
// subnormal results and 0 below them. The value must be below the largest
// double-precision number.
constexpr double RoundToDouble(Extended value) {
  DIALSORT_ASSERT(!AtLeastLargestDouble(value));
  static_assert(std::numeric_limits<double>::is_iec559, "double must be IEEE double precision");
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
    bits = (biasedLess1 << 52) + extended_detail::ShiftRounded(value.significand, kDroppedBits);
  } else {
    // Subnormal: the exponent field is 0 and the bits kept are those at or
    // above 2^-1074; a carry into bit 52 makes the smallest normal number.
    const int shift = kDroppedBits + (kMinNormalExponent - value.exponent);
    if (shift > 64) {
      return 0.0;
    }
    bits = extended_detail::ShiftRounded(value.significand, shift);
  }
  return std::bit_cast<double>(bits);
}

}  // namespace dialsort
