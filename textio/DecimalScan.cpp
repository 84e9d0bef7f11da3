#include "textio/DecimalScan.h"

#include <cstdint>
#include <string_view>

#include "platform/Ascii.h"
#include "textio/FieldBlanks.h"

namespace dialsort {
namespace {

// The bytes of the number, read front to back once; past the end it reads
// platform::kNoByte.
class ByteCursor {
 public:
  explicit ByteCursor(std::string_view bytes)
      : at_(bytes.data()), end_(bytes.data() + bytes.size()) {}

  // The byte at the cursor.
  int Peek() const { return at_ != end_ ? static_cast<unsigned char>(*at_) : platform::kNoByte; }
  // Moves past the byte at the cursor.
  void Advance() { ++at_; }
  // Moves past a plus or minus at the cursor and tells whether it was a minus.
  bool PassSign() {
    const int byte = Peek();
    at_ += byte == '+' || byte == '-' ? 1 : 0;
    return byte == '-';
  }
  // Moves past the blanks at the cursor and gives the byte after them.
  int PeekSkippingBlanks() {
    while (at_ != end_ && IsNumberBlank(*at_)) {
      ++at_;
    }
    return Peek();
  }
  // Moves past the digits at the cursor, up to the next byte that is not a
  // digit (a blank included), hands each to eachDigit and gives their count.
  template <typename EachDigit>
  std::int32_t PassDigits(EachDigit eachDigit) {
    const char* const start = at_;
    while (at_ != end_ && platform::IsDigit(*at_)) {
      eachDigit(*at_ - '0');
      ++at_;
    }
    return static_cast<std::int32_t>(at_ - start);
  }
  // Moves past the zeros at the cursor and gives their count.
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

// Reads the digits and points up to the exponent part into the scan, and
// tells whether a second point ended them. Digits come in runs between blanks
// and points, and each run is taken in one pass: zeros before the first
// significant digit only move the point, significant digits fill the
// significand up to 18 and past that only count.
bool ScanMantissa(ByteCursor& cursor, DecimalScan& scan) {
  bool afterPoint = false;
  bool significant = false;
  bool endedAtSecondPoint = false;
  for (int byte = cursor.PeekSkippingBlanks();; byte = cursor.PeekSkippingBlanks()) {
    if (platform::IsDigit(byte)) {
      scan.hasDigits = true;
      if (!significant) {
        const std::int32_t zeros = cursor.PassZeros();
        scan.pointPosition -= afterPoint ? zeros : 0;
        if (!platform::IsDigit(cursor.Peek())) {
          continue;
        }
        significant = true;
      }
      const std::int32_t digits = cursor.PassDigits([&scan](int digit) {
        if (scan.significandDigits < DecimalScan::kSignificandDigits) {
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

// Reads the exponent's digits, blanks ignored, and gives their value
// saturated at the exponent limit.
std::int32_t ScanExponentMagnitude(ByteCursor& cursor) {
  std::int32_t magnitude = 0;
  while (platform::IsDigit(cursor.PeekSkippingBlanks())) {
    cursor.PassDigits([&magnitude](int digit) {
      magnitude = magnitude * 10 + digit;
      magnitude = magnitude > DecimalScan::kExponentLimit ? DecimalScan::kExponentLimit : magnitude;
    });
  }
  return magnitude;
}

}  // namespace

DecimalScan ScanDecimal(std::string_view bytes) {
  ByteCursor cursor(bytes);
  DecimalScan scan;
  cursor.PeekSkippingBlanks();
  scan.negative = cursor.PassSign();
  const bool endedAtSecondPoint = ScanMantissa(cursor, scan);
  const int letter = platform::UpperCase(cursor.PeekSkippingBlanks());
  if (!endedAtSecondPoint && (letter == 'E' || letter == 'D')) {
    scan.whole = false;
    cursor.Advance();
    cursor.PeekSkippingBlanks();
    const bool negativeExponent = cursor.PassSign();
    const std::int32_t magnitude = ScanExponentMagnitude(cursor);
    scan.exponent = negativeExponent ? -magnitude : magnitude;
  }
  scan.typeMark = cursor.PeekSkippingBlanks();
  return scan;
}

}  // namespace dialsort
