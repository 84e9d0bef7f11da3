/*
 * Checks how single CP437 bytes become output bytes for each terminal character set. The first
 * tests query the encoding directly, over the full byte range and then against a table of chosen
 * glyphs, and another maps codeset names to sets. The last sends one line through a ConsoleScreen
 * and both terminal kinds, so the same translation is also seen in what reaches the device.
 */
#include "platform/terminal/GlyphEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeTerminalDevice.h"
#include "platform/Cp437.h"
#include "platform/terminal/PlainLineTerminal.h"
#include "platform/terminal/TerminalRenderer.h"
#include "textio/ConsoleScreen.h"

namespace dialsort {
namespace {

using platform::CharacterSet;
using platform::CharacterSetNamed;
using platform::GlyphEncoding;

// Utf8 is left out because its glyphs may take several bytes, which would break the one-byte rule
// checked with this list.
constexpr CharacterSet kEightBitSets[] = {CharacterSet::Cp437, CharacterSet::Latin1,
                                          CharacterSet::Latin9, CharacterSet::Ascii};

TEST(GlyphEncoding, OutsideUtf8EveryGlyphIsOnePrintableByteAndNeverAControl) {
  for (const CharacterSet set : kEightBitSets) {
    SCOPED_TRACE(static_cast<int>(set));
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int byte = 0; byte < 256; ++byte) {
      const std::string_view glyph = GlyphEncoding::Of(set).Bytes(static_cast<std::uint8_t>(byte));
      ASSERT_EQ(glyph.size(), 1u) << byte;
      const auto sent = static_cast<std::uint8_t>(glyph[0]);
      // The refused ranges are 00h-1Fh, 7Fh and 80h-9Fh, which a terminal may take as controls.
      EXPECT_TRUE(sent >= 0x20 && sent != 0x7F && !(sent >= 0x80 && sent < 0xA0))
          << "byte " << byte << " is sent as " << int{sent};
    }
  }
}

TEST(GlyphEncoding, EachSetWritesTheGlyphItHoldsOrTheNearestOne) {
  struct Case {
    std::uint8_t byte;
    std::string_view utf8, cp437, latin1, latin9, ascii;
  };
  // A set that holds a glyph can still get a substitute: 81h and 9Bh are CP437's own codes, yet
  // the Cp437 column expects "u" and "c", since 80h-9Fh is not sent. E1h lies outside that range
  // and goes out unchanged.
  const std::vector<Case> cases = {
      {'A', "A", "A", "A", "A", "A"},
      {0x00, " ", " ", " ", " ", " "},
      {0x01, "\u263A", "?", "?", "?", "?"},        // a face: nothing like it
      {0x1B, "\u2190", "<", "<", "<", "<"},        // an arrow
      {0x15, "\u00A7", "?", "\xA7", "\xA7", "?"},  // the section sign
      {0x81, "\u00FC", "u", "\xFC", "\xFC", "u"},  // a letter of 80h-9Fh
      {0x9B, "\u00A2", "c", "\xA2", "\xA2", "c"},  // the cent sign
      {0xAB, "\u00BD", "\xAB", "\xBD", "?", "?"},  // one half: not in ISO-8859-15
      {0xB3, "\u2502", "\xB3", "|", "|", "|"},     // box drawing
      {0xC9, "\u2554", "\xC9", "+", "+", "+"},
      {0xCD, "\u2550", "\xCD", "=", "=", "="},
      {0xDB, "\u2588", "\xDB", "#", "#", "#"},  // a block
      {0xE1, "\u00DF", "\xE1", "\xDF", "\xDF", "B"},
      {0xFF, "\u00A0", "\xFF", "\xA0", "\xA0", " "},  // no-break space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.byte});
    EXPECT_EQ(GlyphEncoding::Of(CharacterSet::Utf8).Bytes(c.byte), c.utf8);
    EXPECT_EQ(GlyphEncoding::Of(CharacterSet::Cp437).Bytes(c.byte), c.cp437);
    EXPECT_EQ(GlyphEncoding::Of(CharacterSet::Latin1).Bytes(c.byte), c.latin1);
    EXPECT_EQ(GlyphEncoding::Of(CharacterSet::Latin9).Bytes(c.byte), c.latin9);
    EXPECT_EQ(GlyphEncoding::Of(CharacterSet::Ascii).Bytes(c.byte), c.ascii);
  }
}

TEST(GlyphEncoding, CodesetNamesInTheirUsualSpellings) {
  struct Case {
    std::string_view name;
    CharacterSet set;
  };
  // KOI8-R matches no supported set and falls back to Ascii. CP1252 can share Latin1 because the
  // two differ only in 80h-9Fh.
  const std::vector<Case> cases = {
      {"UTF-8", CharacterSet::Utf8},           {"utf8", CharacterSet::Utf8},
      {"IBM437", CharacterSet::Cp437},         {"CP437", CharacterSet::Cp437},
      {"ISO-8859-1", CharacterSet::Latin1},    {"ISO8859-1", CharacterSet::Latin1},
      {"CP1252", CharacterSet::Latin1},        {"ISO-8859-15", CharacterSet::Latin9},
      {"ANSI_X3.4-1968", CharacterSet::Ascii}, {"US-ASCII", CharacterSet::Ascii},
      {"KOI8-R", CharacterSet::Ascii},         {"", CharacterSet::Ascii},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharacterSetNamed(c.name), c.set) << c.name;
  }
}

// Both ways of drawing the screen write the glyphs of the set they are given.
TEST(GlyphEncoding, TheRenderersWriteTheirSetsGlyphs) {
  for (const bool addressable : {true, false}) {
    SCOPED_TRACE(addressable);
    // A fresh device for each pass keeps one terminal's output from satisfying the other's check.
    platform::FakeTerminalDevice device;
    platform::TerminalRenderer renderer(device, CharacterSet::Latin1);
    platform::PlainLineTerminal plain(device, CharacterSet::Latin1);
    ConsoleScreen screen(addressable ? static_cast<platform::Terminal&>(renderer) : plain);
    screen.ConsoleStart();
    screen.ClearScreen();
    // The escape byte must come out as its arrow's substitute "<", which leaves "[2J" as plain
    // text instead of a clear-screen sequence.
    screen.WriteLine("M\x81nchen \xB3 \x1b[2J");
    EXPECT_NE(device.Output().find("M\xFCnchen | <[2J"), std::string::npos) << device.Output();
  }
}

}  // namespace
}  // namespace dialsort
