#include "platform/terminal/Cp437Utf8.h"

#include <array>
#include <cstddef>

#include "platform/Cp437.h"

namespace dialsort::platform {
namespace {

struct Utf8Glyph {
  std::array<char, 3> bytes{};
  std::size_t length = 0;
};

constexpr Utf8Glyph EncodeUtf8(char16_t codePoint) {
  Utf8Glyph glyph;
  if (codePoint < 0x80) {
    glyph.bytes[0] = static_cast<char>(codePoint);
    glyph.length = 1;
  } else if (codePoint < 0x800) {
    glyph.bytes[0] = static_cast<char>(0xC0 | (codePoint >> 6));
    glyph.bytes[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
    glyph.length = 2;
  } else {
    glyph.bytes[0] = static_cast<char>(0xE0 | (codePoint >> 12));
    glyph.bytes[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    glyph.bytes[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
    glyph.length = 3;
  }
  return glyph;
}

constexpr std::array<Utf8Glyph, 256> EncodeAll() {
  std::array<Utf8Glyph, 256> all{};
  for (std::size_t byte = 0; byte < all.size(); ++byte) {
    all[byte] = EncodeUtf8(kCp437Glyphs[byte]);
  }
  return all;
}

// The UTF-8 form of every glyph, worked out at compile time.
constexpr std::array<Utf8Glyph, 256> kUtf8Glyphs = EncodeAll();

}  // namespace

std::string_view Cp437Utf8(std::uint8_t byte) {
  const Utf8Glyph& glyph = kUtf8Glyphs[byte];
  return {glyph.bytes.data(), glyph.length};
}

}  // namespace dialsort::platform
