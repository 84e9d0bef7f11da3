#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace dialsort {

// The digits of a number as the listings show them: a sign position, then at
// most seven significant digits in plain or exponent form; 2 to 13 bytes.
struct NumberChars {
  std::array<char, 16> chars{};
  std::uint8_t length = 0;

  std::string_view View() const { return {chars.data(), length}; }
};

NumberChars FormatNumber(float value);

}  // namespace dialsort
