#pragma once

#include <bit>
#include <cstdint>

namespace dialsort {

// An unsigned 128-bit whole number in two 64-bit words, for the targets whose
// compiler has no 128-bit integer type (32-bit x86 and ARM). It behaves as
// that type does: arithmetic modulo 2^128, shifts by 0 to 127, no division by
// zero. Products are formed from 32-bit by 32-bit ones, so every target
// computes the same bits.
class Unsigned128 {
 public:
  constexpr Unsigned128() = default;
  // Implicit, as an integer converts to the wider type.
  constexpr Unsigned128(std::uint64_t low) : low_(low) {}
  constexpr Unsigned128(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

  // The full product of two 64-bit numbers, in four 32-bit by 32-bit products.
  static constexpr Unsigned128 Product(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kLowHalf = 0xFFFFFFFFu;
    const std::uint64_t lowLow = (a & kLowHalf) * (b & kLowHalf);
    const std::uint64_t lowHigh = (a & kLowHalf) * (b >> 32);
    const std::uint64_t highLow = (a >> 32) * (b & kLowHalf);
    const std::uint64_t highHigh = (a >> 32) * (b >> 32);
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & kLowHalf) + (highLow & kLowHalf);
    return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & kLowHalf)};
  }

  constexpr std::uint64_t High() const { return high_; }
  constexpr std::uint64_t Low() const { return low_; }
  // The lowest bits, as a cast of the built-in type keeps them.
  explicit constexpr operator std::uint64_t() const { return low_; }
  explicit constexpr operator std::uint32_t() const { return static_cast<std::uint32_t>(low_); }

  // The number of bits up to the highest set one (0 for zero).
  constexpr int BitWidth() const {
    return high_ != 0 ? 64 + static_cast<int>(std::bit_width(high_))
                      : static_cast<int>(std::bit_width(low_));
  }

  friend constexpr bool operator==(const Unsigned128&, const Unsigned128&) = default;
  // The high words first, then the low ones. (Written out: clang-tidy 14
  // takes the 0 of a defaulted three-way comparison for a null pointer.)
  friend constexpr bool operator<(Unsigned128 a, Unsigned128 b) {
    return a.high_ != b.high_ ? a.high_ < b.high_ : a.low_ < b.low_;
  }
  friend constexpr bool operator>(Unsigned128 a, Unsigned128 b) { return b < a; }
  friend constexpr bool operator<=(Unsigned128 a, Unsigned128 b) { return !(b < a); }
  friend constexpr bool operator>=(Unsigned128 a, Unsigned128 b) { return !(a < b); }

  friend constexpr Unsigned128 operator+(Unsigned128 a, Unsigned128 b) {
    const std::uint64_t low = a.low_ + b.low_;
    return {a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low};
  }
  friend constexpr Unsigned128 operator-(Unsigned128 a, Unsigned128 b) {
    return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_};
  }
  friend constexpr Unsigned128 operator*(Unsigned128 a, Unsigned128 b) {
    const Unsigned128 lowProduct = Product(a.low_, b.low_);
    return {lowProduct.high_ + a.high_ * b.low_ + a.low_ * b.high_, lowProduct.low_};
  }
  friend constexpr Unsigned128 operator&(Unsigned128 a, Unsigned128 b) {
    return {a.high_ & b.high_, a.low_ & b.low_};
  }
  friend constexpr Unsigned128 operator|(Unsigned128 a, Unsigned128 b) {
    return {a.high_ | b.high_, a.low_ | b.low_};
  }
  friend constexpr Unsigned128 operator<<(Unsigned128 a, int shift) {
    if (shift == 0) {
      return a;
    }
    if (shift >= 64) {
      return {a.low_ << (shift - 64), 0};
    }
    return {(a.high_ << shift) | (a.low_ >> (64 - shift)), a.low_ << shift};
  }
  friend constexpr Unsigned128 operator>>(Unsigned128 a, int shift) {
    if (shift == 0) {
      return a;
    }
    if (shift >= 64) {
      return {0, a.high_ >> (shift - 64)};
    }
    return {a.high_ >> shift, (a.low_ >> shift) | (a.high_ << (64 - shift))};
  }

  constexpr Unsigned128& operator*=(Unsigned128 b) { return *this = *this * b; }
  constexpr Unsigned128& operator<<=(int shift) { return *this = *this << shift; }

 private:
  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

struct Unsigned128Division {
  Unsigned128 quotient;
  Unsigned128 remainder;
};

// Quotient and remainder for a divisor that is not zero: one 64-bit division
// where both fit in a word, else long division, one quotient bit for each bit
// by which the dividend is longer than the divisor.
constexpr Unsigned128Division Divide(Unsigned128 dividend, Unsigned128 divisor) {
  if (dividend.High() == 0 && divisor.High() == 0) {
    return {dividend.Low() / divisor.Low(), dividend.Low() % divisor.Low()};
  }
  if (divisor > dividend) {
    return {0, dividend};
  }
  const int shift = dividend.BitWidth() - divisor.BitWidth();
  Unsigned128 step = divisor << shift;
  Unsigned128Division result{0, dividend};
  for (int bit = shift; bit >= 0; --bit) {
    result.quotient <<= 1;
    if (result.remainder >= step) {
      result.remainder = result.remainder - step;
      result.quotient = result.quotient | 1;
    }
    step = step >> 1;
  }
  return result;
}

constexpr Unsigned128 operator/(Unsigned128 a, Unsigned128 b) {
  return Divide(a, b).quotient;
}
constexpr Unsigned128 operator%(Unsigned128 a, Unsigned128 b) {
  return Divide(a, b).remainder;
}

}  // namespace dialsort
