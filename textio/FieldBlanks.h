#pragma once

namespace dialsort {

// The two sets of blanks in the data file's field values, which differ on
// purpose (a byte is passed as an int, as in platform/Ascii.h):
//
//   byte                  leading blank   number blank
//   space (32)            yes             yes
//   tab (9)               yes             yes
//   line feed (10)        yes             yes
//   carriage return (13)  no              yes
//
// Leading blanks are skipped before a text value and before a number; number
// blanks are ignored wherever they stand inside a decimal number.

// Whether the byte is a leading blank (see the table above).
constexpr bool IsLeadingBlank(int byte) {
  return byte == ' ' || byte == '\t' || byte == '\n';
}

// Whether the byte is a number blank (see the table above).
constexpr bool IsNumberBlank(int byte) {
  return IsLeadingBlank(byte) || byte == '\r';
}

}  // namespace dialsort
