#include "textio/NumberText.h"

#include <bit>
#include <cstdint>
#include <string_view>

#include "textio/DecimalDigits.h"

namespace dialsort {
namespace {

// At most seven digit positions before the point and seven places after it
// are shown in plain form.
constexpr int kShownDigits = 7;

constexpr std::uint32_t kSignBit = 0x8000'0000;
constexpr std::uint32_t kExponentField = 0x7F80'0000;

class CharWriter {
 public:
  explicit CharWriter(NumberChars& out) : out_(out) {}

  void Put(char c) { out_.chars[out_.length++] = c; }

  void PutZeros(int count) {
    for (int i = 0; i < count; ++i) {
      Put('0');
    }
  }

  // The digits of a whole number below 10^7, most significant first,
  // written from the last one back into their places.
  void PutWhole(std::uint32_t whole) {
    int count = 1;
    for (std::uint32_t power = 10; power <= whole && count < kShownDigits; power *= 10) {
      ++count;
    }
    for (int place = out_.length + count - 1; place >= out_.length; --place) {
      out_.chars[static_cast<std::size_t>(place)] = static_cast<char>('0' + whole % 10);
      whole /= 10;
    }
    out_.length = static_cast<std::uint8_t>(out_.length + count);
  }

 private:
  NumberChars& out_;
};

// The whole number a magnitude stands for, when it is one below 10^7: then
// its decimal digits are the body as they are, with no point and no exponent.
bool IsWholeBelowTenMillion(std::uint32_t magnitudeBits, std::uint32_t& whole) {
  const int exponentField = static_cast<int>(magnitudeBits >> 23);
  const std::uint32_t significand = (magnitudeBits & 0x7F'FFFF) | (1u << 23);
  if (exponentField == 150) {  // 2^23 up to 2^24, all whole
    whole = significand;
    return significand < 10'000'000;
  }
  const int pointBits = 150 - exponentField;
  if (pointBits < 1 || pointBits > 23) {  // 2^24 and up, or below 1 or subnormal
    return false;
  }
  if ((significand & ((1u << pointBits) - 1)) != 0) {
    return false;
  }
  whole = significand >> pointBits;
  return true;
}

// "1.234568E+07": the first digit, the others after a point, then the power of
// ten of the first digit with its sign and at least two digits.
void PutExponentForm(CharWriter& writer, const char* digits, const DecimalDigits& value) {
  writer.Put(digits[0]);
  if (value.count > 1) {
    writer.Put('.');
    for (int i = 1; i < value.count; ++i) {
      writer.Put(digits[i]);
    }
  }
  const int power = value.exponent + value.count - 1;
  const int size = power < 0 ? -power : power;  // at most 45 for a single
  writer.Put('E');
  writer.Put(power < 0 ? '-' : '+');
  writer.Put(static_cast<char>('0' + size / 10));
  writer.Put(static_cast<char>('0' + size % 10));
}

// "100", "12345.67", ".0000012": no "0" stands before the point.
void PutPlainForm(CharWriter& writer, const char* digits, const DecimalDigits& value) {
  const int beforePoint = value.count + value.exponent;
  if (value.exponent >= 0) {
    for (int i = 0; i < value.count; ++i) {
      writer.Put(digits[i]);
    }
    writer.PutZeros(value.exponent);
    return;
  }
  if (beforePoint > 0) {
    for (int i = 0; i < beforePoint; ++i) {
      writer.Put(digits[i]);
    }
    writer.Put('.');
    for (int i = beforePoint; i < value.count; ++i) {
      writer.Put(digits[i]);
    }
    return;
  }
  writer.Put('.');
  writer.PutZeros(-beforePoint);
  for (int i = 0; i < value.count; ++i) {
    writer.Put(digits[i]);
  }
}

void PutRoundedBody(CharWriter& writer, float magnitude) {
  const DecimalDigits value = SevenDigits(magnitude);
  char digits[kShownDigits] = {};
  std::uint32_t rest = value.digits;
  for (int i = value.count - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  const bool plain =
      value.exponent >= -kShownDigits && value.count + value.exponent <= kShownDigits;
  if (plain) {
    PutPlainForm(writer, digits, value);
  } else {
    PutExponentForm(writer, digits, value);
  }
}

}  // namespace

NumberChars FormatNumber(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t magnitudeBits = bits & ~kSignBit;
  NumberChars out;
  CharWriter writer(out);
  if (magnitudeBits == 0) {  // zero of either sign
    writer.Put(' ');
    writer.Put('0');
    return out;
  }
  writer.Put((bits & kSignBit) != 0 ? '-' : ' ');
  if ((magnitudeBits & kExponentField) == kExponentField) {
    // Infinities and NaNs never reach the listings: the run-time frame traps
    // every operation that would make one. They are named rather than rounded.
    const bool infinite = (magnitudeBits & ~kExponentField) == 0;
    for (const char c : std::string_view(infinite ? "INF" : "NAN")) {
      writer.Put(c);
    }
    return out;
  }
  std::uint32_t whole = 0;
  if (IsWholeBelowTenMillion(magnitudeBits, whole)) {
    writer.PutWhole(whole);
  } else {
    PutRoundedBody(writer, std::bit_cast<float>(magnitudeBits));
  }
  return out;
}

}  // namespace dialsort
