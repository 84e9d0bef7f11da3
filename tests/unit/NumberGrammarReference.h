#pragma once

// A slow, exact reference for the values of number fields, written from the
// grammar's rules and sharing no code or table with the program: the field is
// read byte by byte, and its value is evaluated with whole numbers of any
// size, so that every rounding (each stored power of ten, each product in the
// extended format, the double, the single) is made exactly, on its own terms.

#include <algorithm>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dialsort::reference {

// A whole number of any size: 32-bit limbs, lowest first, none zero on top.
class Natural {
 public:
  Natural() = default;
  explicit Natural(std::uint64_t value) {
    limbs_ = {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
    Trim();
  }

  // base^exponent, exponent >= 0.
  static Natural Power(std::uint32_t base, int exponent) {
    Natural power(1);
    for (int i = 0; i < exponent; ++i) {
      power = power * Natural(base);
    }
    return power;
  }

  bool IsZero() const { return limbs_.empty(); }
  // The number of bits up to the highest set one; 0 for zero.
  int BitLength() const {
    return limbs_.empty()
               ? 0
               : static_cast<int>(32 * (limbs_.size() - 1) +
                                  static_cast<std::size_t>(std::bit_width(limbs_.back())));
  }
  bool Bit(int index) const {
    const auto limb = static_cast<std::size_t>(index / 32);
    return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1) != 0;
  }
  // The value, which must be below 2^64.
  std::uint64_t ToUint64() const {
    std::uint64_t value = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      value = value << 32 | limbs_[i];
    }
    return value;
  }

  friend Natural operator+(const Natural& a, const Natural& b) {
    Natural sum;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < std::max(a.limbs_.size(), b.limbs_.size()); ++i) {
      carry += std::uint64_t{a.LimbAt(i)} + b.LimbAt(i);
      sum.limbs_.push_back(static_cast<std::uint32_t>(carry));
      carry >>= 32;
    }
    sum.limbs_.push_back(static_cast<std::uint32_t>(carry));
    sum.Trim();
    return sum;
  }
  // a - b for a >= b.
  friend Natural operator-(const Natural& a, const Natural& b) {
    Natural difference;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
      std::int64_t limb = std::int64_t{a.limbs_[i]} - b.LimbAt(i) - borrow;
      borrow = limb < 0 ? 1 : 0;
      limb += borrow << 32;
      difference.limbs_.push_back(static_cast<std::uint32_t>(limb));
    }
    difference.Trim();
    return difference;
  }
  friend Natural operator*(const Natural& a, const Natural& b) {
    Natural product;
    product.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
        carry += std::uint64_t{a.limbs_[i]} * b.limbs_[j] + product.limbs_[i + j];
        product.limbs_[i + j] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
      }
      product.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    product.Trim();
    return product;
  }
  // The value times 2^bits, bits >= 0.
  Natural ShiftedUp(int bits) const {
    Natural shifted;
    if (IsZero()) {
      return shifted;
    }
    shifted.limbs_.assign(static_cast<std::size_t>(bits / 32), 0);
    const int rest = bits % 32;
    for (std::size_t i = 0; i <= limbs_.size(); ++i) {
      const std::uint64_t pair = std::uint64_t{LimbAt(i)} << 32 | (i > 0 ? limbs_[i - 1] : 0);
      shifted.limbs_.push_back(static_cast<std::uint32_t>(pair >> (32 - rest)));
    }
    shifted.Trim();
    return shifted;
  }
  // The value divided by 2^bits, rounded down, bits >= 0.
  Natural ShiftedDown(int bits) const {
    Natural shifted;
    const int rest = bits % 32;
    for (auto i = static_cast<std::size_t>(bits / 32); i < limbs_.size(); ++i) {
      const std::uint64_t pair = std::uint64_t{LimbAt(i + 1)} << 32 | limbs_[i];
      shifted.limbs_.push_back(static_cast<std::uint32_t>(pair >> rest));
    }
    shifted.Trim();
    return shifted;
  }

  friend std::strong_ordering operator<=>(const Natural& a, const Natural& b) {
    if (a.limbs_.size() != b.limbs_.size()) {
      return a.limbs_.size() <=> b.limbs_.size();
    }
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) {
        return a.limbs_[i] <=> b.limbs_[i];
      }
    }
    return std::strong_ordering::equal;
  }
  friend bool operator==(const Natural&, const Natural&) = default;

 private:
  std::uint32_t LimbAt(std::size_t index) const {
    return index < limbs_.size() ? limbs_[index] : 0;
  }
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) {
      limbs_.pop_back();
    }
  }

  std::vector<std::uint32_t> limbs_;
};

