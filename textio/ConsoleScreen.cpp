#include "textio/ConsoleScreen.h"

#include <algorithm>
#include <array>
#include <span>

#include "platform/Bytes.h"
#include "platform/Precondition.h"

namespace dialsort {
namespace {

// Cells are kept row by row; rows and columns count from 1.
std::size_t CellIndex(int row, int column, int width, int rows) {
  DIALSORT_ASSERT(row >= 1 && row <= rows && column >= 1 && column <= width);
  const int index = (row - 1) * width + (column - 1);
  return static_cast<std::size_t>(index);
}

constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kHome = 11;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kCursorRight = 28;
constexpr std::uint8_t kCursorLeft = 29;
constexpr std::uint8_t kCursorUp = 30;
constexpr std::uint8_t kCursorDown = 31;
constexpr int kTabStop = 8;

bool HasControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char byte) { return static_cast<std::uint8_t>(byte) < 32; });
}

}  // namespace

ConsoleScreen::ConsoleScreen(platform::Terminal& terminal) : terminal_(terminal) {
  Resize(kStandardSize);
  terminal_.RedrawWhileWaiting(this);
}

ConsoleScreen::~ConsoleScreen() {
  terminal_.RedrawWhileWaiting(nullptr);
}

void ConsoleScreen::ConsoleStart() {
  platform::TerminalSize size = kStandardSize;
  if (const auto reported = terminal_.Size();
      reported && reported->columns >= 1 && reported->rows >= 3) {
    size.columns = std::min(reported->columns, kMaxColumns);
    size.rows = std::min(reported->rows, kMaxRows);
  }
  Resize(size);
  // The terminal's cursor is not asked for: the first step of every run
  // clears the screen, and asking would read what the user typed ahead.
  cursorRow_ = 1;
  cursorColumn_ = 1;
}

void ConsoleScreen::ClearScreen() {
  BeginOperation();
  BlankRows(1, rows_);
  terminal_.EraseRows(1, rows_);
  cursorRow_ = 1;
  cursorColumn_ = 1;
  PlaceTerminalCursor();
  EndOperation();
}

void ConsoleScreen::WriteLine(std::string_view text) {
  BeginOperation();
  const int room = width_ - cursorColumn_ + 1;
  const auto roomLeft = static_cast<std::size_t>(room);
  if (cursorColumn_ != 1 && (text.size() >= kNeverFits || text.size() > roomLeft)) {
    NewLine();
  }
  const auto columnsUsed = static_cast<std::size_t>(cursorColumn_ - 1);
  if (!text.empty() && !HasControlByte(text) &&
      columnsUsed + text.size() <= static_cast<std::size_t>(width_)) {
    // The block store: the whole text in one go, one cursor update at its end.
    ScreenCell* cell = &CellAt(cursorRow_, cursorColumn_);
    for (char byte : text) {
      *cell++ = ScreenCell{static_cast<std::uint8_t>(byte), kAttribute};
    }
    terminal_.PutCharacters({cursorRow_, cursorColumn_}, platform::AsBytes(text));
    cursorColumn_ += static_cast<int>(text.size());
  } else {
    for (char byte : text) {
      ConsoleWriteChar(static_cast<std::uint8_t>(byte));
    }
  }
  ConsoleWriteChar(kCarriageReturn);
  EndOperation();
}

