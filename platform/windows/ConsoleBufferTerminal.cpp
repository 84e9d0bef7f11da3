#include "platform/windows/ConsoleBufferTerminal.h"

#include <algorithm>
#include <utility>

#include "platform/Cp437.h"
#include "platform/windows/ConsoleInterrupt.h"
#include "platform/windows/ConsolePause.h"

namespace dialsort::platform {
namespace {

// Rows are blanked in blocks of at most this many cells (32 KiB) per call:
// older consoles refuse a write of cells of 64 KiB or more.
constexpr int kCellsPerWrite = 8000;

SHORT Short(int value) {
  return static_cast<SHORT>(value);
}

}  // namespace

void ConsoleCells(std::span<const std::uint8_t> characters, WORD attribute,
                  std::vector<CHAR_INFO>& cells) {
  cells.resize(characters.size());
  std::size_t index = 0;
  for (std::uint8_t character : characters) {
    CHAR_INFO& cell = cells[index++];
    cell.Char.UnicodeChar = static_cast<WCHAR>(Cp437Glyph(character));
    cell.Attributes = attribute;
  }
}

ConsoleBufferTerminal::ConsoleBufferTerminal(HANDLE output) : output_(output) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(output_, &info) != FALSE) {
    attribute_ = info.wAttributes;
    TakeWindow(info.srWindow);
  }
  ::GetConsoleMode(output_, &outputMode_);
}

std::optional<TerminalSize> ConsoleBufferTerminal::Size() {
  SMALL_RECT window{};
  if (!ReadWindow(window)) {
    return std::nullopt;
  }
  TakeWindow(window);
  return window_;
}

void ConsoleBufferTerminal::BeginScreen(TerminalSize screen) {
  const ConsoleChange change;
  DrawGathered();
  screen_ = screen;
  cursorRow_ = std::min(cursorRow_, screen_.rows);
  viewTop_ = FirstRowInView(screen_.rows, window_.rows, cursorRow_);
  fresh_ = true;
  drawing_ = true;
  placedCursor_.reset();
  if (foundCursor_) {
    return;  // still hidden since an earlier start
  }
  CONSOLE_CURSOR_INFO found{};
  if (::GetConsoleCursorInfo(output_, &found) == FALSE) {
    return;
  }
  foundCursor_ = found;
  HoldCursor(output_, found);
  CONSOLE_CURSOR_INFO hidden = found;
  hidden.bVisible = FALSE;
  ::SetConsoleCursorInfo(output_, &hidden);
}

void ConsoleBufferTerminal::EraseRows(int firstRow, int lastRow) {
  const ConsoleChange change;
  DrawGathered();
  fresh_ = false;
  blank_.Erased(firstRow, lastRow);
  BlankRows(firstRow, lastRow);
}

void ConsoleBufferTerminal::BlankRows(int firstRow, int lastRow) {
  BlankWindowRows(std::max(firstRow - viewTop_ + 1, 1),
                  std::min(lastRow - viewTop_ + 1, ShownRows()));
}

void ConsoleBufferTerminal::BlankWindowRows(int firstRow, int lastRow) {
  const int width = ShownColumns();
  if (width < 1) {
    return;
  }
  const int rowsPerWrite = std::max(kCellsPerWrite / width, 1);
  for (int row = firstRow; row <= lastRow; row += rowsPerWrite) {
    const int count = std::min(rowsPerWrite, lastRow - row + 1);
    cells_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(count), Blank());
    SMALL_RECT area = RowSpan(row, 1, width);
    area.Bottom = Short(area.Top + count - 1);
    ::WriteConsoleOutputW(output_, cells_.data(), {Short(width), Short(count)}, {0, 0}, &area);
  }
}

// The window's rows show the print area's scroll when the print area's rows
// in view are its last ones, or when the row that comes into view from below
// the window is blank.
void ConsoleBufferTerminal::ScrollPrintAreaUp() {
  const ConsoleChange change;
  DrawGathered();
  fresh_ = false;
  const int printAreaBottom = screen_.rows - 1;
  const int viewBottom = viewTop_ + ShownRows() - 1;
  const bool shownByScrolling = printAreaBottom <= viewBottom || blank_.Blank(viewBottom + 1);
  blank_.PrintAreaScrolled(printAreaBottom);
  const int lastMoved = WindowRow(std::min(printAreaBottom, viewBottom));
  if (lastMoved == 0) {
    return;  // only the last row is in view, and it does not scroll
  }
  if (!shownByScrolling) {
    windowChanged_ = true;
    return;
  }
  ScrollWindowRows(lastMoved, 1);
}

