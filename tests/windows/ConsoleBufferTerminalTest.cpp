#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bytes.h"
#include "platform/Cp437.h"
#include "platform/windows/ConsoleBufferTerminal.h"

namespace dialsort::platform {
namespace {

TEST(ConsoleCellsTest, EveryByteIsItsPcGlyphWithTheGivenAttribute) {
  // Control bytes, the last ASCII byte and bytes above 127, which must not
  // be taken as negative or through the console's code page.
  constexpr std::array<std::uint8_t, 8> kBytes = {0x00, 0x01, 0x07, 0x0A, 0x41, 0x7F, 0xB0, 0xFF};
  constexpr WORD kAttribute = 0x1E;
  std::vector<CHAR_INFO> cells;
  ConsoleCells(kBytes, kAttribute, cells);
  ASSERT_EQ(cells.size(), kBytes.size());
  for (std::size_t index = 0; index < kBytes.size(); ++index) {
    SCOPED_TRACE(static_cast<int>(kBytes[index]));
    EXPECT_EQ(static_cast<char32_t>(cells[index].Char.UnicodeChar), Cp437Glyph(kBytes[index]));
    EXPECT_EQ(cells[index].Attributes, kAttribute);
  }
  ConsoleCells({}, kAttribute, cells);
  EXPECT_TRUE(cells.empty());
}

// A screen buffer of its own, larger than its window, which does not start
// at the buffer's top-left cell: positions must be taken from the window.
// These cases need a console (a program run under Wine on a terminal, or in
// a console window); elsewhere they are skipped.
class ConsoleBufferTerminalTest : public ::testing::Test {
 protected:
  static constexpr COORD kBufferSize{100, 40};
  static constexpr SMALL_RECT kWindow{4, 10, 23, 15};  // 20 columns, 6 rows
  static constexpr std::size_t kWidth = 20;
  static constexpr WORD kUserAttribute = 0x1E;  // yellow on blue
  static constexpr DWORD kCursorSize = 37;

  void SetUp() override {
    buffer_ = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (buffer_ == INVALID_HANDLE_VALUE) {
      GTEST_SKIP() << "no console to make a screen buffer in";
    }
    ASSERT_TRUE(::SetConsoleScreenBufferSize(buffer_, kBufferSize));
    ASSERT_TRUE(::SetConsoleWindowInfo(buffer_, TRUE, &kWindow));
    ASSERT_TRUE(::SetConsoleTextAttribute(buffer_, kUserAttribute));
    const CONSOLE_CURSOR_INFO cursor{kCursorSize, TRUE};
    ASSERT_TRUE(::SetConsoleCursorInfo(buffer_, &cursor));
    // Every cell marked, so that a cell the screen leaves alone shows.
    DWORD written = 0;
    ::FillConsoleOutputCharacterW(buffer_, L'#', kBufferSize.X * kBufferSize.Y, {0, 0}, &written);
    ::FillConsoleOutputAttribute(buffer_, 0x07, kBufferSize.X * kBufferSize.Y, {0, 0}, &written);
  }

  void TearDown() override {
    if (buffer_ != INVALID_HANDLE_VALUE) {
      ::CloseHandle(buffer_);
    }
  }

  // Row `row` (1-based) of the window: its text in UTF-16 and the
  // attributes of its cells.
  std::wstring Text(int row) {
    const std::vector<CHAR_INFO> cells = Cells(row);
    std::wstring text;
    for (const CHAR_INFO& cell : cells) {
      text.push_back(cell.Char.UnicodeChar);
    }
    return text;
  }
  std::vector<WORD> Attributes(int row) {
    std::vector<WORD> attributes;
    for (const CHAR_INFO& cell : Cells(row)) {
      attributes.push_back(cell.Attributes);
    }
    return attributes;
  }
  std::vector<CHAR_INFO> Cells(int row) {
    const SHORT width = kWindow.Right - kWindow.Left + 1;
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(width));
    SMALL_RECT area{kWindow.Left, static_cast<SHORT>(kWindow.Top + row - 1), kWindow.Right,
                    static_cast<SHORT>(kWindow.Top + row - 1)};
    EXPECT_TRUE(::ReadConsoleOutputW(buffer_, cells.data(), {width, 1}, {0, 0}, &area));
    return cells;
  }
  CONSOLE_CURSOR_INFO Cursor() {
    CONSOLE_CURSOR_INFO cursor{};
    EXPECT_TRUE(::GetConsoleCursorInfo(buffer_, &cursor));
    return cursor;
  }
  COORD CursorCell() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    EXPECT_TRUE(::GetConsoleScreenBufferInfo(buffer_, &info));
    return info.dwCursorPosition;
  }
  // A cell of the buffer just outside the window, left of row `row`.
  wchar_t LeftOfWindow(int row) {
    CHAR_INFO cell{};
    SMALL_RECT area{static_cast<SHORT>(kWindow.Left - 1), static_cast<SHORT>(kWindow.Top + row - 1),
                    static_cast<SHORT>(kWindow.Left - 1),
                    static_cast<SHORT>(kWindow.Top + row - 1)};
    EXPECT_TRUE(::ReadConsoleOutputW(buffer_, &cell, {1, 1}, {0, 0}, &area));
    return cell.Char.UnicodeChar;
  }

