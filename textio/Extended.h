#pragma once

#include <cstdint>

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

// The full 128-bit product, from four 32-bit by 32-bit products.
constexpr WideProduct MultiplyWide(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kLowHalf = 0xFFFFFFFFu;
  const std::uint64_t lowLow = (a & kLowHalf) * (b & kLowHalf);
  const std::uint64_t lowHigh = (a & kLowHalf) * (b >> 32);
  const std::uint64_t highLow = (a >> 32) * (b & kLowHalf);
  const std::uint64_t highHigh = (a >> 32) * (b >> 32);
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & kLowHalf) + (highLow & kLowHalf);
  return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
          (middle << 32) | (lowLow & kLowHalf)};
}

}  // namespace extended_detail

// The exact value of an integer.
constexpr Extended ExtendedFromInteger(std::uint64_t value) {
  if (value == 0) {
    return {};
  }
  int exponent = 63;
  while ((value >> 63) == 0) {
    value <<= 1;
    --exponent;
  }
  return {value, exponent};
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
  // at most one shift brings its top bit to bit 127.
  if ((product.high >> 63) == 0) {
    product.high = product.high << 1 | product.low >> 63;
    product.low <<= 1;
    --exponent;
  }
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  std::uint64_t significand = product.high;
  if (product.low > kHalf || (product.low == kHalf && (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {
      significand = kHalf;
      ++exponent;
    }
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
double RoundToDouble(Extended value);

}  // namespace dialsort