void ConsoleBufferTerminal::ScrollWindowRows(int lastRow, int by) {
  const int width = ShownColumns();
  if (width < 1 || lastRow < 1) {
    return;
  }
  if (by >= lastRow) {
    BlankWindowRows(1, lastRow);
    return;
  }
  // Rows by + 1 to lastRow move to the top; the clip keeps the move inside
  // those rows, and the rows it leaves are filled with blanks.
  SMALL_RECT moved = RowSpan(by + 1, 1, width);
  moved.Bottom = Short(origin_.Y + lastRow - 1);
  SMALL_RECT clip = moved;
  clip.Top = origin_.Y;
  const CHAR_INFO blank = Blank();
  ::ScrollConsoleScreenBufferW(output_, &moved, &clip, origin_, &blank);
}

void ConsoleBufferTerminal::PutCharacters(CellPosition at,
                                          std::span<const std::uint8_t> characters) {
  if (characters.empty()) {
    return;
  }
  fresh_ = false;
  blank_.Drawn(at.row);
  const auto gatheredEnd = gatheredAt_.column + static_cast<int>(gathered_.size());
  if (!gathered_.empty() && (at.row != gatheredAt_.row || at.column != gatheredEnd)) {
    const ConsoleChange change;
    DrawGathered();
  }
  if (gathered_.empty()) {
    gatheredAt_ = at;
  }
  ConsoleCells(characters, attribute_, cells_);
  gathered_.insert(gathered_.end(), cells_.begin(), cells_.end());
}

void ConsoleBufferTerminal::DrawGathered() {
  if (gathered_.empty()) {
    return;
  }
  // Only the cells that fall inside the window.
  const int shown =
      std::min(static_cast<int>(gathered_.size()), ShownColumns() - gatheredAt_.column + 1);
  if (WindowRow(gatheredAt_.row) != 0 && shown > 0) {
    SMALL_RECT area = RowSpan(WindowRow(gatheredAt_.row), gatheredAt_.column, shown);
    ::WriteConsoleOutputW(output_, gathered_.data(), {Short(shown), 1}, {0, 0}, &area);
  }
  gathered_.clear();
}

void ConsoleBufferTerminal::Bell() {
  const ConsoleChange change;
  DrawGathered();
  // With processed output the console sounds the bell for the byte 7 and
  // shows nothing; without, it would show the byte's glyph.
  if ((outputMode_ & ENABLE_PROCESSED_OUTPUT) != 0) {
    DWORD written = 0;
    ::WriteConsoleW(output_, L"\a", 1, &written, nullptr);
  } else {
    ::Beep(800, 200);
  }
}

void ConsoleBufferTerminal::PlaceCursor(CellPosition at) {
  const ConsoleChange change;
  FollowCursor(at.row);
  placedCursor_ = at;
}

// The view moves to keep the cursor's row in view, on the window's last row
// once the cursor is below the rows that fit. Moving down onto rows that are
// blank moves the window's rows up; any other move makes a repaint due.
// Right after BeginScreen, before anything is drawn, the view moves for free.
void ConsoleBufferTerminal::FollowCursor(int row) {
  cursorRow_ = row;
  const int top = FirstRowInView(screen_.rows, window_.rows, row);
  if (top == viewTop_) {
    return;
  }
  // Drawn where the view had them.
  DrawGathered();
  const int rows = ShownRows();
  if (!fresh_ && !blank_.All()) {
    if (top > viewTop_ && blank_.Blank(viewTop_ + rows)) {
      ScrollWindowRows(rows, top - viewTop_);
    } else {
      windowChanged_ = true;
    }
  }
  viewTop_ = top;
}

void ConsoleBufferTerminal::ReleaseForReport(CellPosition at) {
  if (!drawing_) {
    return;
  }
  const ConsoleChange change;
  DrawGathered();
  FollowCursor(at.row);
  // The report is written at the console's cursor, in the attribute the
  // console has had all along; nothing of the console's set-up is changed
  // but the cursor's visibility, which stays hidden until the end. Where the
  // report goes below the window, the console moves the window with it.
  MoveCursor(at);
  placedCursor_.reset();
  drawing_ = false;
}

