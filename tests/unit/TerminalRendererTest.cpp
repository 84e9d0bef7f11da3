#include "platform/terminal/TerminalRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeTerminalDevice.h"
#include "fakes/ReplayTerminal.h"
#include "platform/Cp437.h"
#include "platform/terminal/Cp437Utf8.h"
#include "textio/ConsoleScreen.h"

namespace dialsort {
namespace {

using platform::Cp437Glyph;
using platform::Cp437Utf8;
using platform::DecodeUtf8;
using platform::FakeTerminalDevice;
using platform::ReplayTerminal;
using platform::TerminalRenderer;
using platform::TerminalSize;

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
  for (const std::string& fault : terminal.faults) {
    ADD_FAILURE() << fault;
  }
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
  EXPECT_EQ(terminal.ScrollBottom(), 24);
  EXPECT_EQ(terminal.Cursor().row, d.screen.CursorRow());
  EXPECT_EQ(terminal.Cursor().column, d.screen.CursorColumn());

  d.screen.RestoreConsole();
  terminal.Feed(d.device.writes.back());
  EXPECT_TRUE(terminal.cursorVisible);
  EXPECT_EQ(terminal.ScrollTop(), 1);
  EXPECT_EQ(terminal.ScrollBottom(), 25);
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
  // Attribute 07h is the terminal's own default colours.
  EXPECT_EQ(first.rfind("\x1b[?25l\x1b[0m\x1b[1;24r", 0), 0u) << first;
  EXPECT_TRUE(d.screen.CursorHidden());
  EXPECT_TRUE(d.device.restoreNeeded);
  EXPECT_EQ(d.device.undoBytes, TerminalRenderer::kRestoreSequence);
}

TEST(TerminalRenderer, NoColourButTheTerminalsDefaultIsEverSelected) {
  Drawn d(TerminalSize{40, 10});
  ReplayTerminal terminal(40, 10);
  d.screen.ClearScreen();
  d.screen.WriteLine("text");
  d.screen.PrepareForReport();
  d.screen.RestoreConsole();
  terminal.Feed(d.device.Output());
  EXPECT_FALSE(terminal.otherAttributesSeen);
  EXPECT_TRUE(terminal.faults.empty());
}

// What a stop or an abrupt end puts back: the undo bytes after a batch cut
// anywhere leave a sane terminal with the cursor where it stood.
TEST(TerminalRenderer, UndoAfterACutBatch) {
  Drawn probe;
  probe.screen.ClearScreen();
  probe.screen.WriteLine("Line 1\tand more");
  const std::string batch = probe.device.Output();
  for (std::size_t cut = 0; cut <= batch.size(); ++cut) {
    SCOPED_TRACE(cut);
    ReplayTerminal terminal(80, 25);
    terminal.Feed(std::string_view(batch).substr(0, cut));
    const platform::CellPosition before = terminal.Cursor();
    terminal.Feed(probe.device.undoBytes);
    EXPECT_TRUE(terminal.InGroundState());
    EXPECT_TRUE(terminal.cursorVisible);
    EXPECT_TRUE(terminal.defaultAttributes);
    EXPECT_EQ(terminal.ScrollTop(), 1);
    EXPECT_EQ(terminal.ScrollBottom(), 25);
    EXPECT_EQ(terminal.Cursor().row, before.row);
    EXPECT_EQ(terminal.Cursor().column, before.column);
  }
}

// A report and the pause's prompt as the frame writes them.
constexpr std::string_view kReport = "\r\nDisk full in module DIALSORT at address 0000:0000\r\n";
constexpr std::string_view kPrompt = "\r\nHit any key to return to system";

// A run that is stopped in the middle of any of its writes (the terminal
// put back, the shell's lines written on it, the rest of the write coming
// after them), then continued: once a repaint is due, the next console
// service (or the pause, or the end itself) draws the whole screen again,
// and the terminal ends exactly as after the same run without the stop, the
// report and the prompt included.
TEST(TerminalRenderer, ARunStoppedInAnyWriteEndsAsTheRunWithoutTheStop) {
  struct Run {
    Drawn d;
    ReplayTerminal terminal{80, 25};
    std::size_t fed = 0;
    void Show() {
      for (; fed < d.device.writes.size(); ++fed) {
        terminal.Feed(d.device.writes[fed]);
      }
    }
    // What the report's streams do: the bytes go straight to the terminal,
    // and the screen keeps them.
    void Report(std::string_view bytes) {
      Show();
      terminal.Feed(bytes);
      d.screen.KeepReportBytes(bytes);
    }
    void Steps() {
      d.screen.ClearScreen();
      d.screen.WriteLine("Sorting by State name");
      for (int k = 1; k <= 30; ++k) {
        d.screen.WriteLine("Line " + std::to_string(k) + "\tof the listing");
      }
      d.screen.PrepareForReport();
      Report(kReport);
      Report(kPrompt);
      d.screen.RepaintIfDue();  // the pause's wait
      Report("\r\n");
      d.screen.RestoreConsole();
      Show();
    }
  };
  Run reference;
  reference.Steps();
  for (std::size_t stopIn = 1; stopIn <= reference.d.device.writes.size(); ++stopIn) {
    SCOPED_TRACE(stopIn);
    Run run;
    run.d.device.stopInWrite = stopIn;
    run.d.device.shellLines = "\r\n[1]+  Stopped    dialsort\r\n$ fg\r\ndialsort\r\n";
    run.Steps();
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        ASSERT_EQ(run.terminal.Cell(row, column), reference.terminal.Cell(row, column))
            << "row " << row << " column " << column;
      }
    }
    EXPECT_EQ(run.terminal.Cursor().row, reference.terminal.Cursor().row);
    EXPECT_EQ(run.terminal.Cursor().column, reference.terminal.Cursor().column);
    EXPECT_TRUE(run.terminal.cursorVisible);
    EXPECT_EQ(run.terminal.ScrollBottom(), 25);
    EXPECT_FALSE(run.d.device.restoreNeeded);
  }
}

