#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace dialsort::platform {

// The bytes of a text as the operating-system interfaces take them.
inline std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The bytes as a text, the other way round.
inline std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace dialsort::platform
