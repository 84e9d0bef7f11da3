#pragma once

namespace dialsort::platform {

// Byte classes by byte value alone: no locale and no character set beyond
// the ASCII digits and letters. A byte is passed as an int: its value 0 to
// 255 (a char as it is classifies alike), or kNoByte for "past the end of the
// bytes", which no class holds and upper-casing leaves.

constexpr int kNoByte = -1;

// Whether the byte is one of the digits '0' to '9'.
constexpr bool IsDigit(int byte) {
  return byte >= '0' && byte <= '9';
}

// The byte with a small letter 'a' to 'z' made a capital; any other byte as it is.
constexpr int UpperCase(int byte) {
  return byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte;
}

}  // namespace dialsort::platform
