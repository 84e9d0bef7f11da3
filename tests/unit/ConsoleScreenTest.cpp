/*
 * Checks the cell grid, cursor and scrolling of a text screen held in memory, fed with whole lines
 * or single bytes. A test builds a `Screen`, which starts the screen on a fake terminal, drives it
 * through `WriteLine`, `ConsoleWriteChar` or `ClearScreen`, then reads rows, cells and the cursor
 * back. Rows and columns count from 1. The last row lies outside the print area, so line ends
 * scroll only the rows above it. A cursor column one past the width means that the row is full and
 * its wrap is still pending.
 */
#include "textio/ConsoleScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeTerminalDevice.h"
#include "platform/terminal/TerminalRenderer.h"

namespace dialsort {
namespace {

using platform::CellPosition;
using platform::FakeTerminalDevice;
using platform::TerminalRenderer;
using platform::TerminalSize;

// Matches a blank row only at the default width of 80; tests with another width build their own.
const std::string kBlankRow(80, ' ');

// A screen drawn on a recorded terminal of the given size (80 x 25 when the
// terminal cannot tell).
struct Screen {
  // The size has to be on the device before `ConsoleStart`, which settles the screen's dimensions
  // from it.
  explicit Screen(std::optional<TerminalSize> size = std::nullopt) {
    device.size = size;
    screen.ConsoleStart();
  }

  // The first `count` characters of a row.
  std::string Row(int row, std::size_t count) const { return screen.RowText(row).substr(0, count); }
  CellPosition Cursor() const { return {screen.CursorRow(), screen.CursorColumn()}; }
  // Puts the cursor at a cell of the print area with the cursor codes.
  void MoveTo(int row, int column) {
    // Code 11 homes the cursor, 31 moves it down and 28 right, so `MoveTo(5, 10)` sends one 11,
    // four 31s and nine 28s. The column must not exceed the width: a 28 sent in column 80 goes on
    // to the next row.
    screen.ConsoleWriteChar(11);
    for (int i = 1; i < row; ++i) {
      screen.ConsoleWriteChar(31);
    }
    for (int i = 1; i < column; ++i) {
      screen.ConsoleWriteChar(28);
    }
  }
  void Write(const std::string& text) {
    for (char byte : text) {
      // `char` may be signed, so the cast keeps a byte such as 0x80 at 128 instead of a negative
      // value.
      screen.ConsoleWriteChar(static_cast<std::uint8_t>(byte));
    }
  }

