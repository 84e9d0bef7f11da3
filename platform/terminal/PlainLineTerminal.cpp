#include "platform/terminal/PlainLineTerminal.h"

#include <algorithm>

#include "platform/Bytes.h"

namespace dialsort::platform {

void PlainLineTerminal::EraseRows(int /*firstRow*/, int /*lastRow*/) {
  if (column_ > 1) {
    LineEnd();
  }
  cleared_ = true;
}

// The row of the line written last moves up with the rows.
void PlainLineTerminal::ScrollPrintAreaUp() {
  --row_;
}

void PlainLineTerminal::PutCharacters(CellPosition at, std::span<const std::uint8_t> characters) {
  if (characters.empty()) {
    return;
  }
  // A character before the end of the line, or on another row, starts a
  // new line: a line cannot be gone back to.
  if (cleared_) {
    cleared_ = false;
  } else if (at.row != row_ || at.column < column_) {
    LineEnd();
  }
  row_ = at.row;
  batch_.append(static_cast<std::size_t>(std::max(at.column - column_, 0)), ' ');
  for (std::uint8_t character : characters) {
    batch_.append(glyphs_.Bytes(character));
  }
  column_ = at.column + static_cast<int>(characters.size());
}

void PlainLineTerminal::Bell() {
  batch_.push_back('\a');
}

// A line end of the screen: the cursor goes to column 1 of another row.
void PlainLineTerminal::PlaceCursor(CellPosition at) {
  if (cleared_) {
    row_ = at.row;
    cleared_ = false;
  } else if (at.column == 1 && at.row != row_) {
    LineEnd();
    row_ = at.row;
  }
}

void PlainLineTerminal::Flush() {
  if (!batch_.empty()) {
    device_.Write(AsBytes(batch_));
    batch_.clear();
  }
}

void PlainLineTerminal::LineEnd() {
  batch_.append("\r\n");
  column_ = 1;
}

}  // namespace dialsort::platform