// a / b (b > 0) as a quotient and a remainder, one quotient bit at a time.
inline std::pair<Natural, Natural> Divide(const Natural& a, const Natural& b) {
  Natural quotient;
  Natural remainder = a;
  for (int bit = a.BitLength() - b.BitLength(); bit >= 0; --bit) {
    const Natural part = b.ShiftedUp(bit);
    if (remainder >= part) {
      remainder = remainder - part;
      quotient = quotient + Natural(1).ShiftedUp(bit);
    }
  }
  return {quotient, remainder};
}

// A non-negative number whole * 2^twos, exactly.
struct Dyadic {
  Natural whole;
  int twos = 0;

  // The power of two of the highest set bit (the value is zero when whole is).
  int Top() const { return whole.BitLength() - 1 + twos; }
};

inline Dyadic operator*(const Dyadic& a, const Dyadic& b) {
  return {a.whole * b.whole, a.twos + b.twos};
}

inline std::strong_ordering operator<=>(const Dyadic& a, const Dyadic& b) {
  if (a.whole.IsZero() || b.whole.IsZero()) {
    return !a.whole.IsZero() <=> !b.whole.IsZero();
  }
  if (a.Top() != b.Top()) {
    return a.Top() <=> b.Top();
  }
  const int twos = std::min(a.twos, b.twos);
  return a.whole.ShiftedUp(a.twos - twos) <=> b.whole.ShiftedUp(b.twos - twos);
}

inline Dyadic PowerOfTwo(int twos) {
  return {Natural(1), twos};
}

constexpr int kNoLowestTwos = std::numeric_limits<int>::min() / 2;

// The value rounded to `bits` significant bits, to nearest with ties to
// even, with no unit below 2^lowestTwos (the subnormal numbers of a format).
inline Dyadic RoundToBits(const Dyadic& value, int bits, int lowestTwos = kNoLowestTwos) {
  if (value.whole.IsZero()) {
    return value;
  }
  const int unit = std::max(value.Top() - bits + 1, lowestTwos);
  if (unit <= value.twos) {
    return value;  // exact already
  }
  const int dropped = unit - value.twos;
  Natural kept = value.whole.ShiftedDown(dropped);
  const Natural rest = value.whole - kept.ShiftedUp(dropped);
  const Natural half = Natural(1).ShiftedUp(dropped - 1);
  if (rest > half || (rest == half && kept.Bit(0))) {
    kept = kept + Natural(1);
  }
  return {kept, unit};
}

// numerator / denominator (both > 0) rounded to `bits` significant bits, to
// nearest with ties to even.
inline Dyadic RoundQuotientToBits(const Natural& numerator, const Natural& denominator, int bits) {
  // The power of two of the quotient's highest bit, from the lengths and one
  // comparison.
  int top = numerator.BitLength() - denominator.BitLength();
  const bool below =
      top >= 0 ? numerator < denominator.ShiftedUp(top) : numerator.ShiftedUp(-top) < denominator;
  top -= below ? 1 : 0;
  const int unit = top - bits + 1;
  const Natural scaledNumerator = unit < 0 ? numerator.ShiftedUp(-unit) : numerator;
  const Natural scaledDenominator = unit > 0 ? denominator.ShiftedUp(unit) : denominator;
  auto [kept, rest] = Divide(scaledNumerator, scaledDenominator);
  const Natural twiceRest = rest.ShiftedUp(1);
  if (twiceRest > scaledDenominator || (twiceRest == scaledDenominator && kept.Bit(0))) {
    kept = kept + Natural(1);
  }
  return {kept, unit};
}

// The extended format: 64 significant bits.
constexpr int kExtendedBits = 64;

// The stored constant for 10^power (power = d * 8^j, d = 1..7, j = 0..2, or
// its negative): the extended value nearest to the exact power.
inline const Dyadic& StoredPowerOfTen(int power) {
  static const std::vector<Dyadic> stored = [] {
    std::vector<Dyadic> table(2 * 449 + 1);
    for (const int unit : {1, 8, 64}) {
      for (int d = 1; d <= 7; ++d) {
        const int magnitude = d * unit;
        const Natural exact = Natural::Power(10, magnitude);
        const auto offset = static_cast<std::size_t>(magnitude);
        table[449 + offset] = RoundToBits({exact, 0}, kExtendedBits);
        table[449 - offset] = RoundQuotientToBits(Natural(1), exact, kExtendedBits);
      }
    }
    return table;
  }();
  const int index = 449 + power;
  return stored[static_cast<std::size_t>(index)];
}

