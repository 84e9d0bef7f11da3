#include "platform/windows/ConsoleBufferTerminal.h"

#include <algorithm>
#include <utility>

#include "platform/Cp437.h"
#include "platform/windows/ConsoleInterrupt.h"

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
  BlankRows(firstRow, lastRow);
}

void ConsoleBufferTerminal::BlankRows(int firstRow, int lastRow) {
  const int width = ShownColumns();
  lastRow = std::min(lastRow, ShownRows());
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

void ConsoleBufferTerminal::ScrollPrintAreaUp() {
  const ConsoleChange change;
  DrawGathered();
  const int bottom = screen_.rows - 1;
  // The print area as the window shows it.
  const int shownBottom = std::min(bottom, ShownRows());
  if (shownBottom < bottom) {
    // The row that comes into view from below the window is not known
    // here: the whole screen is drawn again.
    windowChanged_ = true;
  }
  if (shownBottom < 2) {
    BlankRows(1, 1);
    return;
  }
  // Rows 2 to the bottom move up by one; the clip keeps the move inside the
  // print area, and the row it leaves is filled with blanks.
  SMALL_RECT moved = RowSpan(2, 1, ShownColumns());
  moved.Bottom = Short(origin_.Y + shownBottom - 1);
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
  if (gatheredAt_.row <= ShownRows() && shown > 0) {
    SMALL_RECT area = RowSpan(gatheredAt_.row, gatheredAt_.column, shown);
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
  placedCursor_ = at;
}

void ConsoleBufferTerminal::ReleaseForReport(CellPosition at) {
  if (!drawing_) {
    return;
  }
  const ConsoleChange change;
  DrawGathered();
  // The report is written at the console's cursor, in the attribute the
  // console has had all along; nothing of the console's set-up is changed
  // but the cursor's visibility, which stays hidden until the end.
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
  if (!windowLookedAt_) {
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
  return std::min(screen_.rows, window_.rows);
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
  const int row = std::clamp(at.row, 1, std::max(ShownRows(), 1));
  return {Short(origin_.X + column - 1), Short(origin_.Y + row - 1)};
}

SMALL_RECT ConsoleBufferTerminal::RowSpan(int row, int firstColumn, int count) const {
  const SHORT left = Short(origin_.X + firstColumn - 1);
  const SHORT top = Short(origin_.Y + row - 1);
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
