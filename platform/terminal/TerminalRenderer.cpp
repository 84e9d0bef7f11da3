#include "platform/terminal/TerminalRenderer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "platform/Bytes.h"

namespace dialsort::platform {
namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
// Attribute 07h, the normal attribute, is the terminal's default colours.
constexpr std::string_view kDefaultAttributes = "\x1b[0m";
constexpr std::string_view kWholeScreenScrolls = "\x1b[r";
constexpr std::string_view kEraseDisplay = "\x1b[2J";
constexpr std::string_view kEraseLine = "\x1b[2K";
// Index: one row down, scrolling the region when the cursor is on its bottom row.
constexpr std::string_view kIndex =
    "\x1b"
    "D";
constexpr std::string_view kBell = "\x07";

bool SamePosition(const std::optional<CellPosition>& a, const CellPosition& b) {
  return a && a->row == b.row && a->column == b.column;
}

}  // namespace

std::optional<TerminalSize> TerminalRenderer::Size() {
  const std::optional<TerminalSize> size = device_.Size();
  if (size) {
    visible_ = *size;
    visibleKnown_ = true;
  }
  return size;
}

void TerminalRenderer::BeginScreen(TerminalSize screen) {
  screen_ = screen;
  if (!visibleKnown_ && !Size()) {
    visible_ = screen_;
    visibleKnown_ = true;
  }
  Append(kHideCursor);
  Append(kDefaultAttributes);
  // Setting the region also moves the cursor (home, on most terminals). A
  // terminal of one row has no region to set: the whole screen scrolls.
  if (VisiblePrintAreaBottom() > 1) {
    Append("\x1b[1;");
    AppendNumber(VisiblePrintAreaBottom());
    Append("r");
  } else {
    Append(kWholeScreenScrolls);
  }
  actualCursor_.reset();
  placedCursor_.reset();
  viewTop_ = ViewTopFor(cursorRow_);
  fresh_ = true;
  viewLost_ = false;
  drawing_ = true;
  released_ = false;
}

void TerminalRenderer::EraseRows(int firstRow, int lastRow) {
  fresh_ = false;
  blank_.Erased(firstRow, lastRow);
  if (firstRow == 1 && lastRow == screen_.rows) {
    Append(kEraseDisplay);
    return;
  }
  const int viewBottom = viewTop_ + ViewRows() - 1;
  for (int row = std::max(firstRow, viewTop_); row <= std::min(lastRow, viewBottom); ++row) {
    MoveTo({row, 1});
    Append(kEraseLine);
  }
}

// The terminal's scrolling region shows the screen's rows from the view's
// top on: scrolling it shows the print area's scroll when those rows are
// all in the print area and the row that comes into the region from below
// is blank (or is the print area's new blank row).
void TerminalRenderer::ScrollPrintAreaUp() {
  fresh_ = false;
  const int printAreaBottom = screen_.rows - 1;
  const int regionBottom = viewTop_ + VisiblePrintAreaBottom() - 1;
  const bool shownByScrolling = regionBottom <= printAreaBottom &&
                                (regionBottom == printAreaBottom || blank_.Blank(regionBottom + 1));
  blank_.PrintAreaScrolled(printAreaBottom);
  if (!shownByScrolling) {
    viewLost_ = true;
    return;
  }
  MoveToTerminalCell({VisiblePrintAreaBottom(), 1});
  Append(kIndex);
}

void TerminalRenderer::PutCharacters(CellPosition at, std::span<const std::uint8_t> characters) {
  if (characters.empty()) {
    return;
  }
  fresh_ = false;
  blank_.Drawn(at.row);
  const int room = std::min(screen_.columns, visible_.columns) - at.column + 1;
  if (at.row < viewTop_ || at.row >= viewTop_ + ViewRows() || room <= 0) {
    return;
  }
  characters = characters.first(std::min(characters.size(), static_cast<std::size_t>(room)));
  MoveTo(at);
  AppendGlyphs(characters);
  const int nextColumn = at.column + static_cast<int>(characters.size());
  if (nextColumn > std::min(screen_.columns, visible_.columns)) {
    actualCursor_.reset();
  } else {
    actualCursor_ = CellPosition{at.row - viewTop_ + 1, nextColumn};
  }
}

// Each run of bytes written as themselves (a listing line is one) goes into
// the batch in one copy, every other byte as its glyph: the same bytes as
// glyph by glyph, without a call for each.
void TerminalRenderer::AppendGlyphs(std::span<const std::uint8_t> characters) {
  std::size_t from = 0;
  while (from < characters.size()) {
    std::size_t to = from;
    while (to < characters.size() && glyphs_.WrittenAsItself(characters[to])) {
      ++to;
    }
    batch_.append(AsText(characters.subspan(from, to - from)));
    if (to < characters.size()) {
      Append(glyphs_.Bytes(characters[to]));
      ++to;
    }
    from = to;
  }
}