void ConsoleScreen::ConsoleWriteChar(std::uint8_t character) {
  BeginOperation();
  const int bottom = PrintAreaBottom();
  switch (character) {
    case kBell:
      terminal_.Bell();
      break;
    case kTab:
      // Spaces up to the next tab stop or the end of the row, whichever
      // comes first; on a row narrower than a tab stop a tab ends at its end.
      do {
        Show(' ');
      } while ((cursorColumn_ - 1) % kTabStop != 0 && cursorColumn_ <= width_);
      break;
    case kLineFeed:
    case kCarriageReturn:
      NewLine();
      return;
    case kHome:
      cursorRow_ = 1;
      cursorColumn_ = 1;
      break;
    case kFormFeed:
      BlankRows(1, bottom);
      terminal_.EraseRows(1, bottom);
      cursorRow_ = 1;
      cursorColumn_ = 1;
      break;
    case kCursorRight:
      if (cursorColumn_ + 1 <= width_) {
        ++cursorColumn_;
      } else if (cursorRow_ >= bottom) {
        cursorColumn_ = width_;
      } else {
        ++cursorRow_;
        cursorColumn_ = 1;
      }
      break;
    case kCursorLeft:
      if (cursorColumn_ > 1) {
        --cursorColumn_;
      } else if (cursorRow_ > 1) {
        --cursorRow_;
        cursorColumn_ = width_;
      }
      break;
    case kCursorUp:
      if (cursorRow_ > 1) {
        --cursorRow_;
      }
      break;
    case kCursorDown:
      if (cursorRow_ < bottom) {
        ++cursorRow_;
      }
      break;
    default:
      Show(character);
      return;
  }
  PlaceTerminalCursor();
}

void ConsoleScreen::PrepareForReport() {
  // Drawn out before the report, which goes to the terminal on its own.
  RepaintIfDue();
  if (state_ != TerminalState::Drawing) {
    return;
  }
  terminal_.ReleaseForReport({cursorRow_, std::min(cursorColumn_, width_)});
  state_ = TerminalState::Released;
  terminal_.Flush();
}

void ConsoleScreen::KeepReportBytes(std::string_view bytes) {
  if (state_ != TerminalState::Released) {
    return;
  }
  // As a terminal with automatic wrap shows plain text.
  const auto nextRow = [this] {
    if (cursorRow_ == rows_) {
      ScrollCells(rows_);
    } else {
      ++cursorRow_;
    }
  };
  for (char byte : bytes) {
    if (byte == static_cast<char>(kCarriageReturn)) {
      cursorColumn_ = 1;
    } else if (byte == static_cast<char>(kLineFeed)) {
      nextRow();
    } else {
      if (cursorColumn_ > width_) {
        cursorColumn_ = 1;
        nextRow();
      }
      CellAt(cursorRow_, cursorColumn_++) = ScreenCell{static_cast<std::uint8_t>(byte), kAttribute};
    }
  }
}

void ConsoleScreen::RepaintIfDue() {
  if (DrawAgainIfDue()) {
    terminal_.Flush();
  }
}

void ConsoleScreen::RestoreConsole() {
  DrawAgainIfDue();
  while (state_ != TerminalState::Untouched) {
    const TerminalState ending = state_;
    if (ending == TerminalState::Drawing) {
      terminal_.EndScreen(platform::CellPosition{cursorRow_, std::min(cursorColumn_, width_)});
    } else {
      terminal_.EndScreen(std::nullopt);
    }
    state_ = TerminalState::Untouched;
    terminal_.Flush();
    // A stop while the end was on its way: the rest of it came after the
    // shell's lines, so the screen and its end are drawn again.
    if (terminal_.RepaintDue()) {
      state_ = ending;
      Repaint();
    }
  }
}

const ScreenCell& ConsoleScreen::Cell(int row, int column) const {
  return cells_[CellIndex(row, column, width_, rows_)];
}

std::string ConsoleScreen::RowText(int row) const {
  std::string text;
  text.reserve(static_cast<std::size_t>(width_));
  for (int column = 1; column <= width_; ++column) {
    text.push_back(static_cast<char>(Cell(row, column).character));
  }
  return text;
}

ScreenCell& ConsoleScreen::CellAt(int row, int column) {
  return cells_[CellIndex(row, column, width_, rows_)];
}

bool ConsoleScreen::DrawAgainIfDue() {
  // Asked also while nothing is drawn, so that a note from before the first
  // drawing does not linger.
  if (!terminal_.RepaintDue() || state_ == TerminalState::Untouched) {
    return false;
  }
  Repaint();
  return true;
}

