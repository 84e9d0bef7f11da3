#include "platform/terminal/TerminalRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeTerminalDevice.h"
#include "fakes/ReplayTerminal.h"
#include "platform/Bytes.h"
#include "platform/Cp437.h"
#include "platform/terminal/GlyphEncoding.h"
#include "textio/ConsoleScreen.h"

namespace dialsort {
namespace {

using platform::Cp437Glyph;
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

// A byte's glyph as the renderer writes it to a UTF-8 terminal.
std::string_view Utf8Glyph(std::uint8_t byte) {
  return platform::GlyphEncoding::Of(platform::CharacterSet::Utf8).Bytes(byte);
}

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
    EXPECT_EQ(Utf8Glyph(c.byte), c.utf8) << int{c.byte};
  }
}

TEST(Cp437, EveryByteIsAPrintableGlyphInWellFormedUtf8) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string_view utf8 = Utf8Glyph(static_cast<std::uint8_t>(byte));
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

// The characters of a row go to the terminal as their glyphs, byte for byte,
// in every character set: the runs of bytes that are their own glyphs, and
// the bytes before, between and after them.
TEST(TerminalRenderer, ARowOfCharactersIsSentAsItsGlyphsInEverySet) {
  std::string every;
  for (int byte = 0; byte < 256; ++byte) {
    every += static_cast<char>(byte);
  }
  const std::string glyph = "\x81";  // a letter of 80h-9Fh, in no set written as itself
  const std::vector<std::string> rows = {
      glyph + "abc",
      "abc" + glyph,
      "a" + glyph + "\xC9" + "b",
      "\x7F\xFF",
      "\x1b[2J\x9b" + std::string("1m"),
      every.substr(0, 64),
      every.substr(64, 64),
      every.substr(128, 64),
      every.substr(192, 64),
  };
  for (const platform::CharacterSet set :
       {platform::CharacterSet::Utf8, platform::CharacterSet::Cp437, platform::CharacterSet::Latin1,
        platform::CharacterSet::Latin9, platform::CharacterSet::Ascii}) {
    const platform::GlyphEncoding& glyphs = platform::GlyphEncoding::Of(set);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const std::string& row = rows[k];
      SCOPED_TRACE(testing::Message() << "set " << static_cast<int>(set) << ", row " << k);
      FakeTerminalDevice device;
      device.size = TerminalSize{80, 25};
      TerminalRenderer renderer(device, set);
      renderer.BeginScreen({80, 25});
      renderer.PutCharacters({2, 1}, platform::AsBytes(row));
      renderer.Flush();
      std::string sent = "\x1b[2;1H";
      for (char byte : row) {
        sent += glyphs.Bytes(static_cast<std::uint8_t>(byte));
      }
      EXPECT_TRUE(device.Output().ends_with(sent));
    }
  }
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

// Where the device can tell when the process waits, the lines wait for that
// moment (or for a buffer's worth) and go in one write, the very bytes that
// they would have been one by one; a report and the end go at once.
TEST(TerminalRenderer, LinesAreHeldUntilTheProcessWaits) {
  Drawn eachAtOnce;
  Drawn held;
  held.device.holdsUntilWaiting = true;
  const auto lines = [](Drawn& d, int count) {
    for (int k = 1; k <= count; ++k) {
      d.screen.WriteLine("Line " + std::to_string(k) + std::string(70, '.'));
    }
  };
  for (Drawn* d : {&eachAtOnce, &held}) {
    d->screen.ClearScreen();
    lines(*d, 10);
  }
  EXPECT_TRUE(held.device.writes.empty()) << "ten lines are held";
  held.device.ProcessWaits();
  ASSERT_EQ(held.device.writes.size(), 1u);
  EXPECT_EQ(held.device.Output(), eachAtOnce.device.Output());

  for (Drawn* d : {&eachAtOnce, &held}) {
    lines(*d, 100);
  }
  EXPECT_GT(held.device.writes.size(), 1u) << "a buffer's worth goes without a wait";
  for (std::size_t k = 1; k < held.device.writes.size(); ++k) {
    EXPECT_LE(held.device.writes[k].size(), std::size_t{4096 + 100});
  }
  for (Drawn* d : {&eachAtOnce, &held}) {
    d->screen.PrepareForReport();
  }
  EXPECT_EQ(held.device.Output(), eachAtOnce.device.Output()) << "the report follows at once";
  for (Drawn* d : {&eachAtOnce, &held}) {
    d->screen.RestoreConsole();
  }
  EXPECT_EQ(held.device.Output(), eachAtOnce.device.Output());
  EXPECT_FALSE(held.device.restoreNeeded);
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

// What a terminal smaller than the screen must show: the screen's rows up
// to the cursor's row, as many as fit, cut to its width, and the cursor
// among them.
void ExpectTheViewUpToTheCursor(const ReplayTerminal& terminal, const ConsoleScreen& screen,
                                TerminalSize size, const std::string& when) {
  SCOPED_TRACE(when);
  for (const std::string& fault : terminal.faults) {
    ADD_FAILURE() << fault;
  }
  const int rows = std::min(size.rows, screen.Rows());
  const int columns = std::min(size.columns, screen.Width());
  const int top = std::max(1, screen.CursorRow() - rows + 1);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      ASSERT_EQ(terminal.Cell(row, column),
                Cp437Glyph(screen.Cell(top + row - 1, column).character))
          << "terminal row " << row << " column " << column;
    }
  }
  EXPECT_EQ(terminal.Cursor().row, screen.CursorRow() - top + 1);
}