  // `count` cells of the buffer from column `x`, row `y` (0-based).
  std::wstring BufferText(SHORT x, SHORT y, SHORT count) {
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(count));
    SMALL_RECT area{x, y, static_cast<SHORT>(x + count - 1), y};
    EXPECT_TRUE(::ReadConsoleOutputW(buffer_, cells.data(), {count, 1}, {0, 0}, &area));
    std::wstring text;
    for (const CHAR_INFO& cell : cells) {
      text.push_back(cell.Char.UnicodeChar);
    }
    return text;
  }
  SMALL_RECT Window() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    EXPECT_TRUE(::GetConsoleScreenBufferInfo(buffer_, &info));
    return info.srWindow;
  }

  static std::wstring Padded(std::wstring_view text) {
    std::wstring row(text);
    row.resize(kWidth, L' ');
    return row;
  }

  HANDLE buffer_ = INVALID_HANDLE_VALUE;
};

TEST_F(ConsoleBufferTerminalTest, TheScreenIsTheWindowDrawnInTheUsersAttribute) {
  ConsoleBufferTerminal terminal(buffer_);
  const auto size = terminal.Size();
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->columns, 20);
  EXPECT_EQ(size->rows, 6);

  terminal.BeginScreen(*size);
  EXPECT_FALSE(Cursor().bVisible) << "the cursor is hidden while the screen is drawn";
  terminal.EraseRows(1, 6);
  terminal.PutCharacters({2, 3}, AsBytes("AC \x81\xB0\x01"));
  terminal.PutCharacters({6, 18}, AsBytes("end"));
  terminal.Flush();

  EXPECT_EQ(Text(1), Padded(L""));
  EXPECT_EQ(Text(2), Padded(L"  AC \u00FC\u2591\u263A"));
  EXPECT_EQ(Text(6), Padded(L"                 end"));
  for (int row = 1; row <= 6; ++row) {
    EXPECT_EQ(Attributes(row), std::vector<WORD>(20, kUserAttribute)) << "row " << row;
    EXPECT_EQ(LeftOfWindow(row), L'#') << "row " << row << ": drawn outside the window";
  }
  // The row below the window is left alone.
  CHAR_INFO below{};
  SMALL_RECT belowArea{kWindow.Left, static_cast<SHORT>(kWindow.Bottom + 1), kWindow.Left,
                       static_cast<SHORT>(kWindow.Bottom + 1)};
  ASSERT_TRUE(::ReadConsoleOutputW(buffer_, &below, {1, 1}, {0, 0}, &belowArea));
  EXPECT_EQ(below.Char.UnicodeChar, L'#');
}

TEST_F(ConsoleBufferTerminalTest, ScrollingMovesThePrintAreaOnlyAndBlanksItsBottomRow) {
  ConsoleBufferTerminal terminal(buffer_);
  const auto size = terminal.Size();
  ASSERT_TRUE(size.has_value());
  terminal.BeginScreen(*size);
  terminal.EraseRows(1, 6);
  for (int row = 1; row <= 6; ++row) {
    const std::string text = "row " + std::to_string(row);
    terminal.PutCharacters({row, 1}, AsBytes(text));
  }
  terminal.ScrollPrintAreaUp();
  terminal.ScrollPrintAreaUp();

  EXPECT_EQ(Text(1), Padded(L"row 3"));
  EXPECT_EQ(Text(3), Padded(L"row 5"));
  EXPECT_EQ(Text(4), Padded(L""));
  EXPECT_EQ(Text(5), Padded(L""));
  EXPECT_EQ(Attributes(5), std::vector<WORD>(20, kUserAttribute));
  EXPECT_EQ(Text(6), Padded(L"row 6")) << "the last row lies outside the print area";
  EXPECT_EQ(LeftOfWindow(1), L'#');

  terminal.EraseRows(2, 3);
  EXPECT_EQ(Text(1), Padded(L"row 3"));
  EXPECT_EQ(Text(2), Padded(L""));
  EXPECT_EQ(Text(3), Padded(L""));
}