void ConsoleBufferTerminal::EndScreen(std::optional<CellPosition> at) {
  if (!drawing_ && !foundCursor_) {
    return;
  }
  const ConsoleChange change;
  DrawGathered();
  if (at) {
    MoveCursor(*at);
  }
  ShowCursorAsFound();
  placedCursor_.reset();
  drawing_ = false;
}

void ConsoleBufferTerminal::Flush() {
  windowLookedAt_ = false;
  if (!drawing_) {
    return;
  }
  const ConsoleChange change;
  DrawGathered();
  if (placedCursor_) {
    MoveCursor(*placedCursor_);
    placedCursor_.reset();
  }
}

bool ConsoleBufferTerminal::RepaintDue() {
  if (!windowLookedAt_ || !drawing_) {
    windowLookedAt_ = true;
    SMALL_RECT window{};
    if (ReadWindow(window) &&
        (window.Left != seenWindow_.Left || window.Top != seenWindow_.Top ||
         window.Right != seenWindow_.Right || window.Bottom != seenWindow_.Bottom)) {
      // What was drawn stays where it was in the buffer; the screen is drawn
      // again in the window as it now stands.
      const ConsoleChange change;
      DrawGathered();
      TakeWindow(window);
      windowChanged_ = true;
    }
  }
  return std::exchange(windowChanged_, false);
}

void ConsoleBufferTerminal::RedrawWhileWaiting(ScreenRedraw* redraw) {
  RedrawDuringPause(redraw);
}

bool ConsoleBufferTerminal::ReadWindow(SMALL_RECT& window) const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(output_, &info) == FALSE) {
    return false;
  }
  window = info.srWindow;
  return true;
}

void ConsoleBufferTerminal::TakeWindow(const SMALL_RECT& window) {
  seenWindow_ = window;
  origin_ = {window.Left, window.Top};
  window_ = {window.Right - window.Left + 1, window.Bottom - window.Top + 1};
}

int ConsoleBufferTerminal::ShownColumns() const {
  return std::min(screen_.columns, window_.columns);
}

int ConsoleBufferTerminal::ShownRows() const {
  return RowsInView(screen_.rows, window_.rows);
}

int ConsoleBufferTerminal::WindowRow(int row) const {
  const int windowRow = row - viewTop_ + 1;
  return windowRow >= 1 && windowRow <= ShownRows() ? windowRow : 0;
}

CHAR_INFO ConsoleBufferTerminal::Blank() const {
  CHAR_INFO blank{};
  blank.Char.UnicodeChar = L' ';
  blank.Attributes = attribute_;
  return blank;
}

COORD ConsoleBufferTerminal::BufferCell(CellPosition at) const {
  // Inside the window, so that the console does not scroll it to show
  // the cursor.
  const int column = ShownColumn(at.column, std::max(ShownColumns(), 1));
  const int row = std::clamp(at.row - viewTop_ + 1, 1, ShownRows());
  return {Short(origin_.X + column - 1), Short(origin_.Y + row - 1)};
}

SMALL_RECT ConsoleBufferTerminal::RowSpan(int windowRow, int firstColumn, int count) const {
  const SHORT left = Short(origin_.X + firstColumn - 1);
  const SHORT top = Short(origin_.Y + windowRow - 1);
  return {left, top, Short(left + count - 1), top};
}

void ConsoleBufferTerminal::MoveCursor(CellPosition at) {
  ::SetConsoleCursorPosition(output_, BufferCell(at));
}

void ConsoleBufferTerminal::ShowCursorAsFound() {
  if (!foundCursor_) {
    return;
  }
  ::SetConsoleCursorInfo(output_, &*foundCursor_);
  ForgetCursor();
  foundCursor_.reset();
}

std::unique_ptr<ConsoleBufferTerminal> OpenConsoleScreen() {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (output == nullptr || output == INVALID_HANDLE_VALUE || ::GetConsoleMode(output, &mode) == 0) {
    return nullptr;
  }
  return std::make_unique<ConsoleBufferTerminal>(output);
}

}  // namespace dialsort::platform
