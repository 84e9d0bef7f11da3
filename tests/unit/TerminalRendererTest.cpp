#include "platform/TerminalRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Cp437.h"
#include "fakes/FakeTerminalDevice.h"
#include "platform/PosixTerminal.h"
#include "textio/ConsoleScreen.h"

namespace dialsort {
namespace {

using platform::CellPosition;
using platform::Cp437Glyph;
using platform::Cp437Utf8;
using platform::FakeTerminalDevice;
using platform::TerminalRenderer;
using platform::TerminalSize;

// Decodes one UTF-8 character at `at`, advancing it; 0xFFFFFFFF when the
// bytes are not well-formed.
char32_t DecodeUtf8(std::string_view bytes, std::size_t& at) {
  const auto lead = static_cast<std::uint8_t>(bytes[at++]);
  int continuation = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (continuation < 0) {
    return 0xFFFFFFFF;
  }
  char32_t value = continuation == 0 ? lead : lead & (0x3F >> continuation);
  for (; continuation > 0; --continuation) {
    if (at >= bytes.size() || (static_cast<std::uint8_t>(bytes[at]) & 0xC0) != 0x80) {
      return 0xFFFFFFFF;
    }
    value = value << 6 | (static_cast<std::uint8_t>(bytes[at++]) & 0x3F);
  }
  return value;
}

// Just enough of an ECMA-48 terminal to replay what the renderer sends: cursor
// position, scrolling region, index, erase display and line, attributes,
// cursor visibility, save and restore cursor, the bell and UTF-8 text with
// automatic wrap. Anything else fails the test.
class ReplayTerminal {
 public:
  ReplayTerminal(int columns, int rows)
      : columns_(columns),
        rows_(rows),
        bottom_(rows),
        cells_(rows, std::u32string(columns, U' ')) {}

  void Feed(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const auto byte = static_cast<std::uint8_t>(bytes[at]);
      if (byte == 0x1B) {
        at = Escape(bytes, at + 1);
      } else if (byte == 0x07) {
        ++bells;
        ++at;
      } else if (byte < 0x20) {
        ADD_FAILURE() << "control byte " << int{byte} << " outside a sequence";
        ++at;
      } else {
        const char32_t glyph = DecodeUtf8(bytes, at);
        EXPECT_FALSE(glyph == 0xFFFFFFFF || (glyph >= 0x7F && glyph < 0xA0))
            << "not a printable character: " << static_cast<unsigned>(glyph);
        Put(glyph);
      }
    }
  }

  char32_t Cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  CellPosition Cursor() const { return {row_, column_}; }
  bool cursorVisible = true;
  int bells = 0;
  int scrollTop() const { return top_; }
  int scrollBottom() const { return bottom_; }

 private:
  std::size_t Escape(std::string_view bytes, std::size_t at) {
    if (at >= bytes.size()) {
      ADD_FAILURE() << "sequence cut off";
      return at;
    }
    const char kind = bytes[at++];
    switch (kind) {
      case 'D':
        Index();
        return at;
      case '7':
        saved_ = {row_, column_};
        return at;
      case '8':
        row_ = saved_.row;
        column_ = saved_.column;
        pendingWrap_ = false;
        return at;
      case '[':
        break;
      default:
        ADD_FAILURE() << "unknown escape " << kind;
        return at;
    }
    std::string parameters;
    while (at < bytes.size() && (bytes[at] < 0x40 || bytes[at] > 0x7E)) {
      parameters += bytes[at++];
    }
    if (at >= bytes.size()) {
      ADD_FAILURE() << "sequence cut off";
      return at;
    }
    Control(parameters, bytes[at]);
    return at + 1;
  }

  void Control(const std::string& parameters, char final) {
    const auto number = [&](std::size_t index, int otherwise) {
      std::vector<std::string> fields(1);
      for (char c : parameters) {
        if (c == ';') {
          fields.emplace_back();
        } else {
          fields.back().push_back(c);
        }
      }
      return index < fields.size() && !fields[index].empty() ? std::stoi(fields[index]) : otherwise;
    };
    pendingWrap_ = false;
    if (final == 'H') {
      row_ = number(0, 1);
      column_ = number(1, 1);
    } else if (final == 'r') {
      top_ = number(0, 1);
      bottom_ = number(1, rows_);
      row_ = column_ = 1;
    } else if (final == 'J' && parameters == "2") {
      for (auto& line : cells_) {
        line.assign(columns_, U' ');
      }
    } else if (final == 'K' && parameters == "2") {
      cells_[row_ - 1].assign(columns_, U' ');
    } else if (final == 'm') {
    } else if (final == 'l' && parameters == "?25") {
      cursorVisible = false;
    } else if (final == 'h' && parameters == "?25") {
      cursorVisible = true;
    } else {
      ADD_FAILURE() << "unknown sequence " << parameters << final;
    }
  }

