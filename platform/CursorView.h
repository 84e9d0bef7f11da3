#pragma once

#include <algorithm>

#include "platform/Precondition.h"

namespace dialsort::platform {

// A terminal or a console window with fewer rows than the screen shows a
// view of it that follows the cursor. Both the terminal renderer and the
// Windows console draw with these rules; how each draws is its own.

// How many of the screen's `screenRows` rows a terminal or window of
// `windowRows` rows shows at once: all of them when they fit, otherwise as
// many as fit, and one at least.
constexpr int RowsInView(int screenRows, int windowRows) {
  DIALSORT_ASSERT(screenRows >= 1);
  return std::max(1, std::min(screenRows, windowRows));
}

// The screen's row shown on the first row of a terminal or window of
// `windowRows` rows while the cursor is on `cursorRow`: row 1 when the whole
// screen fits, otherwise the screen's rows up to the cursor's, as many as
// fit, so that the line just written, a report and its prompt are in view.
constexpr int FirstRowInView(int screenRows, int windowRows, int cursorRow) {
  DIALSORT_ASSERT(cursorRow >= 1 && cursorRow <= screenRows);
  return std::max(1, cursorRow - RowsInView(screenRows, windowRows) + 1);
}

// The screen's rows that are blank as far as the screen's operations have
// drawn them: every row from From() down. A view that moves onto such rows
// only has to show blank rows; a view that moves onto any other row must be
// drawn again from the screen's cells. Before anything is drawn the screen
// counts as blank: its first operation clears it.
class BlankRowsBelow {
 public:
  int From() const { return from_; }
  bool Blank(int row) const { return row >= from_; }
  bool All() const { return from_ == 1; }

  // Rows firstRow to lastRow were blanked.
  void Erased(int firstRow, int lastRow) {
    if (lastRow + 1 >= from_) {
      from_ = std::min(from_, firstRow);
    }
  }
  // The print area, rows 1 to printAreaBottom, moved up by one row and its
  // bottom row was blanked: the blank rows in it start a row higher.
  void PrintAreaScrolled(int printAreaBottom) {
    if (from_ <= printAreaBottom + 1) {
      from_ = std::max(1, from_ - 1);
    }
  }
  // Characters were put on `row`.
  void Drawn(int row) { from_ = std::max(from_, row + 1); }

 private:
  int from_ = 1;
};

}  // namespace dialsort::platform