// Resized smaller during the run: the screen keeps its size, and the
// terminal shows what fits of it after every line, also where its print
// area does not fit and a scroll is shown by drawing it again.
TEST(TerminalRenderer, ASmallerTerminalShowsWhatFitsOfTheScreen) {
  for (const TerminalSize smaller : {TerminalSize{60, 24}, TerminalSize{50, 12}}) {
    SCOPED_TRACE(smaller.rows);
    Drawn d;
    d.screen.ClearScreen();
    d.screen.WriteLine("Sorting by State name");
    d.device.size = smaller;
    d.device.repaintDue = true;
    ReplayTerminal terminal(smaller.columns, smaller.rows);
    std::size_t fed = d.device.writes.size();
    for (int k = 1; k <= 30; ++k) {
      d.screen.WriteLine("Line " + std::to_string(k) + std::string(60, '.') + "end");
      for (; fed < d.device.writes.size(); ++fed) {
        terminal.Feed(d.device.writes[fed]);
      }
      EXPECT_TRUE(terminal.faults.empty());
      // The line just written, and all above it; a scroll out of view is
      // drawn again by the next service.
      d.screen.RepaintIfDue();
      for (; fed < d.device.writes.size(); ++fed) {
        terminal.Feed(d.device.writes[fed]);
      }
      for (int row = 1; row <= smaller.rows; ++row) {
        for (int column = 1; column <= smaller.columns; ++column) {
          ASSERT_EQ(terminal.Cell(row, column), Cp437Glyph(d.screen.Cell(row, column).character))
              << "line " << k << " row " << row << " column " << column;
        }
      }
    }
  }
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
  terminal.Feed("\x1b[1;24r\x1b[?25l\x1b[7;3H\x1b[");
  terminal.Feed(TerminalRenderer::kRestoreSequence);
  EXPECT_TRUE(terminal.faults.empty());
  EXPECT_TRUE(terminal.cursorVisible);
  EXPECT_EQ(terminal.ScrollBottom(), 25);
  EXPECT_EQ(terminal.Cursor().row, 7);
  EXPECT_EQ(terminal.Cursor().column, 3);
}

}  // namespace
}  // namespace dialsort
