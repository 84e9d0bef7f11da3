#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace dialsort::platform {

// Text between the program and Windows. Windows gives names and messages as
// UTF-16, and a name may hold a lone surrogate (half of a pair); inside the
// program text is UTF-8, and a lone surrogate is written as UTF-8 writes a
// code point of its value (the form known as WTF-8), so that every name
// Windows can hold goes back to it exactly as it came.

// The replacement character, shown for what is no character.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One code point read from the front of WTF-8 bytes: its value and how many
// bytes it took. `valid` is false for a byte that starts no code point, a
// sequence cut short, an overlong form or a value past U+10FFFF; such a
// read takes one byte.
struct CodePointRead {
  char32_t codePoint = 0;
  std::size_t length = 1;
  bool valid = false;
};
CodePointRead ReadCodePoint(std::string_view bytes);

// Whether every byte of the text belongs to a code point (ReadCodePoint).
bool IsWtf8(std::string_view bytes);

// Whether a code point is a surrogate, which UTF-8 proper has no form for.
constexpr bool IsSurrogate(char32_t codePoint) {
  return codePoint >= 0xD800 && codePoint <= 0xDFFF;
}

// The UTF-8 form of a code point, 1 to 4 bytes, into `out` (room for 4);
// returns the count.
std::size_t PutUtf8(char32_t codePoint, std::span<char, 4> out);

// The UTF-16 form of a code point, 1 or 2 units, into `out` (room for 2);
// returns the count.
std::size_t PutUtf16(char32_t codePoint, std::span<wchar_t, 2> out);

// The WTF-8 form of UTF-16 text: a pair as its code point, a lone surrogate
// as itself. At most three bytes a unit.
inline constexpr std::size_t kWtf8BytesPerUnit = 3;
// Writes the WTF-8 form of `wide` into `out`, which has room for
// kWtf8BytesPerUnit bytes a unit; returns the count of bytes.
std::size_t ToWtf8(std::wstring_view wide, std::span<char> out);

// Writes the UTF-16 form of WTF-8 text into `out`, followed by a zero, and
// gives its length in units; false when the bytes are no WTF-8 or do not
// fit (the units and the zero).
bool ToUtf16(std::string_view bytes, std::span<wchar_t> out, std::size_t& length);

}  // namespace dialsort::platform
