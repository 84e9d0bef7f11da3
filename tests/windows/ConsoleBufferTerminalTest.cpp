#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bytes.h"
#include "platform/Cp437.h"
#include "platform/windows/ConsoleBufferTerminal.h"
#include "platform/windows/ConsolePause.h"
#include "textio/ConsoleScreen.h"

namespace dialsort::platform {
namespace {

// The console terminal, counting how often the screen is drawn again whole
// (each repaint begins the screen anew).
class CountingTerminal final : public Terminal {
 public:
  explicit CountingTerminal(Terminal& terminal) : terminal_(terminal) {}
  int Begun() const { return begun_; }

  std::optional<TerminalSize> Size() override { return terminal_.Size(); }
  void BeginScreen(TerminalSize screen) override {
    ++begun_;
    terminal_.BeginScreen(screen);
  }
  void EraseRows(int firstRow, int lastRow) override { terminal_.EraseRows(firstRow, lastRow); }
  void ScrollPrintAreaUp() override { terminal_.ScrollPrintAreaUp(); }
  void PutCharacters(CellPosition at, std::span<const std::uint8_t> characters) override {
    terminal_.PutCharacters(at, characters);
  }
  void Bell() override { terminal_.Bell(); }
  void PlaceCursor(CellPosition at) override { terminal_.PlaceCursor(at); }
  void ReleaseForReport(CellPosition at) override { terminal_.ReleaseForReport(at); }
  void EndScreen(std::optional<CellPosition> at) override { terminal_.EndScreen(at); }
  void Flush() override { terminal_.Flush(); }
  void FlushSoon() override { terminal_.FlushSoon(); }
  bool RepaintDue() override { return terminal_.RepaintDue(); }
  void RedrawWhileWaiting(ScreenRedraw* redraw) override { terminal_.RedrawWhileWaiting(redraw); }

