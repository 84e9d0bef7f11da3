#pragma once

#include <cstdint>
#include <string_view>

namespace dialsort::platform {

// The glyph of a byte in the PC character set (Cp437Glyph) encoded in UTF-8,
// as a terminal is sent it: 1 to 3 bytes, none below 32.
std::string_view Cp437Utf8(std::uint8_t byte);

}  // namespace dialsort::platform