void TerminalRenderer::Bell() {
  Append(kBell);
}

void TerminalRenderer::PlaceCursor(CellPosition at) {
  FollowCursor(at.row);
  placedCursor_ = at;
}

void TerminalRenderer::ReleaseForReport(CellPosition at) {
  if (!drawing_) {
    return;
  }
  FollowCursor(at.row);
  Append(kWholeScreenScrolls);
  Append(kDefaultAttributes);
  actualCursor_.reset();
  MoveTo(at);
  placedCursor_.reset();
  drawing_ = false;
  released_ = true;
}

void TerminalRenderer::EndScreen(std::optional<CellPosition> at) {
  if (!drawing_ && !released_) {
    return;
  }
  if (drawing_) {
    Append(kWholeScreenScrolls);
    Append(kDefaultAttributes);
    actualCursor_.reset();
  }
  if (at) {
    MoveTo(*at);
  }
  Append(kShowCursor);
  placedCursor_.reset();
  drawing_ = false;
  released_ = false;
}

void TerminalRenderer::Flush() {
  EndBatch();
  WriteBatch();
}

void TerminalRenderer::FlushSoon() {
  EndBatch();
  if (batch_.size() >= kMostBytesHeld || !device_.HoldUntilWaiting(this)) {
    WriteBatch();
  }
}

void TerminalRenderer::EndBatch() {
  if ((drawing_ || released_) && placedCursor_) {
    MoveTo(*placedCursor_);
  }
  UpdateRestore(true);
}

void TerminalRenderer::WriteBatch() {
  if (!batch_.empty()) {
    device_.Write(AsBytes(batch_));
    batch_.clear();
  }
  UpdateRestore(false);
}

bool TerminalRenderer::RepaintDue() {
  if (device_.RepaintDue()) {
    visibleKnown_ = false;
    viewLost_ = false;
    return true;
  }
  return std::exchange(viewLost_, false);
}

// Armed before a batch that changes the terminal, disarmed after the batch
// that puts it back, so that a signal in between always finds it put back.
void TerminalRenderer::UpdateRestore(bool beforeBatch) {
  const bool changed = drawing_ || released_;
  if (changed && !armed_ && beforeBatch) {
    device_.ArmRestore(AsBytes(kRestoreSequence));
    armed_ = true;
  } else if (!changed && armed_ && !beforeBatch) {
    device_.DisarmRestore();
    armed_ = false;
  }
}

// The view moves to keep the cursor's row in view, on the terminal's last
// row once the cursor is below the rows that fit. Moving down onto rows that
// are blank is a scroll of the terminal; any other move makes a repaint due.
// Right after BeginScreen, before anything is drawn, the view moves for free.
void TerminalRenderer::FollowCursor(int row) {
  cursorRow_ = row;
  const int top = ViewTopFor(row);
  if (top == viewTop_) {
    return;
  }
  const int rows = ViewRows();
  const bool downOntoBlankRows =
      top > viewTop_ && blank_.Blank(viewTop_ + rows) && VisiblePrintAreaBottom() >= rows;
  if (!fresh_ && !blank_.All()) {
    if (downOntoBlankRows) {
      for (int step = 0; step < std::min(top - viewTop_, rows); ++step) {
        MoveToTerminalCell({rows, 1});
        Append(kIndex);
      }
    } else {
      viewLost_ = true;
    }
  }
  viewTop_ = top;
}

void TerminalRenderer::MoveTo(CellPosition at) {
  // A cursor in the deferred-wrap column is shown in the last column; one
  // beyond a smaller terminal's edge at that edge.
  at.column = ShownColumn(at.column, std::min(screen_.columns, visible_.columns));
  at.row = std::clamp(at.row - viewTop_ + 1, 1, ViewRows());
  MoveToTerminalCell(at);
}

void TerminalRenderer::MoveToTerminalCell(CellPosition at) {
  if (SamePosition(actualCursor_, at)) {
    return;
  }
  Append("\x1b[");
  AppendNumber(at.row);
  Append(";");
  AppendNumber(at.column);
  Append("H");
  actualCursor_ = at;
}

void TerminalRenderer::AppendNumber(int value) {
  std::array<char, 12> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  batch_.append(digits.data(), result.ptr);
}

}  // namespace dialsort::platform
