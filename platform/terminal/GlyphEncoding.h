#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace dialsort::platform {

// The character sets in which a terminal may show the glyphs of the PC
// character set, as far as they tell them apart.
enum class CharacterSet : std::uint8_t {
  Utf8,    // every glyph as itself
  Cp437,   // the PC character set itself (IBM437)
  Latin1,  // ISO-8859-1; also Windows-1252, whose bytes A0h to FFh are the same
  Latin9,  // ISO-8859-15
  Ascii,   // ASCII, and any set not named above: its bytes 20h to 7Eh
};

// The set that a locale's codeset name (nl_langinfo(CODESET)) stands for,
// in any of its usual spellings ("UTF-8", "utf8", "ISO-8859-1", "ISO8859-1",
// "IBM437", "CP437" ...); an unknown name is taken as ASCII, which every
// other set shares.
CharacterSet CharacterSetNamed(std::string_view codeset);

// How each byte of the screen is written to a terminal in one character
// set: its glyph of the PC character set where the set holds it, otherwise
// the nearest character that the set holds, otherwise "?"; always one
// character cell. No byte of the data ever becomes a control: none of the
// bytes written is below 20h or 7Fh, and outside UTF-8 none is from 80h to
// 9Fh (the C1 controls of an 8-bit terminal); in UTF-8 no glyph is a C1
// control either.
class GlyphEncoding {
 public:
  static const GlyphEncoding& Of(CharacterSet set);

  std::string_view Bytes(std::uint8_t byte) const {
    const Glyph& glyph = glyphs_[byte];
    return {glyph.bytes.data(), glyph.length};
  }

  // Whether the byte is written as itself: one byte, the same (in every set
  // the printable ASCII characters at least), so that a run of such bytes
  // can go to the terminal as it is.
  bool WrittenAsItself(std::uint8_t byte) const {
    const Glyph& glyph = glyphs_[byte];
    return glyph.length == 1 && static_cast<std::uint8_t>(glyph.bytes[0]) == byte;
  }

  // One glyph's bytes: 1 to 3 of them.
  struct Glyph {
    std::array<char, 3> bytes{};
    std::size_t length = 0;
  };

  constexpr explicit GlyphEncoding(const std::array<Glyph, 256>& glyphs) : glyphs_(glyphs) {}

 private:
  std::array<Glyph, 256> glyphs_;
};

}  // namespace dialsort::platform
