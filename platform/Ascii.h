#pragma once

namespace dialsort {

// Byte classes of data-file text, by byte value alone: no locale and no
// character set beyond the ASCII digits and letters. A byte is passed as an
// int: its value 0 to 255 (a char as it is classifies alike), or kNoByte for
// "past the end of the bytes", which no class holds and upper-casing leaves.

constexpr int kNoByte = -1;

// Whether the byte is one of the digits '0' to '9'.
constexpr bool IsDigit(int byte) {
  return byte >= '0' && byte <= '9';
}

// The byte with a small letter 'a' to 'z' made a capital; any other byte as it is.
constexpr int UpperCase(int byte) {
  return byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte;
}

// The two sets of blanks in field values, which differ on purpose:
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
