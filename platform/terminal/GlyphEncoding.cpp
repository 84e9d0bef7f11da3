#include "platform/terminal/GlyphEncoding.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/Cp437.h"

namespace dialsort::platform {
namespace {

using Glyph = GlyphEncoding::Glyph;

// For every byte of the PC character set, the ASCII character that looks
// most like its glyph: a letter without its accent, the lines of the
// box-drawing glyphs as - = | and their corners and joints as +, shades and
// blocks as #, an arrow or a triangle as the sign it points like, a Greek
// letter as the Latin one it is written like; "?" where nothing looks like
// it. Bytes 20h to 7Eh are ASCII themselves. (The rows are cut where two
// question marks would begin a trigraph.)
constexpr std::string_view kNearestAscii =
    // 00h-1Fh: faces, suits, notes, arrows
    " ??????*?o?????*><|!?"
    "?-|^v><L-^v"
    // 20h-7Fh: ASCII, then the house
    " !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmnopqrstuvwxyz{|}~?"
    // 80h-9Fh: accented letters, currency signs
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    // A0h-BFh: accented letters, signs, shades, box drawing
    "aiounNao?--?"
    "?!<>###|++++++|+++++"
    // C0h-DFh: box drawing, blocks
    "++++-++++++++=+++++++++++++#####"
    // E0h-FFh: Greek letters, mathematical signs
    "aB????ut???d??e?=?><?"
    "?/~o..vn2# ";
static_assert(kNearestAscii.size() == 256);

// ISO-8859-15 where it differs from ISO-8859-1: the code points of Latin-1
// that it does not hold (at A4h, A6h, A8h, B4h, B8h, BCh, BDh and BEh, which
// hold other letters there).
constexpr std::array<char16_t, 8> kNotInLatin9 = {u'\u00A4', u'\u00A6', u'\u00A8', u'\u00B4',
                                                  u'\u00B8', u'\u00BC', u'\u00BD', u'\u00BE'};

constexpr Glyph OneByte(std::uint8_t byte) {
  Glyph glyph;
  glyph.bytes[0] = static_cast<char>(byte);
  glyph.length = 1;
  return glyph;
}

// The glyph in UTF-8, as Cp437.h encodes it.
constexpr Glyph Utf8(std::size_t byte) {
  const Utf8Glyph encoded = Cp437GlyphInUtf8(static_cast<std::uint8_t>(byte));
  Glyph glyph;
  glyph.bytes = encoded.bytes;
  glyph.length = encoded.length;
  return glyph;
}

constexpr bool IsPrintableAscii(char32_t codePoint) {
  return codePoint >= 0x20 && codePoint < 0x7F;
}

// A byte that an 8-bit terminal shows as a character, never as a control.
constexpr bool IsPrintableEightBit(std::size_t byte) {
  return IsPrintableAscii(static_cast<char32_t>(byte)) || byte >= 0xA0;
}

constexpr Glyph NearestAscii(std::size_t byte) {
  return OneByte(static_cast<std::uint8_t>(kNearestAscii[byte]));
}

constexpr Glyph Encode(CharacterSet set, std::size_t byte) {
  const char16_t glyph = kCp437Glyphs[byte];
  switch (set) {
    case CharacterSet::Utf8:
      return Utf8(byte);
    case CharacterSet::Cp437:
      return IsPrintableEightBit(byte) ? OneByte(static_cast<std::uint8_t>(byte))
                                       : NearestAscii(byte);
    case CharacterSet::Latin1:
    case CharacterSet::Latin9: {
      const bool inLatin1 = glyph < 0x100 && IsPrintableEightBit(glyph);
      const bool inSet = inLatin1 && (set == CharacterSet::Latin1 ||
                                      std::find(kNotInLatin9.begin(), kNotInLatin9.end(), glyph) ==
                                          kNotInLatin9.end());
      return inSet ? OneByte(static_cast<std::uint8_t>(glyph)) : NearestAscii(byte);
    }
    case CharacterSet::Ascii:
      break;
  }
  return IsPrintableAscii(glyph) ? OneByte(static_cast<std::uint8_t>(glyph)) : NearestAscii(byte);
}

constexpr GlyphEncoding EncodingOf(CharacterSet set) {
  std::array<Glyph, 256> glyphs{};
  for (std::size_t byte = 0; byte < glyphs.size(); ++byte) {
    glyphs[byte] = Encode(set, byte);
  }
  return GlyphEncoding(glyphs);
}

// Every set's glyphs, worked out at compile time.
constexpr std::array<GlyphEncoding, 5> kEncodings = {
    EncodingOf(CharacterSet::Utf8), EncodingOf(CharacterSet::Cp437),
    EncodingOf(CharacterSet::Latin1), EncodingOf(CharacterSet::Latin9),
    EncodingOf(CharacterSet::Ascii)};

// A codeset's name without case, "-", "_" or ".", as the spellings differ
// from one C library to another.
std::string Squeezed(std::string_view name) {
  std::string squeezed;
  for (char c : name) {
    if (c >= 'a' && c <= 'z') {
      squeezed.push_back(static_cast<char>(c - 'a' + 'A'));
    } else if (c != '-' && c != '_' && c != '.') {
      squeezed.push_back(c);
    }
  }
  return squeezed;
}

// The names of each set, squeezed.
struct SetName {
  std::string_view name;
  CharacterSet set;
};
constexpr std::array<SetName, 10> kSetNames = {{
    {"UTF8", CharacterSet::Utf8},
    {"IBM437", CharacterSet::Cp437},
    {"CP437", CharacterSet::Cp437},
    {"437", CharacterSet::Cp437},
    {"ISO88591", CharacterSet::Latin1},
    {"LATIN1", CharacterSet::Latin1},
    {"CP1252", CharacterSet::Latin1},
    {"WINDOWS1252", CharacterSet::Latin1},
    {"ISO885915", CharacterSet::Latin9},
    {"LATIN9", CharacterSet::Latin9},
}};

}  // namespace

CharacterSet CharacterSetNamed(std::string_view codeset) {
  const std::string squeezed = Squeezed(codeset);
  for (const SetName& known : kSetNames) {
    if (squeezed == known.name) {
      return known.set;
    }
  }
  return CharacterSet::Ascii;
}

const GlyphEncoding& GlyphEncoding::Of(CharacterSet set) {
  return kEncodings[static_cast<std::size_t>(set)];
}

}  // namespace dialsort::platform
