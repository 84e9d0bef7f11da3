#include "platform/terminal/TerminalRenderer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "platform/Bytes.h"
#include "platform/terminal/Cp437Utf8.h"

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
  // terminal of one row has no region to set.
  if (VisiblePrintAreaBottom() > 1) {
    Append("\x1b[1;");
    AppendNumber(VisiblePrintAreaBottom());
    Append("r");
  }
  actualCursor_.reset();
  placedCursor_.reset();
  scrolledOutOfView_ = false;
  drawing_ = true;
  released_ = false;
}

void TerminalRenderer::EraseRows(int firstRow, int lastRow) {
  if (firstRow == 1 && lastRow == screen_.rows) {
    Append(kEraseDisplay);
    return;
  }
  for (int row = firstRow; row <= std::min(lastRow, visible_.rows); ++row) {
    MoveTo({row, 1});
    Append(kEraseLine);
  }
}

void TerminalRenderer::ScrollPrintAreaUp() {
  if (VisiblePrintAreaBottom() < screen_.rows - 1) {
    scrolledOutOfView_ = true;
    return;
  }
  MoveTo({screen_.rows - 1, 1});
  Append(kIndex);
}

void TerminalRenderer::PutCharacters(CellPosition at, std::span<const std::uint8_t> characters) {
  const int room = std::min(screen_.columns, visible_.columns) - at.column + 1;
  if (characters.empty() || at.row > visible_.rows || room <= 0) {
    return;
  }
  characters = characters.first(std::min(characters.size(), static_cast<std::size_t>(room)));
  MoveTo(at);
  for (std::uint8_t character : characters) {
    Append(Cp437Utf8(character));
  }
  const int nextColumn = at.column + static_cast<int>(characters.size());
  if (nextColumn > std::min(screen_.columns, visible_.columns)) {
    actualCursor_.reset();
  } else {
    actualCursor_ = CellPosition{at.row, nextColumn};
  }
}

void TerminalRenderer::Bell() {
  Append(kBell);
}

void TerminalRenderer::PlaceCursor(CellPosition at) {
  placedCursor_ = at;
}

void TerminalRenderer::ReleaseForReport(CellPosition at) {
  if (!drawing_) {
    return;
  }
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
  if ((drawing_ || released_) && placedCursor_) {
    MoveTo(*placedCursor_);
  }
  UpdateRestore(true);
  if (!batch_.empty()) {
    device_.Write(AsBytes(batch_));
    batch_.clear();
  }
  UpdateRestore(false);
}

bool TerminalRenderer::RepaintDue() {
  if (device_.RepaintDue()) {
    visibleKnown_ = false;
    scrolledOutOfView_ = false;
    return true;
  }
  return std::exchange(scrolledOutOfView_, false);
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

void TerminalRenderer::MoveTo(CellPosition at) {
  // A cursor in the deferred-wrap column is shown in the last column; one
  // beyond a smaller terminal's edge at that edge.
  at.column = ShownColumn(at.column, std::min(screen_.columns, visible_.columns));
  at.row = std::clamp(at.row, 1, std::max(visible_.rows, 1));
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
