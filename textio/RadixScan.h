#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Ascii.h"

namespace dialsort {

// What the scan of a number's radix form read: after the ampersand, H for
// hexadecimal or O (or nothing) for octal, an optional sign, the digits of
// the base, and the byte after them. Blanks are not ignored in this form.
struct RadixScan {
  bool negative = false;
  // The digits as an unsigned 32-bit value: each digit adds to the value
  // times the base, modulo 2^32.
  std::uint32_t digits = 0;
  // Whether there was a digit at all, and whether the digits' value passed
  // 32 bits, so that `digits` holds it only modulo 2^32.
  bool hasDigits = false;
  bool wrapped = false;
  // The byte right after the digits; platform::kNoByte at the end.
  int typeMark = platform::kNoByte;
};

// Reads the radix form from the bytes after its ampersand.
RadixScan ScanRadix(std::string_view afterAmpersand);

}  // namespace dialsort
