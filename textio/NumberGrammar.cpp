#include "textio/NumberGrammar.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "errors/RuntimeError.h"
#include "textio/DigitWord.h"
#include "textio/Extended.h"
#include "textio/PowersOfTen.h"

namespace dialsort {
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
  explicit ByteCursor(std::string_view bytes)
      : at_(bytes.data()), end_(bytes.data() + bytes.size()) {}

  int Peek() const { return at_ != end_ ? static_cast<unsigned char>(*at_) : kNoByte; }
  void Advance() { ++at_; }
  void Skip(int count) { at_ += count; }
  // The decimal form ignores blanks wherever they occur.
  int PeekSkippingBlanks() {
    while (at_ != end_ && IsDecimalBlank(static_cast<unsigned char>(*at_))) {
      ++at_;
    }
    return Peek();
  }
  // Moves past the digits at the cursor, up to the next byte that is not a
  // digit (a blank included), and gives the number of digits passed.
  template <typename EachDigit>
  std::int32_t PassDigits(EachDigit eachDigit) {
    const char* const start = at_;
    while (at_ != end_ && IsDigit(static_cast<unsigned char>(*at_))) {
      eachDigit(*at_ - '0');
      ++at_;
    }
    return static_cast<std::int32_t>(at_ - start);
  }
  // The same for zeros only.
  std::int32_t PassZeros() {
    const char* const start = at_;
    while (at_ != end_ && *at_ == '0') {
      ++at_;
    }
    return static_cast<std::int32_t>(at_ - start);
  }

