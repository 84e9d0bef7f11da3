#include "textio/DecimalDigits.h"

#include <array>
#include <bit>
#include <cstdint>

#include "textio/Unsigned128.h"

namespace dialsort {
namespace {

constexpr int kShownDigits = 7;

// The doubles nearest to 10^-44 .. 10^39, as the compiler reads the literals.
// A single is at least 10^i exactly when it is at least the entry for i: where
// an entry falls short of its power, it is not itself a single.
constexpr int kFirstDecade = -44;
constexpr std::array<double, 84> kDecadeStarts = {
    1e-44, 1e-43, 1e-42, 1e-41, 1e-40, 1e-39, 1e-38, 1e-37, 1e-36, 1e-35, 1e-34, 1e-33,
    1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21,
    1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,
    1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,
    1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,  1e14,  1e15,
    1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,  1e26,  1e27,
    1e28,  1e29,  1e30,  1e31,  1e32,  1e33,  1e34,  1e35,  1e36,  1e37,  1e38,  1e39,
};

// The round-up point 0.4999999995 of a unit of the seventh digit: half a unit,
// less the half unit of the sixteenth digit by which the first rounding can
// lift a part just below it. As a decimal fraction it is kRoundUpPoint / 10^10.
constexpr std::uint64_t kRoundUpPoint = 4'999'999'995;
constexpr std::uint64_t kTenToTheTen = 10'000'000'000;

// The same point as a binary fraction, (10^9 - 1) * 2^63 / 10^9: its first 64
// bits below the point, and what is left of them in units of 10^-9 of the
// 64th bit.
constexpr Unsigned128 kRoundUpPointBinary = Unsigned128{999'999'999} << 63;
constexpr std::uint64_t kRoundUpPointBits =
    static_cast<std::uint64_t>(kRoundUpPointBinary / 1'000'000'000);
constexpr std::uint64_t kRoundUpPointRest =
    static_cast<std::uint64_t>(kRoundUpPointBinary % 1'000'000'000);

// A positive finite single as significand * 2^binaryExponent.
struct BinaryValue {
  std::uint32_t significand = 0;  // below 2^24
  int binaryExponent = 0;
  int leadingBit = 0;  // the power of two of the highest set bit
};

BinaryValue Decompose(float magnitude) {
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  const std::uint32_t exponentField = bits >> 23;
  BinaryValue value;
  value.significand = bits & 0x7FFFFF;
  value.binaryExponent = -149;  // subnormal values
  if (exponentField != 0) {
    value.significand |= 1u << 23;
    value.binaryExponent = static_cast<int>(exponentField) - 150;
  }
  value.leadingBit = static_cast<int>(std::bit_width(value.significand)) - 1 + value.binaryExponent;
  return value;
}

// The power of ten of the first digit. From 2^b <= magnitude < 2^(b+1) it is
// floor(b * log10 2) or one more; 78913 / 2^18 is log10 2 closely enough for
// every b of a single (the shift rounds toward minus infinity).
int DecimalExponent(float magnitude, int leadingBit) {
  const int lower = (leadingBit * 78913) >> 18;
  const bool reachesNext =
      static_cast<double>(magnitude) >= kDecadeStarts[lower + 1 - kFirstDecade];
  return reachesNext ? lower + 1 : lower;
}

// The first seven digits as a whole number, and whether the rest of the value
// makes the seventh go up.
struct SevenDigitCut {
  std::uint32_t leading = 0;
  bool roundsUp = false;
};

// A whole number of up to 192 bits, lowest word first.
struct WideProduct {
  std::array<std::uint64_t, 3> words{};
};

// The 64 bits of a product from bit `from` up (-64 < from < 192); positions
// below bit 0 read as zeros.
std::uint64_t BitsFrom(const WideProduct& product, int from) {
  if (from < 0) {
    return product.words[0] << -from;
  }
  const int word = from / 64;
  const int bit = from % 64;
  std::uint64_t bits = product.words[word] >> bit;
  if (bit != 0 && word + 1 < 3) {
    bits |= product.words[word + 1] << (64 - bit);
  }
  return bits;
}

int DigitCount(std::uint32_t digits) {
  int count = 1;
  while (digits >= 10) {
    digits /= 10;
    ++count;
  }
  return count;
}

// The steps that need 128-bit whole numbers, for an unsigned 128-bit type
// Wide: the compiler's own where it has one, Unsigned128 elsewhere. Both give
// the same bits.
template <class Wide>
class WideSteps {
 public:
  // magnitude / 10^scale for scale >= 0, that is for magnitudes from 10^6 up.
  // Such a value is either a whole number below 2^128 (divided by 10^scale)
  // or has at most four bits below the point (the divisor takes them as well).
  static SevenDigitCut DivideDown(const BinaryValue& value, int scale) {
    Wide numerator = value.significand;
    Wide divisor = kTenToThe[scale];
    if (value.binaryExponent >= 0) {
      numerator <<= value.binaryExponent;
    } else {
      divisor <<= -value.binaryExponent;
    }
    Wide quotient = 0;
    Wide remainder = 0;
    if ((numerator >> 64) == 0) {  // then the divisor fits in 64 bits as well
      const auto narrowNumerator = static_cast<std::uint64_t>(numerator);
      const auto narrowDivisor = static_cast<std::uint64_t>(divisor);
      quotient = narrowNumerator / narrowDivisor;
      remainder = narrowNumerator % narrowDivisor;
    } else {
      quotient = numerator / divisor;
      remainder = numerator - quotient * divisor;
    }
    SevenDigitCut cut;
    cut.leading = static_cast<std::uint32_t>(quotient);
    // remainder / divisor >= kRoundUpPoint / 10^10; a divisor of 10^10 or
    // more is a plain power of ten and takes the 10^10 out to stay within 128
    // bits.
    if (scale >= 10) {
      cut.roundsUp = remainder >= Wide{kRoundUpPoint} * kTenToThe[scale - 10];
    } else {
      cut.roundsUp = remainder * kTenToTheTen >= Wide{kRoundUpPoint} * divisor;
    }
    return cut;
  }

  // magnitude * 10^tens for tens >= 1, that is for magnitudes below 10^6:
  // significand * 5^tens * 2^(binaryExponent + tens), a product of up to 143
  // bits with a binary point inside it. The point is always inside: for a
  // normal single a whole product would be at least 2^23 * 5, beyond the 10^7
  // that the scaled value stays below, and a subnormal one has 149 bits below
  // its point against at most 51 tens.
  static SevenDigitCut ScaleUp(const BinaryValue& value, int tens) {
    const int pointBits = -value.binaryExponent - tens;
    const WideProduct product = Multiply(value.significand, kFiveToThe[tens]);
    return SevenDigitCut{static_cast<std::uint32_t>(BitsFrom(product, pointBits)),
                         FractionRoundsUp(product, pointBits)};
  }

 private:
  // base^0 .. base^(count - 1), exact in the wide type.
  template <std::size_t count>
  static constexpr std::array<Wide, count> PowersOf(std::uint32_t base) {
    std::array<Wide, count> powers{};
    Wide power = 1;
    for (Wide& entry : powers) {
      entry = power;
      power *= base;
    }
    return powers;
  }

  // 10^0 .. 10^32: the divisors that bring magnitudes from 10^6 up to the
  // largest single down to seven digits before the point.
  static constexpr std::array<Wide, 33> kTenToThe = PowersOf<33>(10);

  // 5^0 .. 5^51: with a shift, the factors 10^j that bring magnitudes below
  // 10^6, down to the smallest single, up to seven digits before the point.
  static constexpr std::array<Wide, 52> kFiveToThe = PowersOf<52>(5);

  static WideProduct Multiply(std::uint32_t factor, Wide power) {
    const Wide low = Wide{factor} * static_cast<std::uint64_t>(power);
    const Wide high = Wide{factor} * static_cast<std::uint64_t>(power >> 64);
    const Wide middle = (low >> 64) + high;  // below 2^89, no carry is lost
    return WideProduct{{static_cast<std::uint64_t>(low), static_cast<std::uint64_t>(middle),
                        static_cast<std::uint64_t>(middle >> 64)}};
  }

  // Whether the fraction formed by the lowest `pointBits` bits of a product
  // reaches the round-up point. Its first 64 bits settle it unless they equal
  // those of the point; then the bits further down are compared with the rest.
  static bool FractionRoundsUp(const WideProduct& product, int pointBits) {
    const std::uint64_t firstBits = BitsFrom(product, pointBits - 64);
    if (firstBits != kRoundUpPointBits) {
      return firstBits > kRoundUpPointBits;
    }
    if (pointBits <= 64) {
      return false;  // the fraction is exactly those bits, just below the point
    }
    const int restBits = pointBits - 64;  // at most 85
    const Wide lowBits = (Wide{product.words[1]} << 64) | product.words[0];
    const Wide rest = lowBits & ((Wide{1} << restBits) - 1);
    return rest * 1'000'000'000 >= Wide{kRoundUpPointRest} << restBits;
  }
};

template <class Wide>
DecimalDigits SevenDigitsWith(float magnitude) {
  const BinaryValue value = Decompose(magnitude);
  const int scale = DecimalExponent(magnitude, value.leadingBit) - (kShownDigits - 1);
  const SevenDigitCut cut = scale >= 0 ? WideSteps<Wide>::DivideDown(value, scale)
                                       : WideSteps<Wide>::ScaleUp(value, -scale);

  // A carry out of the first digit gives 10^7, which the zeros reduce to 1.
  DecimalDigits result;
  result.digits = cut.leading + (cut.roundsUp ? 1 : 0);
  result.exponent = scale;
  while (result.digits % 10 == 0) {
    result.digits /= 10;
    ++result.exponent;
  }
  result.count = DigitCount(result.digits);
  return result;
}

}  // namespace

DecimalDigits SevenDigits(float magnitude) {
#ifdef __SIZEOF_INT128__
  return SevenDigitsWith<unsigned __int128>(magnitude);
#else
  return SevenDigitsWith<Unsigned128>(magnitude);
#endif
}

namespace decimal_digits_detail {

DecimalDigits SevenDigitsInTwoWords(float magnitude) {
  return SevenDigitsWith<Unsigned128>(magnitude);
}

#ifdef __SIZEOF_INT128__
DecimalDigits SevenDigitsInBuiltInWords(float magnitude) {
  return SevenDigitsWith<unsigned __int128>(magnitude);
}
#endif

}  // namespace decimal_digits_detail

}  // namespace dialsort