// Every row from its cells (the blank end of a row is left to the erase),
// then the cursor: in the print area while drawing, or where the report left
// it, the whole screen scrolling, once given back for a report.
void ConsoleScreen::Repaint() {
  terminal_.BeginScreen({width_, rows_});
  // The cursor first: a terminal that shows only some of the rows shows
  // those up to the cursor's.
  PlaceTerminalCursor();
  terminal_.EraseRows(1, rows_);
  for (int row = 1; row <= rows_; ++row) {
    const auto first =
        cells_.begin() + static_cast<std::ptrdiff_t>(CellIndex(row, 1, width_, rows_));
    auto end = first + width_;
    while (end != first && (end - 1)->character == ' ') {
      --end;
    }
    // Made without memory: the pause draws the screen again too.
    std::array<std::uint8_t, kMaxColumns> characters{};
    const auto count = std::transform(first, end, characters.begin(),
                                      [](const ScreenCell& cell) { return cell.character; }) -
                       characters.begin();
    terminal_.PutCharacters({row, 1},
                            std::span(characters.data(), static_cast<std::size_t>(count)));
  }
  if (state_ == TerminalState::Released) {
    terminal_.ReleaseForReport({cursorRow_, std::min(cursorColumn_, width_)});
  } else {
    PlaceTerminalCursor();
  }
}

void ConsoleScreen::BeginOperation() {
  DrawAgainIfDue();
  if (state_ != TerminalState::Drawing) {
    terminal_.BeginScreen({width_, rows_});
    PlaceTerminalCursor();
    state_ = TerminalState::Drawing;
  }
}

void ConsoleScreen::EndOperation() {
  // What the terminal could not show of the operation (a view that moved
  // onto rows drawn out of view), or a stop or a resize meanwhile.
  if (DrawAgainIfDue()) {
    terminal_.Flush();
  } else {
    terminal_.FlushSoon();
  }
}

void ConsoleScreen::Show(std::uint8_t character) {
  if (cursorColumn_ == width_ + 1) {
    NewLine();
  }
  CellAt(cursorRow_, cursorColumn_) = ScreenCell{character, kAttribute};
  terminal_.PutCharacters({cursorRow_, cursorColumn_}, std::span(&character, 1));
  ++cursorColumn_;
}

void ConsoleScreen::NewLine() {
  cursorColumn_ = 1;
  if (cursorRow_ == PrintAreaBottom()) {
    ScrollPrintArea();
  } else {
    ++cursorRow_;
  }
  PlaceTerminalCursor();
}

void ConsoleScreen::ScrollPrintArea() {
  ScrollCells(PrintAreaBottom());
  terminal_.ScrollPrintAreaUp();
}

void ConsoleScreen::ScrollCells(int lastRow) {
  const auto rowCells = static_cast<std::ptrdiff_t>(width_);
  const auto areaEnd = cells_.begin() + rowCells * lastRow;
  std::copy(cells_.begin() + rowCells, areaEnd, cells_.begin());
  std::fill(areaEnd - rowCells, areaEnd, ScreenCell{' ', kAttribute});
}

void ConsoleScreen::BlankRows(int firstRow, int lastRow) {
  const auto rowCells = static_cast<std::ptrdiff_t>(width_);
  std::fill(cells_.begin() + rowCells * (firstRow - 1), cells_.begin() + rowCells * lastRow,
            ScreenCell{' ', kAttribute});
}

void ConsoleScreen::PlaceTerminalCursor() {
  terminal_.PlaceCursor({cursorRow_, cursorColumn_});
}

void ConsoleScreen::Resize(platform::TerminalSize size) {
  width_ = size.columns;
  rows_ = size.rows;
  const int cellCount = width_ * rows_;
  cells_.assign(static_cast<std::size_t>(cellCount), ScreenCell{' ', kAttribute});
}

}  // namespace dialsort