// The binary formats the value goes through after the extended one.
struct BinaryFormat {
  int width = 0;       // of the whole pattern, the sign in its top bit
  int bits = 0;        // significant bits, the leading one included
  int lowestTwos = 0;  // the unit of the subnormal numbers
  int bias = 0;        // of the exponent field
};
constexpr BinaryFormat kDouble{64, 53, -1074, 1023};
constexpr BinaryFormat kSingle{32, 24, -149, 127};

// The bit pattern of a value already rounded to the format (and within its
// range), with the sign bit as given.
inline std::uint64_t EncodeBits(const Dyadic& rounded, const BinaryFormat& format, bool negative) {
  const std::uint64_t sign = std::uint64_t{negative} << (format.width - 1);
  if (rounded.whole.IsZero()) {
    return sign;
  }
  Dyadic value = rounded;
  while (value.whole.BitLength() < format.bits && value.twos > format.lowestTwos) {
    value = {value.whole.ShiftedUp(1), value.twos - 1};
  }
  while (value.whole.BitLength() > format.bits) {
    value = {value.whole.ShiftedDown(1), value.twos + 1};  // only zeros leave
  }
  const std::uint64_t significand = value.whole.ToUint64();
  if (value.whole.BitLength() < format.bits) {
    return sign | significand;  // subnormal: exponent field 0
  }
  const int exponent = value.twos + format.bits - 1 + format.bias;
  const auto field = static_cast<std::uint64_t>(exponent);
  const std::uint64_t leading = std::uint64_t{1} << (format.bits - 1);
  return sign | field << (format.bits - 1) | (significand - leading);
}

// What a field gives: the bits of its single value, or the error it raises.
struct FieldOutcome {
  std::uint32_t singleBits = 0;
  int raised = 0;  // 6 "Overflow", 13 "Type mismatch", 0 for none

  friend bool operator==(const FieldOutcome&, const FieldOutcome&) = default;
};

inline FieldOutcome Raised(int number) {
  return {0, number};
}

// The type-mark rule: % wants a whole number in -32768..32767, & one in
// -2147483648..2147483647; any other byte wants nothing.
inline bool MarkFits(int mark, bool whole, double shortValue, double longValue) {
  if (mark == '%') {
    return whole && shortValue >= -32768 && shortValue <= 32767;
  }
  if (mark == '&') {
    return whole && longValue >= -2147483648.0 && longValue <= 2147483647.0;
  }
  return true;
}

inline bool IsDecimalDigit(int byte) {
  return byte >= '0' && byte <= '9';
}

// The decimal form, step by step on the examined bytes.
inline FieldOutcome DecimalField(std::string_view examined) {
  // Blanks are ignored wherever they stand, so they are taken out first.
  std::string bytes;
  for (const char byte : examined) {
    if (byte != ' ' && byte != '\t' && byte != '\n' && byte != '\r') {
      bytes += byte;
    }
  }
  std::size_t at = 0;
  const auto next = [&bytes, &at]() -> int {
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : -1;
  };

  const bool negative = next() == '-';
  if (next() == '+' || next() == '-') {
    ++at;
  }
  std::string digits;  // every digit of the mantissa, in order
  std::int64_t digitsBeforePoint = 0;
  bool point = false;
  bool endedAtSecondPoint = false;
  for (;;) {
    if (IsDecimalDigit(next())) {
      digits += bytes[at++];
      digitsBeforePoint += point ? 0 : 1;
    } else if (next() == '.' && !point) {
      point = true;
      ++at;
    } else if (next() == '.') {
      endedAtSecondPoint = true;
      at += digits.empty() ? 1 : 0;
      break;
    } else {
      break;
    }
  }
  bool exponentPart = false;
  std::int64_t exponent = 0;
  if (!endedAtSecondPoint && (next() == 'E' || next() == 'e' || next() == 'D' || next() == 'd')) {
    exponentPart = true;
    ++at;
    const bool negativeExponent = next() == '-';
    if (next() == '+' || next() == '-') {
      ++at;
    }
    while (IsDecimalDigit(next())) {
      exponent = std::min<std::int64_t>(exponent * 10 + (bytes[at++] - '0'), 32767);
    }
    exponent = negativeExponent ? -exponent : exponent;
  }
  const int mark = next();
  const bool whole = !digits.empty() && !point && !exponentPart;

  const std::size_t firstSignificant = digits.find_first_not_of('0');
  if (firstSignificant == std::string::npos) {  // no digit, or zeros only: +0
    return MarkFits(mark, whole, 0, 0) ? FieldOutcome{} : Raised(13);
  }
  std::string significand = digits.substr(firstSignificant, 18);
  significand.resize(18, '0');
  const std::int64_t pointPlace = digitsBeforePoint - static_cast<std::int64_t>(firstSignificant);
  const std::int64_t power = std::clamp<std::int64_t>(pointPlace - 18 + exponent, -346, 314);

  // M * 10^t: the stored power for each nonzero octal digit of |t|, lowest
  // first, each product rounded to the extended format.
  Dyadic magnitude{Natural(std::stoull(significand)), 0};
  const std::int64_t size = power < 0 ? -power : power;
  for (const int unit : {1, 8, 64}) {
    const auto digit = static_cast<int>(size / unit % 8);
    if (digit != 0) {
      const Dyadic& factor = StoredPowerOfTen(power < 0 ? -digit * unit : digit * unit);
      magnitude = RoundToBits(magnitude * factor, kExtendedBits);
    }
  }
  const Dyadic largestDouble{Natural((std::uint64_t{1} << 53) - 1), 971};
  if (magnitude >= largestDouble) {
    return Raised(6);
  }
  const Dyadic asDouble = RoundToBits(magnitude, kDouble.bits, kDouble.lowestTwos);
  const Dyadic asSingle = RoundToBits(asDouble, kSingle.bits, kSingle.lowestTwos);
  if (asSingle.Top() >= 128) {
    return Raised(6);
  }
  const double value = std::bit_cast<double>(EncodeBits(asDouble, kDouble, negative));
  if (!MarkFits(mark, whole, value, value)) {
    return Raised(13);
  }
  return {static_cast<std::uint32_t>(EncodeBits(asSingle, kSingle, negative)), 0};
}