  // Members are initialized in the order of their declaration, and the renderer needs the device
  // as the screen needs the renderer. Keep this order.
  FakeTerminalDevice device;
  TerminalRenderer renderer{device};
  ConsoleScreen screen{renderer};
};

// `column` may be the width plus one, 81 on the default screen, to expect a pending wrap.
void ExpectCursor(const Screen& s, int row, int column) {
  EXPECT_EQ(s.screen.CursorRow(), row);
  EXPECT_EQ(s.screen.CursorColumn(), column);
}

TEST(ConsoleScreenLine, LengthsAroundTheRowWidth) {
  struct Case {
    std::size_t length;
    std::string row1;
    std::string row2;
    CellPosition cursorAfter;
  };
  // With 79 characters column 80 stays blank. With 81 the last 'x' spills to row 2, so the line
  // end moves the cursor to row 3.
  const std::vector<Case> cases = {
      {0, kBlankRow, kBlankRow, {2, 1}},
      {79, std::string(79, 'x') + " ", kBlankRow, {2, 1}},
      // A full row leaves no empty row behind it: the line end takes the
      // deferred wrap.
      {80, std::string(80, 'x'), kBlankRow, {2, 1}},
      {81, std::string(80, 'x'), "x" + std::string(79, ' '), {3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Screen s;
    s.screen.ClearScreen();
    s.screen.WriteLine(std::string(c.length, 'x'));
    EXPECT_EQ(s.screen.RowText(1), c.row1);
    EXPECT_EQ(s.screen.RowText(2), c.row2);
    ExpectCursor(s, c.cursorAfter.row, c.cursorAfter.column);
  }
}

// Filling column 80 leaves the cursor at column 81 of the same row. Only the next character moves
// to row 2, where 'b' takes column 1 and leaves the cursor in column 2.
TEST(ConsoleScreenLine, TheLastColumnDefersTheWrapUntilTheNextCharacter) {
  Screen s;
  s.Write(std::string(80, 'a'));
  ExpectCursor(s, 1, 81);
  s.Write("b");
  EXPECT_EQ(s.Row(2, 2), "b ");
  ExpectCursor(s, 2, 2);
}

TEST(ConsoleScreenLine, TheTwentyThirdListingLineAfterAHeadingIsTheFirstToScroll) {
  Screen s;
  s.screen.ClearScreen();
  s.screen.WriteLine("Sorting by State name");
  for (int k = 1; k <= 22; ++k) {
    s.screen.WriteLine("line " + std::to_string(k));
  }
  EXPECT_EQ(s.Row(1, 21), "Sorting by State name");
  EXPECT_EQ(s.Row(23, 8), "line 22 ");
  ExpectCursor(s, 24, 1);

  s.screen.WriteLine("line 23");
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(s.Row(row, 8), ("line " + std::to_string(row) + "  ").substr(0, 8));
  }
  EXPECT_EQ(s.screen.RowText(24), kBlankRow);
  EXPECT_EQ(s.screen.RowText(25), kBlankRow);
  ExpectCursor(s, 24, 1);

  for (int k = 24; k <= 40; ++k) {
    s.screen.WriteLine("line " + std::to_string(k));
  }
  EXPECT_EQ(s.Row(1, 7), "line 18");
  EXPECT_EQ(s.Row(23, 7), "line 40");
  EXPECT_EQ(s.screen.RowText(25), kBlankRow);
}

TEST(ConsoleScreenLine, ATextThatDoesNotFitTheRestOfABegunRowStartsOnTheNext) {
  struct Case {
    int startColumn;
    std::size_t length;
    int textRow;
  };
  // From column 75 the row has 80 - 75 + 1 = 6 cells left, so six characters stay and seven move
  // down whole.
  const std::vector<Case> cases = {
      {75, 6, 1},  // exactly the room left
      {75, 7, 2},  // one more
      {1, 81, 1},  // column 1: no test, the text wraps
      {81, 1, 2},  // no room at all after a full row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.startColumn << " + " << c.length);
    Screen s;
    s.Write(std::string(static_cast<std::size_t>(c.startColumn - 1), '-'));
    s.screen.WriteLine(std::string(c.length, 'y'));
    const int textColumn = c.textRow == 1 ? c.startColumn : 1;
    EXPECT_EQ(s.screen.Cell(c.textRow, textColumn).character, 'y');
    // A text that moved down must leave the rest of the begun row blank. Start column 81 has no
    // cell to look at.
    if (c.textRow == 2 && c.startColumn <= 80) {
      EXPECT_EQ(s.screen.Cell(1, c.startColumn).character, ' ');
    }
  }
}

// At 400 columns both lengths would fit after "ab", so the width cannot explain the difference:
// 255 bytes start in column 3, while 256 leave that cell blank.
TEST(ConsoleScreenLine, TextsOf256BytesNeverFitABegunRowEvenOnAWideScreen) {
  for (std::size_t length : {255u, 256u}) {
    SCOPED_TRACE(length);
    Screen s(TerminalSize{400, 25});
    s.Write("ab");
    s.screen.WriteLine(std::string(length, 'z'));
    EXPECT_EQ(s.screen.Cell(1, 3).character, length == 255 ? 'z' : ' ');
  }
}

// Compares `WriteLine` with the same bytes sent singly, where a closing "\r" stands for the line
// end. Both screens start at column 1 of row 2, where a long text is not moved down first. The
// texts include a full row, a wrap, a tab and high bytes.
TEST(ConsoleScreenLine, TheBlockStoreLooksTheSameAsCharacterByCharacter) {
  const std::vector<std::string> texts = {
      "Alabama           205  Alaska            907",
      std::string(80, 'w'),
      std::string(81, 'w'),
      "tab\there",
      "\x80\xB0\xFF high bytes",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    Screen block;
    Screen single;
    for (Screen* s : {&block, &single}) {
      s->Write("abc");
      s->Write("\r");
    }
    block.screen.WriteLine(text);
    single.Write(text);
    single.Write("\r");
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(block.screen.RowText(row), single.screen.RowText(row)) << "row " << row;
    }
    EXPECT_EQ(block.Cursor().row, single.Cursor().row);
    EXPECT_EQ(block.Cursor().column, single.Cursor().column);
  }
}

TEST(ConsoleScreenCharacter, TabFillsWithSpacesToTheNextEighthColumn) {
  struct Case {
    int startColumn;
    CellPosition after;
  };
  // Stops are at columns 9, 17 and so on, so a tab in column 8 writes one space and one in column
  // 9 writes eight. From column 73 the eight spaces fill the row and leave the wrap pending at 81.
  const std::vector<Case> cases = {
      {1, {1, 9}},
      {8, {1, 9}},
      {9, {1, 17}},
      {73, {1, 81}},
      // After a full row the first space takes the wrap.
      {81, {2, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startColumn);
    Screen s;
    s.Write(std::string(static_cast<std::size_t>(c.startColumn - 1), '-'));
    s.Write("\t");
    ExpectCursor(s, c.after.row, c.after.column);
    const int firstSpace = c.startColumn <= 80 ? c.startColumn : 1;
    const int spaceRow = c.after.row;
    for (int column = firstSpace; column < c.after.column; ++column) {
      EXPECT_EQ(s.screen.Cell(spaceRow, column).character, ' ');
    }
  }
}

// On a row narrower than a tab stop, or in the last part of a row whose
// width is no multiple of 8, a tab ends at the end of the row.
TEST(ConsoleScreenCharacter, TabStopsAtTheEndOfTheRow) {
  struct Case {
    int width;
    int startColumn;
    CellPosition after;
  };
  // With 9 columns, a tab in column 9 would aim for 17 but stops after one space, at the pending
  // column 10. With 100 columns, column 97 would aim for 105 and ends at 101, while column 90
  // still reaches the ordinary stop at 97.
  const std::vector<Case> cases = {
      {1, 1, {1, 2}},  {1, 2, {2, 2}},      {5, 1, {1, 6}},     {5, 3, {1, 6}},
      {5, 6, {2, 6}},  {7, 7, {1, 8}},      {8, 1, {1, 9}},     {9, 9, {1, 10}},
      {9, 10, {2, 9}}, {100, 97, {1, 101}}, {100, 90, {1, 97}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "width " << c.width << " from " << c.startColumn);
    Screen s(TerminalSize{c.width, 25});
    s.Write(std::string(static_cast<std::size_t>(c.startColumn - 1), '-'));
    s.Write("\t");
    ExpectCursor(s, c.after.row, c.after.column);
    const int firstSpace = c.after.row == 1 ? c.startColumn : 1;
    for (int column = firstSpace; column < c.after.column; ++column) {
      EXPECT_EQ(s.screen.Cell(c.after.row, column).character, ' ') << column;
    }
  }
}

TEST(ConsoleScreenCharacter, CursorCodesStopAtThePrintAreaEdges) {
  struct Case {
    std::uint8_t code;
    CellPosition from;
    CellPosition to;
  };
  // Left and right carry over between rows, as from row 5 column 80 to row 6 column 1, but stay
  // put at the two outer corners of the print area. Unlike a printed character, code 28 leaves
  // column 80 at once, with no pending wrap.
  const std::vector<Case> cases = {
      {28, {5, 10}, {5, 11}},   {28, {5, 80}, {6, 1}},  {28, {24, 80}, {24, 80}},
      {29, {5, 10}, {5, 9}},    {29, {5, 1}, {4, 80}},  {29, {1, 1}, {1, 1}},
      {30, {5, 10}, {4, 10}},   {30, {1, 10}, {1, 10}}, {31, {5, 10}, {6, 10}},
      {31, {24, 10}, {24, 10}}, {11, {17, 33}, {1, 1}}, {10, {5, 10}, {6, 1}},
      {13, {5, 10}, {6, 1}},    {7, {5, 10}, {5, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << int{c.code} << " from " << c.from.row << "," << c.from.column);
    Screen s;
    // The text on row 1 is a marker: a scroll would push it off the screen.
    s.screen.WriteLine("top row");
    s.MoveTo(c.from.row, c.from.column);
    ExpectCursor(s, c.from.row, c.from.column);
    s.screen.ConsoleWriteChar(c.code);
    ExpectCursor(s, c.to.row, c.to.column);
    // None of them scrolls or writes a cell.
    EXPECT_EQ(s.Row(1, 7), "top row");
  }
}

TEST(ConsoleScreenCharacter, CursorLeftFromTheDeferredWrapGoesToTheLastColumn) {
  Screen s;
  s.Write(std::string(80, 'a'));
  s.screen.ConsoleWriteChar(29);
  ExpectCursor(s, 1, 80);
}

// Codes 10 and 13 act alike here: the bottom row moves up to row 23, "first" leaves the screen,
// and the cursor goes to column 1 of the emptied row 24.
TEST(ConsoleScreenCharacter, LineEndsOnTheBottomRowScrollThePrintAreaOnly) {
  for (std::uint8_t code : {10, 13}) {
    Screen s;
    s.screen.WriteLine("first");
    s.MoveTo(24, 5);
    s.Write("bottom");
    s.screen.ConsoleWriteChar(code);
    EXPECT_EQ(s.Row(23, 10), "    bottom");
    EXPECT_EQ(s.Row(1, 5), "     ");
    ExpectCursor(s, 24, 1);
  }
}

TEST(ConsoleScreenCharacter, FormFeedBlanksThePrintAreaButNotTheLastRow) {
  Screen s;
  s.screen.ClearScreen();
  s.screen.WriteLine("one");
  s.MoveTo(24, 1);
  s.Write("two");
  // Drops what the device has recorded so far, so earlier output does not count in the searches
  // below.
  s.device.writes.clear();
  s.screen.ConsoleWriteChar(12);
  s.renderer.Flush();
  EXPECT_EQ(s.screen.RowText(1), kBlankRow);
  EXPECT_EQ(s.screen.RowText(24), kBlankRow);
  ExpectCursor(s, 1, 1);
  // The terminal erases rows 1 to 24 one by one, never the whole display.
  const std::string drawn = s.device.Output();
  // `ESC[2J` would erase the last row too. The erase of row 24 shows up as a move to its first
  // column followed by `ESC[2K`, which clears that one line.
  EXPECT_EQ(drawn.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(drawn.find("\x1b[24;1H\x1b[2K"), std::string::npos);
  EXPECT_EQ(drawn.find("\x1b[25;1H"), std::string::npos);
}

// These bytes take a cell and advance the cursor like letters, so 8 does not step back and 0 does
// not end anything.
TEST(ConsoleScreenCharacter, OtherControlBytesAreShownAsCharacters) {
  for (int byte : {0, 1, 6, 8, 14, 26, 27}) {
    SCOPED_TRACE(byte);
    Screen s;
    s.screen.ConsoleWriteChar(static_cast<std::uint8_t>(byte));
    EXPECT_EQ(s.screen.Cell(1, 1).character, byte);
    EXPECT_EQ(s.screen.Cell(1, 1).attribute, ConsoleScreen::kAttribute);
    ExpectCursor(s, 1, 2);
  }
}

TEST(ConsoleScreenClear, BlanksEveryRowAndHomesTheCursor) {
  Screen s;
  // Thirty full rows overrun the 24-row print area, so the clear is tried on a screen that has
  // already scrolled and has a begun row.
  for (int k = 0; k < 30; ++k) {
    s.screen.WriteLine(std::string(80, static_cast<char>('A' + k % 26)));
  }
  s.Write("partial");
  s.screen.ClearScreen();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(s.screen.RowText(row), kBlankRow);
  }
  EXPECT_EQ(s.screen.Cell(25, 80).attribute, ConsoleScreen::kAttribute);
  ExpectCursor(s, 1, 1);
}

TEST(ConsoleScreenStart, TakesTheSizeFromTheTerminalOrTheStandardMode) {
  struct Case {
    std::optional<TerminalSize> reported;
    TerminalSize expected;
  };
  // Sizes are columns, then rows. A height of 2 is replaced by the whole standard mode, whereas
  // 5000 columns are only cut to `kMaxColumns` and the 30 rows stay.
  const std::vector<Case> cases = {
      {std::nullopt, {80, 25}},
      {TerminalSize{132, 43}, {132, 43}},
      {TerminalSize{80, 2}, {80, 25}},  // too small to hold a print area and a last row
      {TerminalSize{5000, 30}, {ConsoleScreen::kMaxColumns, 30}},
  };
  for (const Case& c : cases) {
    Screen s(c.reported);
    EXPECT_EQ(s.screen.Width(), c.expected.columns);
    EXPECT_EQ(s.screen.Rows(), c.expected.rows);
    EXPECT_EQ(s.screen.PrintAreaBottom(), c.expected.rows - 1);
  }
}

TEST(ConsoleScreenStart, LineEndsScrollOnlyThePrintAreaOfALargerScreen) {
  Screen s(TerminalSize{100, 30});
  for (int k = 1; k <= 40; ++k) {
    s.screen.WriteLine("line " + std::to_string(k));
  }
  EXPECT_EQ(s.Row(28, 7), "line 40");
  EXPECT_EQ(s.screen.RowText(29), std::string(100, ' '));
  EXPECT_EQ(s.screen.RowText(30), std::string(100, ' '));
  ExpectCursor(s, 29, 1);
}

// Starting the screen must send nothing to the terminal.
TEST(ConsoleScreenStart, TheCursorStartsAtTheTopLeftAndNothingIsDrawnYet) {
  Screen s(TerminalSize{80, 25});
  ExpectCursor(s, 1, 1);
  EXPECT_TRUE(s.device.writes.empty());
  s.screen.WriteLine("here");
  EXPECT_EQ(s.Row(1, 4), "here");
  ExpectCursor(s, 2, 1);
}

}  // namespace
}  // namespace dialsort