// A screen drawn on a terminal that is resized from 80 x 25 once the
// heading is drawn, each batch replayed on a terminal of the new size.
struct ResizedRun {
  explicit ResizedRun(TerminalSize size) : size(size), terminal(size.columns, size.rows) {
    d.screen.ClearScreen();
    d.screen.WriteLine("Sorting by State name");
    d.device.size = size;
    d.device.repaintDue = true;
    fed = d.device.writes.size();
  }
  // The bytes of the batches since the last call, replayed.
  std::size_t Show() {
    std::size_t bytes = 0;
    for (; fed < d.device.writes.size(); ++fed) {
      terminal.Feed(d.device.writes[fed]);
      bytes += d.device.writes[fed].size();
    }
    return bytes;
  }

  Drawn d;
  TerminalSize size;
  ReplayTerminal terminal;
  std::size_t fed = 0;
};

// Resized smaller during the run, or too small for a screen of its own from
// the start: after every line the terminal shows the rows up to the cursor,
// the line just written last among them, as the listing scrolls and as the
// cursor codes move the cursor up and down.
TEST(TerminalRenderer, ASmallerTerminalShowsTheRowsUpToTheCursor) {
  for (const TerminalSize size :
       {TerminalSize{60, 24}, TerminalSize{50, 12}, TerminalSize{80, 2}, TerminalSize{40, 1}}) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    ResizedRun run(size);
    for (int k = 1; k <= 30; ++k) {
      const std::string line = "Line " + std::to_string(k) + std::string(60, '.') + "end";
      run.d.screen.WriteLine(k == 20 ? line +
                                           "\x0b"
                                           "home\x1f\x1f"
                                           "down"
                                     : line);
      run.Show();
      ExpectTheViewUpToTheCursor(run.terminal, run.d.screen, size,
                                 "after line " + std::to_string(k));
    }
    run.d.WriteBytes(
        "\x0c"
        "after form feed\r");
    run.Show();
    ExpectTheViewUpToTheCursor(run.terminal, run.d.screen, size, "after a form feed");
  }
}

// After the one repaint that a shrink makes due, a line costs what it costs
// on a terminal of the screen's size: a scroll and the line, never the whole
// screen drawn again.
TEST(TerminalRenderer, AfterAShrinkALineIsAScrollAndTheLine) {
  ResizedRun run(TerminalSize{60, 15});
  const std::string line(58, '=');
  for (int k = 1; k <= 40; ++k) {
    run.d.screen.WriteLine(line);
    const std::size_t bytes = run.Show();
    if (k == 1) {
      continue;  // the repaint at the new size
    }
    EXPECT_EQ(run.d.device.writes.back().find("\x1b[2J"), std::string::npos) << "line " << k;
    EXPECT_LE(bytes, line.size() + 16) << "line " << k;
  }
  ExpectTheViewUpToTheCursor(run.terminal, run.d.screen, run.size, "at the end");
}

// Grown back to the screen's size, the terminal shows the whole screen
// again.
TEST(TerminalRenderer, GrownBackTheTerminalShowsTheWholeScreen) {
  ResizedRun run(TerminalSize{60, 10});
  for (int k = 1; k <= 30; ++k) {
    run.d.screen.WriteLine("Line " + std::to_string(k));
  }
  run.d.device.size = TerminalSize{80, 25};
  run.d.device.repaintDue = true;
  run.d.screen.WriteLine("Line 31");
  ReplayTerminal terminal(80, 25);
  terminal.Feed(run.d.device.Output());
  ExpectTerminalShowsTheModel(terminal, run.d.screen);
}

// A report and the pause's prompt written straight to a smaller terminal,
// and a repaint at the pause on it: both show the report and the prompt,
// and after the pause's line end the cursor is on the row below them.
TEST(TerminalRenderer, ASmallerTerminalShowsTheReportAndThePrompt) {
  for (const bool resizedAtThePause : {false, true}) {
    SCOPED_TRACE(resizedAtThePause);
    const TerminalSize size{60, 8};
    Drawn d;
    d.screen.ClearScreen();
    for (int k = 1; k <= 12; ++k) {
      d.screen.WriteLine("Line " + std::to_string(k));
    }
    if (!resizedAtThePause) {
      d.device.size = size;
      d.device.repaintDue = true;
    }
    d.screen.PrepareForReport();
    std::string reported;
    for (std::string_view bytes : {kReport, kPrompt}) {
      reported += bytes;
      d.screen.KeepReportBytes(bytes);
    }
    if (resizedAtThePause) {
      d.device.size = size;
      d.device.repaintDue = true;
      d.screen.RepaintIfDue();  // the pause's wait
    }
    ReplayTerminal terminal(size.columns, size.rows);
    terminal.Feed(d.device.Output());
    if (!resizedAtThePause) {
      terminal.Feed(reported);
    }
    ExpectTheViewUpToTheCursor(terminal, d.screen, size, "at the pause");
    d.screen.KeepReportBytes("\r\n");
    terminal.Feed("\r\n");
    const std::size_t end = d.device.writes.size();
    d.screen.RestoreConsole();
    for (std::size_t k = end; k < d.device.writes.size(); ++k) {
      terminal.Feed(d.device.writes[k]);
    }
    ExpectTheViewUpToTheCursor(terminal, d.screen, size, "at the end");
    EXPECT_TRUE(terminal.cursorVisible);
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