 private:
  Terminal& terminal_;
  int begun_ = 0;
};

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

// A report's bytes as the frame writes them: to the console at its cursor,
// and kept by the screen.
bool WriteReport(HANDLE buffer, ConsoleScreen& screen, std::string_view bytes) {
  DWORD written = 0;
  const bool done =
      ::WriteFile(buffer, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0;
  screen.KeepReportBytes(bytes);
  return done;
}

// The pause's case starts this test program again, on the same console, as
// a program that draws a screen, reports and waits in the pause, in the
// screen buffer it is given as its standard output; it then plays that part
// instead of running the tests, and ends with 0 when a key ended the pause.
constexpr const wchar_t* kPausedRoleVariable = L"DIALSORT_CONSOLE_PAUSED_ROLE";

[[noreturn]] void PlayPausedProgram(HANDLE buffer) {
  ConsoleBufferTerminal terminal(buffer);
  ConsoleScreen screen(terminal);
  screen.ConsoleStart();
  screen.ClearScreen();
  for (int k = 1; k <= 8; ++k) {
    screen.WriteLine("Line " + std::to_string(k));
  }
  screen.PrepareForReport();
  WriteReport(buffer, screen, "\r\nDisk full\r\n");
  WriteReport(buffer, screen, "\r\nHit any key");
  ::ExitProcess(WaitForConsoleKey() ? 2 : 0);
}

const bool kPlaysPausedProgram = [] {
  if (::GetEnvironmentVariableW(kPausedRoleVariable, nullptr, 0) > 0) {
    PlayPausedProgram(::GetStdHandle(STD_OUTPUT_HANDLE));
  }
  return false;
}();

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
  std::wstring Text(int row, const SMALL_RECT& window = kWindow) {
    const std::vector<CHAR_INFO> cells = Cells(row, window);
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
  std::vector<CHAR_INFO> Cells(int row, const SMALL_RECT& window = kWindow) {
    const auto width = static_cast<SHORT>(window.Right - window.Left + 1);
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(width));
    SMALL_RECT area{window.Left, static_cast<SHORT>(window.Top + row - 1), window.Right,
                    static_cast<SHORT>(window.Top + row - 1)};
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

  // Makes the window `rows` rows high, its top where it stands.
  void KeepRows(int rows) {
    SMALL_RECT window = Window();
    window.Bottom = static_cast<SHORT>(window.Top + rows - 1);
    ASSERT_TRUE(::SetConsoleWindowInfo(buffer_, TRUE, &window));
  }

  // What the window, wherever it now stands, must show of the screen: the
  // screen's rows up to the cursor's row, as many as fit, each cut to the
  // window's width, and the console's cursor on the screen's cursor.
  void ExpectTheRowsUpToTheCursor(const ConsoleScreen& screen, const std::string& when) {
    SCOPED_TRACE(when);
    const SMALL_RECT window = Window();
    const int rows = std::min(window.Bottom - window.Top + 1, screen.Rows());
    const int columns = std::min(window.Right - window.Left + 1, screen.Width());
    const int top = std::max(1, screen.CursorRow() - rows + 1);
    std::vector<std::wstring> expected;
    std::vector<std::wstring> shown;
    for (int row = 1; row <= rows; ++row) {
      std::wstring text;
      for (int column = 1; column <= columns; ++column) {
        text.push_back(
            static_cast<wchar_t>(Cp437Glyph(screen.Cell(top + row - 1, column).character)));
      }
      expected.push_back(text);
      shown.push_back(BufferText(window.Left, static_cast<SHORT>(window.Top + row - 1),
                                 static_cast<SHORT>(columns)));
    }
    EXPECT_EQ(shown, expected) << "the window's rows against the screen's from row " << top;
    EXPECT_EQ(CursorCell().Y, window.Top + screen.CursorRow() - top);
    EXPECT_EQ(CursorCell().X, window.Left + ShownColumn(screen.CursorColumn(), columns) - 1);
  }

  void Report(ConsoleScreen& screen, std::string_view bytes) {
    ASSERT_TRUE(WriteReport(buffer_, screen, bytes));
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

  // Made 10 columns and 4 rows: the screen's rows up to the cursor's show,
  // cut to the window's width (the cells around it were blanked in the
  // larger window). The cursor is placed first, as the screen's repaint
  // places it.
  const SMALL_RECT smaller{6, 13, 15, 16};
  ASSERT_TRUE(::SetConsoleWindowInfo(buffer_, TRUE, &smaller));
  terminal.Flush();
  EXPECT_TRUE(terminal.RepaintDue());
  terminal.BeginScreen(*size);
  terminal.PlaceCursor({6, 20});
  terminal.EraseRows(1, 6);
  terminal.PutCharacters({1, 1}, AsBytes("above"));
  terminal.PutCharacters({3, 1}, AsBytes("0123456789abcdef"));
  terminal.PutCharacters({5, 1}, AsBytes("five"));
  terminal.Flush();
  EXPECT_EQ(BufferText(6, 13, 12), L"0123456789  ") << "drawn right of the window";
  EXPECT_EQ(BufferText(6, 15, 5), L"five ");
  EXPECT_EQ(BufferText(6, 17, 5), L"     ") << "drawn below the window";
  EXPECT_EQ(CursorCell().X, 15);
  EXPECT_EQ(CursorCell().Y, 16);
  EXPECT_EQ(Window().Top, smaller.Top) << "the window was scrolled to the cursor";
  EXPECT_FALSE(terminal.RepaintDue());
  // The view moved up onto rows drawn out of view, or a row that scrolls
  // into it from below that was drawn out of view: not known to the
  // terminal, so the screen is asked for again.
  terminal.PlaceCursor({1, 1});
  EXPECT_TRUE(terminal.RepaintDue()) << "the view moved up";
  terminal.BeginScreen(*size);
  terminal.PlaceCursor({2, 1});
  terminal.EraseRows(1, 6);
  terminal.PutCharacters({5, 1}, AsBytes("five"));
  terminal.Flush();
  EXPECT_FALSE(terminal.RepaintDue());
  terminal.ScrollPrintAreaUp();
  EXPECT_TRUE(terminal.RepaintDue()) << "a row drawn out of view scrolled into it";
}

// A window made smaller than the screen during the run shows the screen's
// rows up to the cursor's row: after each line, the line just written and
// the cursor are in view. The shrink draws the screen again once; after it,
// a line is a scroll and the line, as without the shrink, and nothing is
// drawn outside the window. At the end the cursor is on the empty row below
// the last line shown, where the shell's prompt comes.
TEST_F(ConsoleBufferTerminalTest, AWindowShrunkDuringTheRunShowsTheLastLineAndTheCursor) {
  const SMALL_RECT tall{0, 10, 19, 21};  // 20 columns, 12 rows
  ASSERT_TRUE(::SetConsoleWindowInfo(buffer_, TRUE, &tall));
  ConsoleBufferTerminal console(buffer_);
  CountingTerminal terminal(console);
  ConsoleScreen screen(terminal);
  screen.ConsoleStart();
  ASSERT_EQ(screen.Rows(), 12);
  screen.ClearScreen();
  screen.WriteLine("Heading");
  screen.WriteLine("Line 1");
  KeepRows(5);
  // What lies below the window once it is smaller: the cells drawn before.
  const auto below = [this] {
    std::wstring cells;
    for (SHORT y = 15; y <= 21; ++y) {
      cells += BufferText(0, y, 20);
    }
    return cells;
  };
  const std::wstring belowBefore = below();
  const int begunBefore = terminal.Begun();
  for (int k = 2; k <= 30; ++k) {
    screen.WriteLine("Line " + std::to_string(k));
    ExpectTheRowsUpToTheCursor(screen, "after line " + std::to_string(k));
    if (k > 2) {
      EXPECT_EQ(terminal.Begun(), begunBefore + 1) << "drawn whole again at line " << k;
    }
    if (HasFailure()) {
      break;
    }
  }
  EXPECT_EQ(Text(5, Window()), Padded(L"")) << "the cursor's row, below the last line";
  EXPECT_EQ(Text(4, Window()), Padded(L"Line 30"));
  EXPECT_EQ(below(), belowBefore) << "drawn below the window";
  screen.RestoreConsole();
  EXPECT_TRUE(Cursor().bVisible);
  EXPECT_EQ(CursorCell().X, 0);
  EXPECT_EQ(CursorCell().Y, 14) << "the cursor on the window's last row, below Line 30";
}

// Grown back to the screen's size, the window shows the whole screen again.
TEST_F(ConsoleBufferTerminalTest, AWindowGrownBackShowsTheWholeScreen) {
  const SMALL_RECT tall{0, 10, 19, 21};
  ASSERT_TRUE(::SetConsoleWindowInfo(buffer_, TRUE, &tall));
  ConsoleBufferTerminal terminal(buffer_);
  ConsoleScreen screen(terminal);
  screen.ConsoleStart();
  screen.ClearScreen();
  KeepRows(4);
  for (int k = 1; k <= 20; ++k) {
    screen.WriteLine("Line " + std::to_string(k));
  }
  ExpectTheRowsUpToTheCursor(screen, "shrunk");
  KeepRows(12);
  screen.WriteLine("Line 21");
  ExpectTheRowsUpToTheCursor(screen, "grown back");
  for (int row = 1; row <= 12; ++row) {
    std::wstring expected;
    for (char character : screen.RowText(row)) {
      expected.push_back(static_cast<wchar_t>(character));
    }
    EXPECT_EQ(BufferText(0, static_cast<SHORT>(10 + row - 1), 20), expected) << "row " << row;
  }
  EXPECT_EQ(Text(11, Window()), Padded(L"")) << "the print area's empty bottom row";
}

// A report and the pause's prompt, written straight to the console at its
// cursor as the frame writes them, with the window made smaller before the
// report or while the pause waits: the window shows the report and the
// prompt, with the cursor after the prompt; after the pause's line end the
// cursor is on the empty row below the prompt.
TEST_F(ConsoleBufferTerminalTest, ASmallerWindowShowsTheReportAndThePrompt) {
  for (const bool shrunkAtThePause : {false, true}) {
    SCOPED_TRACE(shrunkAtThePause ? "shrunk at the pause" : "shrunk before the report");
    const SMALL_RECT tall{0, 10, 19, 21};
    ASSERT_TRUE(::SetConsoleWindowInfo(buffer_, TRUE, &tall));
    ConsoleBufferTerminal terminal(buffer_);
    ConsoleScreen screen(terminal);
    screen.ConsoleStart();
    screen.ClearScreen();
    for (int k = 1; k <= 8; ++k) {
      screen.WriteLine("Line " + std::to_string(k));
    }
    if (!shrunkAtThePause) {
      KeepRows(5);
    }
    screen.PrepareForReport();
    Report(screen, "\r\nDisk full\r\n");
    Report(screen, "\r\nHit any key");
    if (shrunkAtThePause) {
      KeepRows(5);
    }
    screen.RepaintIfDue();  // what the pause does while it waits
    ExpectTheRowsUpToTheCursor(screen, "at the pause");
    EXPECT_EQ(Text(5, Window()), Padded(L"Hit any key"));
    EXPECT_EQ(Text(3, Window()), Padded(L"Disk full"));
    Report(screen, "\r\n");
    screen.RestoreConsole();
    ExpectTheRowsUpToTheCursor(screen, "at the end");
    EXPECT_EQ(Text(4, Window()), Padded(L"Hit any key"));
    EXPECT_EQ(Text(5, Window()), Padded(L""));
    EXPECT_TRUE(Cursor().bVisible);
  }
}

// The pause itself, in a program of its own on this console: a window made
// smaller while it waits for the key shows the report and the prompt within
// a moment, though the console tells the program nothing of the change; one
// key then ends the pause.
TEST_F(ConsoleBufferTerminalTest, ThePauseDrawsTheScreenAgainInAWindowMadeSmaller) {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD foundMode = 0;
  if (::GetConsoleMode(input, &foundMode) == FALSE) {
    GTEST_SKIP() << "no console input for the pause to wait on";
  }
  const SMALL_RECT tall{0, 10, 19, 21};
  ASSERT_TRUE(::SetConsoleWindowInfo(buffer_, TRUE, &tall));
  // The buffer as the program's standard output, the console's input as
  // its standard input, both inherited.
  DWORD inputFlags = 0;
  ASSERT_TRUE(::GetHandleInformation(input, &inputFlags));
  ASSERT_TRUE(::SetHandleInformation(buffer_, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT));
  ASSERT_TRUE(::SetHandleInformation(input, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT));
  std::array<wchar_t, MAX_PATH> program{};
  ::GetModuleFileNameW(nullptr, program.data(), program.size());
  std::wstring commandLine = L"\"" + std::wstring(program.data()) + L"\"";
  ::SetEnvironmentVariableW(kPausedRoleVariable, L"paused");
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = buffer_;
  startup.hStdError = buffer_;
  PROCESS_INFORMATION process{};
  const BOOL started = ::CreateProcessW(program.data(), commandLine.data(), nullptr, nullptr, TRUE,
                                        0, nullptr, nullptr, &startup, &process);
  ::SetEnvironmentVariableW(kPausedRoleVariable, nullptr);
  ::SetHandleInformation(input, HANDLE_FLAG_INHERIT, inputFlags & HANDLE_FLAG_INHERIT);
  ASSERT_TRUE(started) << "the paused program does not start";

  // Waits, as a guard against a hang, up to 10 s for `done`.
  const auto waitFor = [](const auto& done) {
    const ULONGLONG deadline = ::GetTickCount64() + 10000;
    while (!done() && ::GetTickCount64() < deadline) {
      ::Sleep(10);
    }
    return done();
  };
  // The pause has begun once it has changed the console's input mode.
  EXPECT_TRUE(waitFor([&] {
    DWORD mode = foundMode;
    ::GetConsoleMode(input, &mode);
    return mode != foundMode;
  })) << "the pause did not begin within 10 s";
  KeepRows(5);
  EXPECT_TRUE(waitFor([&] { return Text(5, Window()) == Padded(L"Hit any key"); }))
      << "the pause did not show the prompt in the smaller window within 10 s; it shows "
      << testing::PrintToString(Text(1, Window())) << " ... "
      << testing::PrintToString(Text(5, Window()));
  EXPECT_EQ(Text(3, Window()), Padded(L"Disk full"));
  EXPECT_EQ(Text(1, Window()), Padded(L"Line 8"));

  INPUT_RECORD key{};
  key.EventType = KEY_EVENT;
  key.Event.KeyEvent.bKeyDown = TRUE;
  key.Event.KeyEvent.wRepeatCount = 1;
  key.Event.KeyEvent.wVirtualKeyCode = 'X';
  key.Event.KeyEvent.uChar.UnicodeChar = L'x';
  DWORD written = 0;
  EXPECT_TRUE(::WriteConsoleInputW(input, &key, 1, &written));
  const bool ended = ::WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0;
  if (!ended) {
    ::TerminateProcess(process.hProcess, 1);
    ::WaitForSingleObject(process.hProcess, 10000);
  }
  EXPECT_TRUE(ended) << "the pause did not end within 10 s of the key";
  DWORD status = 1;
  ::GetExitCodeProcess(process.hProcess, &status);
  EXPECT_EQ(status, 0U) << "the pause ended otherwise than by the key";
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  DWORD mode = 0;
  ::GetConsoleMode(input, &mode);
  EXPECT_EQ(mode, foundMode);
}

}  // namespace
}  // namespace dialsort::platform
