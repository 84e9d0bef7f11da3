#pragma once

// The number grammar as it stood before its arithmetic and scan were made
// faster, frozen here word for word (with the extended arithmetic it used)
// as the oracle that the faster code must agree with
// bit for bit, error for error. Never change it to follow the program.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "errors/RuntimeError.h"
#include "textio/PowersOfTen.h"

namespace dialsort::frozen {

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
inline constexpr WideProduct MultiplyWide(std::uint64_t a, std::uint64_t b) {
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

// significand / 2^shift rounded to nearest with ties to even, 1 <= shift <= 64.
inline std::uint64_t ShiftRounded(std::uint64_t significand, int shift) {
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

inline double RoundToDouble(Extended value) {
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

// The stored powers are data, not arithmetic: the oracle reads the program's
// own table (tools/powers_of_ten.py prints it), which has not changed.
inline Extended StoredPower(bool reciprocal, std::size_t position, std::uint32_t digit) {
  const dialsort::Extended& power =
      (reciprocal ? dialsort::kReciprocalPowersOfTen : dialsort::kPowersOfTen)[position][digit - 1];
  return Extended{power.significand, power.exponent};
}

namespace {

constexpr std::size_t kExaminedBytes = 255;
constexpr int kSignificandDigits = 18;
constexpr int kExactWholeDigits = 15;
constexpr std::int32_t kExponentLimit = 32767;
constexpr std::int32_t kLowestPower = -346;
constexpr std::int32_t kHighestPower = 314;
constexpr int kNoByte = -1;

// 10^n for n = 0..18: pads the significand on the right to 18 digits.
constexpr std::uint64_t kPadding[kSignificandDigits + 1] = {
    1u,
    10u,
    100u,
    1000u,
    10000u,
    100000u,
    1000000u,
    10000000u,
    100000000u,
    1000000000u,
    10000000000u,
    100000000000u,
    1000000000000u,
    10000000000000u,
    100000000000000u,
    1000000000000000u,
    10000000000000000u,
    100000000000000000u,
    1000000000000000000u,
};

// The midpoint between the largest single-precision number and 2^128: a
// double at or above it rounds to a value beyond the single-precision range.
constexpr double kSingleOverflowThreshold = 0x1.ffffffp127;

constexpr bool IsLeadingBlank(int byte) {
  return byte == ' ' || byte == '\t' || byte == '\n';
}
constexpr bool IsDecimalBlank(int byte) {
  return IsLeadingBlank(byte) || byte == '\r';
}
constexpr int Upper(int byte) {
  return byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte;
}
constexpr bool IsDigit(int byte) {
  return byte >= '0' && byte <= '9';
}

// The bytes of the number, read front to back once.
class ByteCursor {
 public:
  explicit ByteCursor(std::string_view bytes) : bytes_(bytes) {}

  int Peek() const {
    return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_]) : kNoByte;
  }
  void Advance() { ++at_; }
  // The decimal form ignores blanks wherever they occur.
  int PeekSkippingBlanks() {
    while (at_ < bytes_.size() && IsDecimalBlank(static_cast<unsigned char>(bytes_[at_]))) {
      ++at_;
    }
    return Peek();
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// What the decimal form read.
struct DecimalScan {
  bool negative = false;
  bool hasDigits = false;
  // Digits without a point and without an exponent part.
  bool whole = true;
  // The first 18 significant digits, not yet padded.
  std::uint64_t significand = 0;
  int significandDigits = 0;
  // Significant digits before the point, less the zeros between the point and
  // the first significant digit after it.
  std::int32_t pointPosition = 0;
  std::int32_t exponent = 0;
  int typeMark = kNoByte;
};

DecimalScan ScanDecimal(ByteCursor& cursor) {
  DecimalScan scan;
  int byte = cursor.PeekSkippingBlanks();
  if (byte == '+' || byte == '-') {
    scan.negative = byte == '-';
    cursor.Advance();
  }
  bool afterPoint = false;
  bool significant = false;
  bool endedAtSecondPoint = false;
  for (byte = cursor.PeekSkippingBlanks();; byte = cursor.PeekSkippingBlanks()) {
    if (IsDigit(byte)) {
      const int digit = byte - '0';
      scan.hasDigits = true;
      significant = significant || digit != 0;
      if (!significant) {
        scan.pointPosition -= afterPoint ? 1 : 0;
      } else {
        if (scan.significandDigits < kSignificandDigits) {
          scan.significand = scan.significand * 10 + static_cast<std::uint64_t>(digit);
          ++scan.significandDigits;
        }
        scan.pointPosition += afterPoint ? 0 : 1;
      }
      cursor.Advance();
    } else if (byte == '.' && !afterPoint) {
      afterPoint = true;
      scan.whole = false;
      cursor.Advance();
    } else if (byte == '.') {
      // A second point ends the number; it belongs to the number only when
      // no digit came before it.
      if (!scan.hasDigits) {
        cursor.Advance();
      }
      endedAtSecondPoint = true;
      break;
    } else {
      break;
    }
  }
  if (!significant) {
    scan.pointPosition = 0;
  }
  byte = cursor.PeekSkippingBlanks();
  if (!endedAtSecondPoint && (Upper(byte) == 'E' || Upper(byte) == 'D')) {
    scan.whole = false;
    cursor.Advance();
    bool negativeExponent = false;
    byte = cursor.PeekSkippingBlanks();
    if (byte == '+' || byte == '-') {
      negativeExponent = byte == '-';
      cursor.Advance();
    }
    std::int32_t magnitude = 0;
    for (byte = cursor.PeekSkippingBlanks(); IsDigit(byte); byte = cursor.PeekSkippingBlanks()) {
      magnitude = magnitude * 10 + (byte - '0');
      if (magnitude > kExponentLimit) {
        magnitude = kExponentLimit;
      }
      cursor.Advance();
    }
    scan.exponent = negativeExponent ? -magnitude : magnitude;
  }
  scan.typeMark = cursor.PeekSkippingBlanks();
  return scan;
}

// M * 10^t in the extended format, t split into its octal digits, lowest
// first, each multiplied in as a stored power.
Extended ScaleByPowerOfTen(std::uint64_t significand, std::int32_t power) {
  auto remaining = static_cast<std::uint32_t>(power < 0 ? -power : power);
  Extended value = ExtendedFromInteger(significand);
  for (std::size_t position = 0; remaining != 0; ++position, remaining >>= 3) {
    const std::uint32_t digit = remaining & 7;
    if (digit != 0) {
      value = Multiply(value, StoredPower(power < 0, position, digit));
    }
  }
  return value;
}

double DecimalValue(const DecimalScan& scan) {
  if (scan.significandDigits == 0) {
    return 0.0;  // no digits, or zeros only: +0 whatever the sign
  }
  if (scan.whole && scan.pointPosition == scan.significandDigits &&
      scan.significandDigits <= kExactWholeDigits) {
    // Plain whole numbers such as area codes. Below 10^15 such a number is
    // below 2^53 and so is a double itself. The scaled product below would
    // come within a relative 2^-62 of it (two stored powers, two roundings),
    // far inside half the spacing of doubles there (at least 2^-55), and so
    // round to exactly this value: the product can be skipped.
    const double exact = static_cast<double>(scan.significand);
    return scan.negative ? -exact : exact;
  }
  const std::uint64_t significand =
      scan.significand * kPadding[kSignificandDigits - scan.significandDigits];
  std::int32_t power = scan.pointPosition - kSignificandDigits + scan.exponent;
  power = power < kLowestPower ? kLowestPower : power > kHighestPower ? kHighestPower : power;
  const Extended magnitude = ScaleByPowerOfTen(significand, power);
  if (AtLeastLargestDouble(magnitude)) {
    Raise(ErrorNumber::Overflow);
  }
  const double rounded = RoundToDouble(magnitude);
  return scan.negative ? -rounded : rounded;
}

bool InRange(double value, double lowest, double highest) {
  return value >= lowest && value <= highest;
}

float DecimalForm(ByteCursor& cursor) {
  const DecimalScan scan = ScanDecimal(cursor);
  const double value = DecimalValue(scan);
  if (value >= kSingleOverflowThreshold || value <= -kSingleOverflowThreshold) {
    Raise(ErrorNumber::Overflow);
  }
  const bool whole = scan.hasDigits && scan.whole;
  if (scan.typeMark == '%' && !(whole && InRange(value, -32768.0, 32767.0))) {
    Raise(ErrorNumber::TypeMismatch);
  }
  if (scan.typeMark == '&' && !(whole && InRange(value, -2147483648.0, 2147483647.0))) {
    Raise(ErrorNumber::TypeMismatch);
  }
  return static_cast<float>(value);
}

int DigitValue(int byte) {
  if (IsDigit(byte)) {
    return byte - '0';
  }
  const int upper = Upper(byte);
  return upper >= 'A' && upper <= 'F' ? upper - 'A' + 10 : 16;
}

// After the ampersand: &H hexadecimal, &O or & alone octal.
float RadixForm(ByteCursor& cursor) {
  cursor.Advance();
  std::uint32_t base = 8;
  const int selector = Upper(cursor.Peek());
  if (selector == 'H' || selector == 'O') {
    base = selector == 'H' ? 16 : 8;
    cursor.Advance();
  }
  bool negative = false;
  if (cursor.Peek() == '+' || cursor.Peek() == '-') {
    negative = cursor.Peek() == '-';
    cursor.Advance();
  }
  std::uint32_t digits = 0;
  for (int digit = DigitValue(cursor.Peek()); static_cast<std::uint32_t>(digit) < base;
       digit = DigitValue(cursor.Peek())) {
    digits = digits * base + static_cast<std::uint32_t>(digit);
    cursor.Advance();
  }
  const std::int64_t value = negative ? -static_cast<std::int64_t>(digits) : digits;
  auto integer = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  const int typeMark = cursor.Peek();
  if (typeMark != '&' && (static_cast<std::uint32_t>(integer) >> 16) == 0) {
    integer = static_cast<std::int16_t>(static_cast<std::uint16_t>(integer));
  }
  const bool whole = value >= INT32_MIN && value <= INT32_MAX;
  if (typeMark == '%' && !(whole && integer >= INT16_MIN && integer <= INT16_MAX)) {
    Raise(ErrorNumber::TypeMismatch);
  }
  if (typeMark == '&' && !whole) {
    Raise(ErrorNumber::TypeMismatch);
  }
  return static_cast<float>(integer);
}

}  // namespace

inline float ParseNumberField(std::string_view collected) {
  std::size_t start = 0;
  while (start < collected.size() && IsLeadingBlank(static_cast<unsigned char>(collected[start]))) {
    ++start;
  }
  ByteCursor cursor(collected.substr(start, kExaminedBytes));
  return cursor.Peek() == '&' ? RadixForm(cursor) : DecimalForm(cursor);
}

}  // namespace dialsort::frozen