  void Put(char32_t glyph) {
    if (pendingWrap_) {
      column_ = 1;
      Index();
    }
    cells_[row_ - 1][column_ - 1] = glyph;
    pendingWrap_ = column_ == columns_;
    if (!pendingWrap_) {
      ++column_;
    }
  }

  void Index() {
    pendingWrap_ = false;
    if (row_ == bottom_) {
      for (int row = top_; row < bottom_; ++row) {
        cells_[row - 1] = cells_[row];
      }
      cells_[bottom_ - 1].assign(columns_, U' ');
    } else if (row_ < rows_) {
      ++row_;
    }
  }

  int columns_;
  int rows_;
  int top_ = 1;
  int bottom_;
  int row_ = 1;
  int column_ = 1;
  bool pendingWrap_ = false;
  CellPosition saved_{};
  std::vector<std::u32string> cells_;
};

// A console screen drawn by the renderer on a recorded terminal.
struct Drawn {
  explicit Drawn(TerminalSize size = {80, 25}) {
    device.size = size;
    screen.ConsoleStart();
  }
  void WriteBytes(std::string_view bytes) {
    for (char byte : bytes) {
      screen.ConsoleWriteChar(static_cast<std::uint8_t>(byte));
    }
    renderer.Flush();
  }

  FakeTerminalDevice device;
  TerminalRenderer renderer{device};
  ConsoleScreen screen{renderer};
};

void ExpectTerminalShowsTheModel(const ReplayTerminal& terminal, const ConsoleScreen& screen) {
  for (int row = 1; row <= screen.Rows(); ++row) {
    for (int column = 1; column <= screen.Width(); ++column) {
      ASSERT_EQ(terminal.Cell(row, column), Cp437Glyph(screen.Cell(row, column).character))
          << "row " << row << " column " << column;
    }
  }
}

TEST(Cp437, SpotChecks) {
  struct Case {
    std::uint8_t byte;
    char32_t glyph;
    std::string_view utf8;
  };
  const std::vector<Case> cases = {
      {0x00, U' ', " "},
      {0x01, U'\u263A', "\u263A"},
      {0x07, U'\u2022', "\u2022"},
      {0x1B, U'\u2190', "\u2190"},
      {'A', U'A', "A"},
      {0x7F, U'\u2302', "\u2302"},
      {0x9B, U'\u00A2', "\u00A2"},
      {0xB0, U'\u2591', "\u2591"},
      {0xE1, U'\u00DF', "\u00DF"},
      {0xFF, U'\u00A0', "\u00A0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437Glyph(c.byte), c.glyph) << int{c.byte};
    EXPECT_EQ(Cp437Utf8(c.byte), c.utf8) << int{c.byte};
  }
}

TEST(Cp437, EveryByteIsAPrintableGlyphInWellFormedUtf8) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string_view utf8 = Cp437Utf8(static_cast<std::uint8_t>(byte));
    std::size_t at = 0;
    EXPECT_EQ(DecodeUtf8(utf8, at), Cp437Glyph(static_cast<std::uint8_t>(byte))) << byte;
    EXPECT_EQ(at, utf8.size()) << byte;
    const char32_t glyph = Cp437Glyph(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(glyph >= 0x20 && !(glyph >= 0x7F && glyph < 0xA0)) << byte;
  }
}

TEST(TerminalRenderer, AReplayedSceneShowsExactlyTheModelWithNoStrayControlBytes) {
  Drawn d;
  ReplayTerminal terminal(80, 25);
  std::string every;
  for (int byte = 0; byte < 256; ++byte) {
    every += static_cast<char>(byte);
  }
  d.screen.ClearScreen();
  d.screen.WriteLine("Sorting by State name");
  for (int k = 1; k <= 30; ++k) {
    d.screen.WriteLine("Line " + std::to_string(k) + "\t\x1b[2J\x9b" + "1m\x01\x7f\xff");
  }
  d.screen.WriteLine(every);  // every control code among the rest
  d.screen.WriteLine(std::string(80, '=') + std::string(80, '#'));
  for (const std::string& batch : d.device.writes) {
    terminal.Feed(batch);
  }
  ExpectTerminalShowsTheModel(terminal, d.screen);
  EXPECT_EQ(terminal.bells, 1);
  EXPECT_FALSE(terminal.cursorVisible);
  EXPECT_EQ(terminal.scrollBottom(), 24);
  EXPECT_EQ(terminal.Cursor().row, d.screen.CursorRow());
  EXPECT_EQ(terminal.Cursor().column, d.screen.CursorColumn());

  d.screen.RestoreConsole();
  terminal.Feed(d.device.writes.back());
  EXPECT_TRUE(terminal.cursorVisible);
  EXPECT_EQ(terminal.scrollTop(), 1);
  EXPECT_EQ(terminal.scrollBottom(), 25);
  EXPECT_EQ(terminal.Cursor().row, d.screen.CursorRow());
  EXPECT_EQ(terminal.Cursor().column, 1);
}

TEST(TerminalRenderer, CursorCodesAndFormFeedAreMirroredToo) {
  Drawn d(TerminalSize{40, 10});
  ReplayTerminal terminal(40, 10);
  d.screen.ClearScreen();
  d.WriteBytes(
      "abc\x1c\x1c"
      "d\x1e\x1e"
      "e\x1d\x1d\x1d"
      "f\x1f"
      "g\x0b"
      "h");
  d.WriteBytes(std::string(40, '.') +
               "\x1c"
               "i");
  d.WriteBytes(
      "\x0c"
      "after form feed\r\r\r\r\r\r\r\r\r\r\r\r"
      "end");
  for (const std::string& batch : d.device.writes) {
    terminal.Feed(batch);
  }
  ExpectTerminalShowsTheModel(terminal, d.screen);
}

TEST(TerminalRenderer, EachConsoleServiceIsOneWrite) {
  Drawn d;
  EXPECT_TRUE(d.device.writes.empty()) << "ConsoleStart draws nothing";
  d.screen.ClearScreen();
  EXPECT_EQ(d.device.writes.size(), 1u);
  for (int k = 1; k <= 30; ++k) {
    d.screen.WriteLine(std::string(100, 'x') + "\ttab\x07");
  }
  EXPECT_EQ(d.device.writes.size(), 31u);
  d.screen.RestoreConsole();
  EXPECT_EQ(d.device.writes.size(), 32u);
}

TEST(TerminalRenderer, TheFirstOperationHidesTheCursorAndSetsThePrintArea) {
  Drawn d;
  d.screen.WriteLine("x");
  const std::string& first = d.device.writes.front();
  EXPECT_EQ(first.rfind("\x1b[?25l\x1b[0;37;40m\x1b[1;24r", 0), 0u) << first;
  EXPECT_TRUE(d.screen.CursorHidden());
  EXPECT_TRUE(d.device.restoreNeeded);
  EXPECT_EQ(d.device.restoreBytes, TerminalRenderer::kRestoreSequence);
}

TEST(TerminalRenderer, RestoreShowsTheCursorAtTheLogicalCursorWithTheWholeScreenScrolling) {
  Drawn d;
  d.screen.ClearScreen();
  d.screen.WriteLine("one");
  d.screen.WriteLine("two");
  d.screen.RestoreConsole();
  EXPECT_EQ(d.device.writes.back(), "\x1b[r\x1b[0m\x1b[3;1H\x1b[?25h");
  EXPECT_FALSE(d.device.restoreNeeded);
  EXPECT_FALSE(d.screen.CursorHidden());
}

TEST(TerminalRenderer, AfterPrepareForReportRestoreShowsTheCursorWithoutMovingIt) {
  Drawn d;
  d.screen.ClearScreen();
  d.screen.WriteLine("one");
  d.screen.PrepareForReport();
  EXPECT_EQ(d.device.writes.back(), "\x1b[r\x1b[0m\x1b[2;1H");
  EXPECT_TRUE(d.device.restoreNeeded) << "the cursor is still hidden";
  d.screen.RestoreConsole();
  EXPECT_EQ(d.device.writes.back(), "\x1b[?25h");
  EXPECT_FALSE(d.device.restoreNeeded);
}

TEST(TerminalRenderer, AnUntouchedConsoleRestoresNothing) {
  Drawn d;
  d.screen.PrepareForReport();
  d.screen.RestoreConsole();
  EXPECT_TRUE(d.device.writes.empty());
  EXPECT_FALSE(d.device.restoreNeeded);
}

TEST(TerminalRenderer, TheRestoreSequenceLeavesTheCursorWhereItStands) {
  ReplayTerminal terminal(80, 25);
  terminal.Feed("\x1b[1;24r\x1b[?25l\x1b[7;3H");
  terminal.Feed(TerminalRenderer::kRestoreSequence);
  EXPECT_TRUE(terminal.cursorVisible);
  EXPECT_EQ(terminal.scrollBottom(), 25);
  EXPECT_EQ(terminal.Cursor().row, 7);
  EXPECT_EQ(terminal.Cursor().column, 3);
}

TEST(CursorReport, ParsesTheTerminalsAnswer) {
  struct Case {
    std::string_view reply;
    std::optional<CellPosition> expected;
  };
  const std::vector<Case> cases = {
      {"\x1b[12;40R", CellPosition{12, 40}},
      {"typed\x1b[1;1R", CellPosition{1, 1}},
      {"", std::nullopt},
      {"\x1b[12;40", std::nullopt},
      {"\x1b[;4R", std::nullopt},
      {"\x1b[0;4R", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto parsed = platform::ParseCursorReport(c.reply);
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.reply;
    if (parsed) {
      EXPECT_EQ(parsed->row, c.expected->row);
      EXPECT_EQ(parsed->column, c.expected->column);
    }
  }
}

}  // namespace
}  // namespace dialsort