TEST_F(ConsoleBufferTerminalTest, TheCursorComesBackWithItsShapeWhereTheScreenEnds) {
  ConsoleBufferTerminal terminal(buffer_);
  const auto size = terminal.Size();
  ASSERT_TRUE(size.has_value());
  terminal.BeginScreen(*size);
  terminal.PlaceCursor({3, 5});
  terminal.Flush();
  EXPECT_EQ(CursorCell().X, kWindow.Left + 4);
  EXPECT_EQ(CursorCell().Y, kWindow.Top + 2);
  // The deferred-wrap column stands in the last column.
  terminal.PlaceCursor({4, 21});
  terminal.Flush();
  EXPECT_EQ(CursorCell().X, kWindow.Right);
  EXPECT_FALSE(Cursor().bVisible);

  // Given back for a report: still hidden, at the logical cursor.
  terminal.ReleaseForReport({5, 1});
  EXPECT_EQ(CursorCell().Y, kWindow.Top + 4);
  EXPECT_FALSE(Cursor().bVisible);
  // Drawing again after a report does not take the hidden cursor for the
  // one found.
  terminal.BeginScreen(*size);
  terminal.EndScreen(CellPosition{6, 2});
  EXPECT_TRUE(Cursor().bVisible);
  EXPECT_EQ(Cursor().dwSize, kCursorSize);
  EXPECT_EQ(CursorCell().X, kWindow.Left + 1);
  EXPECT_EQ(CursorCell().Y, kWindow.Top + 5);

  // An end after a report leaves the cursor where the report left it.
  terminal.BeginScreen(*size);
  terminal.ReleaseForReport({2, 1});
  const COORD reportEnd{static_cast<SHORT>(kWindow.Left + 7), static_cast<SHORT>(kWindow.Top + 3)};
  ASSERT_TRUE(::SetConsoleCursorPosition(buffer_, reportEnd));
  terminal.EndScreen(std::nullopt);
  EXPECT_TRUE(Cursor().bVisible);
  EXPECT_EQ(CursorCell().X, reportEnd.X);
  EXPECT_EQ(CursorCell().Y, reportEnd.Y);
}

// Characters put in consecutive cells of a row, as a line that holds
// control bytes or wraps puts them one at a time, go to the console as one
// run of cells: when something else is drawn, or at Flush.
TEST_F(ConsoleBufferTerminalTest, ARunOfCellsIsDrawnInOneGo) {
  ConsoleBufferTerminal terminal(buffer_);
  const auto size = terminal.Size();
  ASSERT_TRUE(size.has_value());
  terminal.BeginScreen(*size);
  terminal.EraseRows(1, 6);
  int column = 3;
  for (const char* character : {"a", "b", "\x01", "c"}) {
    terminal.PutCharacters({2, column++}, AsBytes(character));
  }
  EXPECT_EQ(Text(2), Padded(L"")) << "drawn a character at a time";
  terminal.PutCharacters({4, 1}, AsBytes("x"));
  EXPECT_EQ(Text(2), Padded(L"  ab\u263Ac"));
  EXPECT_EQ(Text(4), Padded(L""));
  terminal.Flush();
  EXPECT_EQ(Text(4), Padded(L"x"));
}

// The window moved or resized during the run: the terminal asks for the
// screen again, once, and draws it where the window now stands, never
// outside it; the cursor placed below a shorter window stays inside it, so
// that the console does not scroll the window to show it.
TEST_F(ConsoleBufferTerminalTest, AMovedOrResizedWindowIsDrawnAgainWhereItStands) {
  ConsoleBufferTerminal terminal(buffer_);
  const auto size = terminal.Size();
  ASSERT_TRUE(size.has_value());
  terminal.BeginScreen(*size);
  terminal.PutCharacters({1, 1}, AsBytes("first"));
  terminal.Flush();
  EXPECT_FALSE(terminal.RepaintDue()) << "the window has not changed";

  // Scrolled 3 rows down and 2 columns right, as the user scrolls it.
  const SMALL_RECT moved{6, 13, 25, 18};
  ASSERT_TRUE(::SetConsoleWindowInfo(buffer_, TRUE, &moved));
  terminal.Flush();
  EXPECT_TRUE(terminal.RepaintDue());
  EXPECT_FALSE(terminal.RepaintDue()) << "asked for once";
  terminal.BeginScreen(*size);
  terminal.EraseRows(1, 6);
  terminal.PutCharacters({1, 1}, AsBytes("again"));
  terminal.Flush();
  EXPECT_EQ(BufferText(6, 13, 5), L"again");
  EXPECT_EQ(BufferText(4, 10, 5), L"first") << "what was drawn before stays in the buffer";

  // Made 10 columns and 4 rows: the screen's top-left part shows. (The
  // cells around it were blanked in the larger window.)
  const SMALL_RECT smaller{6, 13, 15, 16};
  ASSERT_TRUE(::SetConsoleWindowInfo(buffer_, TRUE, &smaller));
  terminal.Flush();
  EXPECT_TRUE(terminal.RepaintDue());
  terminal.BeginScreen(*size);
  terminal.EraseRows(1, 6);
  terminal.PutCharacters({1, 1}, AsBytes("0123456789abcdef"));
  terminal.PutCharacters({5, 1}, AsBytes("below"));
  terminal.PlaceCursor({6, 20});
  terminal.Flush();
  EXPECT_EQ(BufferText(6, 13, 12), L"0123456789  ") << "drawn right of the window";
  EXPECT_EQ(BufferText(6, 17, 5), L"     ") << "drawn below the window";
  EXPECT_EQ(CursorCell().X, 15);
  EXPECT_EQ(CursorCell().Y, 16);
  EXPECT_EQ(Window().Top, smaller.Top) << "the window was scrolled to the cursor";
  EXPECT_FALSE(terminal.RepaintDue());
  // A row that scrolls into the shorter window from below it is not known
  // to the terminal: the screen is asked for again.
  terminal.ScrollPrintAreaUp();
  EXPECT_TRUE(terminal.RepaintDue());
}

}  // namespace
}  // namespace dialsort::platform
