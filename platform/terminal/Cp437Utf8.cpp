#include "platform/terminal/Cp437Utf8.h"

#include <array>
#include <cstddef>

#include "platform/Cp437.h"

namespace dialsort::platform {
namespace {

constexpr std::array<Utf8Glyph, 256> EncodeAll() {
  std::array<Utf8Glyph, 256> all{};
  for (std::size_t byte = 0; byte < all.size(); ++byte) {
    all[byte] = Cp437GlyphInUtf8(static_cast<std::uint8_t>(byte));
  }
  return all;
}

// The UTF-8 form of every glyph, worked out at compile time.
constexpr std::array<Utf8Glyph, 256> kUtf8Glyphs = EncodeAll();

}  // namespace

std::string_view Cp437Utf8(std::uint8_t byte) {
  return kUtf8Glyphs[byte].View();
}

}  // namespace dialsort::platform