// The radix form, step by step on the bytes after the ampersand.
inline FieldOutcome RadixField(std::string_view bytes) {
  std::size_t at = 0;
  const auto next = [bytes, &at]() -> int {
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : -1;
  };
  std::uint64_t base = 8;
  if (next() == 'H' || next() == 'h') {
    base = 16;
    ++at;
  } else if (next() == 'O' || next() == 'o') {
    ++at;
  }
  const bool negative = next() == '-';
  if (next() == '+' || next() == '-') {
    ++at;
  }
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  const auto digitOf = [kDigits, base](int byte) -> std::size_t {
    const int upper = byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte;
    const std::size_t digit =
        byte < 0 ? std::string_view::npos : kDigits.find(static_cast<char>(upper));
    return digit < base ? digit : std::string_view::npos;
  };
  constexpr std::int64_t kTwoTo32 = std::int64_t{1} << 32;
  std::int64_t digits = 0;  // modulo 2^32
  for (std::size_t digit = digitOf(next()); digit != std::string_view::npos;
       digit = digitOf(next())) {
    digits =
        (digits * static_cast<std::int64_t>(base) + static_cast<std::int64_t>(digit)) % kTwoTo32;
    ++at;
  }
  const std::int64_t value = negative ? -digits : digits;
  const int mark = next();

  // v modulo 2^32 as a signed 32-bit integer; without a following & and with
  // the upper 16 bits zero, the lower 16 as a signed 16-bit integer.
  std::int64_t integer = (value % kTwoTo32 + kTwoTo32) % kTwoTo32;
  integer -= integer >= kTwoTo32 / 2 ? kTwoTo32 : 0;
  if (mark != '&' && integer >= 0 && integer < 65536) {
    integer -= integer >= 32768 ? 65536 : 0;
  }
  const bool whole = value >= -2147483648LL && value <= 2147483647LL;
  if (!MarkFits(mark, whole, static_cast<double>(integer), static_cast<double>(value))) {
    return Raised(13);
  }
  const Dyadic single =
      RoundToBits({Natural(static_cast<std::uint64_t>(integer < 0 ? -integer : integer)), 0},
                  kSingle.bits, kSingle.lowestTwos);
  return {static_cast<std::uint32_t>(EncodeBits(single, kSingle, integer < 0)), 0};
}

// A number field's outcome from its collected bytes.
inline FieldOutcome NumberField(std::string_view collected) {
  std::size_t start = 0;
  while (start < collected.size() &&
         (collected[start] == ' ' || collected[start] == '\t' || collected[start] == '\n')) {
    ++start;
  }
  const std::string_view examined = collected.substr(start, 255);
  if (!examined.empty() && examined.front() == '&') {
    return RadixField(examined.substr(1));
  }
  return DecimalField(examined);
}

}  // namespace dialsort::reference
