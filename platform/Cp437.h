#pragma once

#include <cstdint>
#include <string_view>

namespace dialsort::platform {

// The glyph of a byte in the PC character set (code page 437), as a Unicode
// code point. Every byte has one: 0 is a blank, 1 to 31 and 127 are the PC's
// symbols, never control codes.
char32_t Cp437Glyph(std::uint8_t byte);

// The same glyph encoded in UTF-8 (1 to 3 bytes, none below 32).
std::string_view Cp437Utf8(std::uint8_t byte);

}  // namespace dialsort::platform
