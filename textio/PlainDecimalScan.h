#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Ascii.h"
#include "textio/DecimalScan.h"
#include "textio/DigitWord.h"
#include "textio/FieldBlanks.h"

namespace dialsort {

// The fast scan of the decimal form. Its contract: the same result as the
// full scan (ScanDecimal), or it declines (false, the scan left as it was).
// It reads [sign] digits [point digits] [E or D [sign] digits]
// [type mark] in one straight pass, with no test for blanks on each byte, and
// declines where a blank or a second point stops a run of digits, the two
// places where the full scan reads on; the caller then has the full scan read
// the same bytes from the start.
inline bool ScanPlainDecimal(std::string_view bytes, DecimalScan& scan) {
  constexpr int kSignificandDigits = DecimalScan::kSignificandDigits;
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  const auto byteAt = [&at, end] {
    return at != end ? static_cast<unsigned char>(*at) : platform::kNoByte;
  };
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
            significand * kTenToThe[digits] + digit_word::ValueOfLeadingDigits(word, digits);
        significandDigits += digits;
        pointPosition += afterPoint ? 0 : digits;
        at += digits;
      }
    }
    for (; at != end && platform::IsDigit(*at); ++at) {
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
  if (byte == '.' || IsNumberBlank(byte)) {
    return false;
  }
  // Digits came before the stop unless all that was read is a sign and a point.
  const bool hasDigits = at - firstDigit > (afterPoint ? 1 : 0);
  std::int32_t exponent = 0;
  const int letter = platform::UpperCase(byte);
  const bool exponentPart = letter == 'E' || letter == 'D';
  if (exponentPart) {
    ++at;
    byte = byteAt();
    const bool negativeExponent = byte == '-';
    at += byte == '+' || byte == '-' ? 1 : 0;
    std::int32_t magnitude = 0;
    for (; at != end && platform::IsDigit(*at); ++at) {
      magnitude = magnitude * 10 + (*at - '0');
      magnitude = magnitude > DecimalScan::kExponentLimit ? DecimalScan::kExponentLimit : magnitude;
    }
    exponent = negativeExponent ? -magnitude : magnitude;
    byte = byteAt();
    if (IsNumberBlank(byte)) {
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

}  // namespace dialsort