 private:
  const char* at_ = nullptr;
  const char* end_ = nullptr;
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

// Reads the digits and points up to the exponent part, and tells whether a
// second point ended them. Digits come in runs between blanks and points, and
// each run is taken in one pass: zeros before the first significant digit
// only move the point, significant digits fill the significand up to 18 and
// past that only count.
bool ScanMantissa(ByteCursor& cursor, DecimalScan& scan) {
  bool afterPoint = false;
  bool significant = false;
  bool endedAtSecondPoint = false;
  for (int byte = cursor.PeekSkippingBlanks();; byte = cursor.PeekSkippingBlanks()) {
    if (IsDigit(byte)) {
      scan.hasDigits = true;
      if (!significant) {
        const std::int32_t zeros = cursor.PassZeros();
        scan.pointPosition -= afterPoint ? zeros : 0;
        if (!IsDigit(cursor.Peek())) {
          continue;
        }
        significant = true;
      }
      const std::int32_t digits = cursor.PassDigits([&scan](int digit) {
        if (scan.significandDigits < kSignificandDigits) {
          scan.significand = scan.significand * 10 + static_cast<std::uint64_t>(digit);
          ++scan.significandDigits;
        }
      });
      scan.pointPosition += afterPoint ? 0 : digits;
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
  return endedAtSecondPoint;
}

// The exponent magnitude saturates at 32767, so that no count of digits can
// wrap it.
std::int32_t ScanExponentMagnitude(ByteCursor& cursor) {
  std::int32_t magnitude = 0;
  while (IsDigit(cursor.PeekSkippingBlanks())) {
    cursor.PassDigits([&magnitude](int digit) {
      magnitude = magnitude * 10 + digit;
      magnitude = magnitude > kExponentLimit ? kExponentLimit : magnitude;
    });
  }
  return magnitude;
}

DecimalScan ScanDecimal(ByteCursor& cursor) {
  DecimalScan scan;
  int byte = cursor.PeekSkippingBlanks();
  scan.negative = byte == '-';
  cursor.Skip(byte == '+' || byte == '-' ? 1 : 0);
  const bool endedAtSecondPoint = ScanMantissa(cursor, scan);
  byte = cursor.PeekSkippingBlanks();
  if (!endedAtSecondPoint && (Upper(byte) == 'E' || Upper(byte) == 'D')) {
    scan.whole = false;
    cursor.Advance();
    byte = cursor.PeekSkippingBlanks();
    const bool negativeExponent = byte == '-';
    cursor.Skip(byte == '+' || byte == '-' ? 1 : 0);
    const std::int32_t magnitude = ScanExponentMagnitude(cursor);
    scan.exponent = negativeExponent ? -magnitude : magnitude;
  }
  scan.typeMark = cursor.PeekSkippingBlanks();
  return scan;
}

// The usual shape of a number, [sign] digits [point digits] [E or D [sign]
// digits] [type mark], read in one straight pass with no test for blanks on
// each byte. It gives up (false) where a blank or a second point stops a run
// of digits; the full scan then reads the same bytes from the start.
bool ScanPlainDecimal(std::string_view bytes, DecimalScan& scan) {
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  const auto byteAt = [&at, end] { return at != end ? static_cast<unsigned char>(*at) : kNoByte; };
  int byte = byteAt();
  const bool negative = byte == '-';
  at += byte == '+' || byte == '-' ? 1 : 0;
  std::uint64_t significand = 0;
  int significandDigits = 0;
  std::int32_t pointPosition = 0;
  const char* const firstDigit = at;
  bool afterPoint = false;
  bool significant = false;
  for (;;) {
    // Zeros before the first significant digit only move the point.
    for (; !significant && at != end && *at == '0'; ++at) {
      pointPosition -= afterPoint ? 1 : 0;
    }
    // Up to eight digits at once where eight bytes remain and the
    // significand has room for them all; any more digits go one at a time.
    if (end - at >= 8 && significandDigits <= kSignificandDigits - 8) {
      const std::uint64_t word = digit_word::LoadEight(at);
      const int digits = digit_word::LeadingDigits(word);
      if (digits > 0) {
        significant = true;
        significand =
            significand * kPadding[digits] + digit_word::ValueOfLeadingDigits(word, digits);
        significandDigits += digits;
        pointPosition += afterPoint ? 0 : digits;
        at += digits;
      }
    }
    for (; at != end && IsDigit(static_cast<unsigned char>(*at)); ++at) {
      significant = true;
      if (significandDigits < kSignificandDigits) {
        significand = significand * 10 + static_cast<std::uint64_t>(*at - '0');
        ++significandDigits;
      }
      pointPosition += afterPoint ? 0 : 1;
    }
    byte = byteAt();
    if (byte != '.' || afterPoint) {
      break;
    }
    afterPoint = true;
    ++at;
  }
  if (byte == '.' || IsDecimalBlank(byte)) {
    return false;
  }
  // Digits came before the stop unless all that was read is a sign and a point.
  const bool hasDigits = at - firstDigit > (afterPoint ? 1 : 0);
  std::int32_t exponent = 0;
  const bool exponentPart = Upper(byte) == 'E' || Upper(byte) == 'D';
  if (exponentPart) {
    ++at;
    byte = byteAt();
    const bool negativeExponent = byte == '-';
    at += byte == '+' || byte == '-' ? 1 : 0;
    std::int32_t magnitude = 0;
    for (; at != end && IsDigit(static_cast<unsigned char>(*at)); ++at) {
      magnitude = magnitude * 10 + (*at - '0');
      magnitude = magnitude > kExponentLimit ? kExponentLimit : magnitude;
    }
    exponent = negativeExponent ? -magnitude : magnitude;
    byte = byteAt();
    if (IsDecimalBlank(byte)) {
      return false;
    }
  }
  scan.negative = negative;
  scan.hasDigits = hasDigits;
  scan.whole = !afterPoint && !exponentPart;
  scan.significand = significand;
  scan.significandDigits = significandDigits;
  scan.pointPosition = significant ? pointPosition : 0;
  scan.exponent = exponent;
  scan.typeMark = byte;
  return true;
}

// The stored powers of each octal position with exactly 1 in front, so that
// a digit 0 multiplies by 1 (which changes no bit: the product is exact)
// rather than taking a branch of its own.
using FactorTable = std::array<std::array<Extended, 8>, 3>;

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

constexpr FactorTable kFactors = WithOneInFront(kPowersOfTen);
constexpr FactorTable kReciprocalFactors = WithOneInFront(kReciprocalPowersOfTen);

// M * 10^t in the extended format, t split into its octal digits, lowest
// first, each multiplied in as a stored power. |t| is at most 346, so three
// octal digits hold it, and the third is 0 below 64.
Extended ScaleByPowerOfTen(std::uint64_t significand, std::int32_t power) {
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
  // The magnitude is positive, so setting the sign bit negates it (0 to -0).
  const auto sign = static_cast<std::uint64_t>(scan.negative) << 63;
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(RoundToDouble(magnitude)) | sign);
}

bool InRange(double value, double lowest, double highest) {
  return value >= lowest && value <= highest;
}

float DecimalForm(std::string_view bytes) {
  DecimalScan scan;
  if (!ScanPlainDecimal(bytes, scan)) {
    ByteCursor cursor(bytes);
    scan = ScanDecimal(cursor);
  }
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

float ParseNumberField(std::string_view collected) {
  std::size_t start = 0;
  while (start < collected.size() && IsLeadingBlank(static_cast<unsigned char>(collected[start]))) {
    ++start;
  }
  const std::string_view examined = collected.substr(start, kExaminedBytes);
  if (!examined.empty() && examined.front() == '&') {
    ByteCursor cursor(examined);
    return RadixForm(cursor);
  }
  return DecimalForm(examined);
}

}  // namespace dialsort
