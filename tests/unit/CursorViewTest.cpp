#include "platform/CursorView.h"

#include <gtest/gtest.h>

#include <string>

namespace dialsort::platform {
namespace {

// The rows a terminal or window shows of a 25-row screen: all of them when
// they fit, otherwise the rows up to the cursor's, the cursor's on the last
// row shown once it is below the rows that fit from the top.
TEST(CursorView, TheRowsShownEndAtTheCursorsRowWhenTheScreenDoesNotFit) {
  struct Case {
    int windowRows;
    int cursorRow;
    int firstRow;
    int rowsShown;
  };
  constexpr Case kCases[] = {
      {25, 24, 1, 25},   // the screen's size: the whole screen
      {40, 25, 1, 25},   // larger: the whole screen, no more
      {15, 1, 1, 15},    // the cursor among the top rows: the top rows
      {15, 15, 1, 15},   // on the last row that fits from the top
      {15, 16, 2, 15},   // one below: the view moves down by one
      {15, 24, 10, 15},  // the print area's bottom row on the window's last
      {15, 25, 11, 15},  // a report's last row, below the print area
      {1, 17, 17, 1},    // one row: the cursor's alone
      {0, 17, 17, 1},    // a window that tells no rows shows one
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("window of " + std::to_string(c.windowRows) + " rows, cursor on row " +
                 std::to_string(c.cursorRow));
    EXPECT_EQ(RowsInView(25, c.windowRows), c.rowsShown);
    const int first = FirstRowInView(25, c.windowRows, c.cursorRow);
    EXPECT_EQ(first, c.firstRow);
    // The cursor's row is always among the rows shown, and the rows shown
    // never reach below the screen.
    EXPECT_LE(first, c.cursorRow);
    EXPECT_GE(first + c.rowsShown - 1, c.cursorRow);
    EXPECT_LE(first + c.rowsShown - 1, 25);
  }
}

// What a view may move onto without drawing: the rows the operations left
// blank, followed through erases, print-area scrolls and drawn rows.
TEST(CursorView, BlankRowsFollowTheScreensOperations) {
  BlankRowsBelow blank;
  EXPECT_TRUE(blank.All()) << "before anything is drawn";
  blank.Drawn(1);
  blank.Drawn(5);
  EXPECT_EQ(blank.From(), 6);
  blank.Drawn(3);
  EXPECT_EQ(blank.From(), 6) << "a row drawn above the last leaves the rows below blank";
  // An erase that does not reach the blank rows tells nothing of the rows
  // between; one that does joins them.
  blank.Erased(2, 3);
  EXPECT_EQ(blank.From(), 6);
  blank.Erased(4, 5);
  EXPECT_EQ(blank.From(), 4);
  // A scroll of a 24-row print area moves the blank rows up by one.
  blank.PrintAreaScrolled(24);
  EXPECT_EQ(blank.From(), 3);
  EXPECT_FALSE(blank.Blank(2));
  EXPECT_TRUE(blank.Blank(3));
  // Drawn on the last row, below the print area: nothing is blank, and a
  // scroll of the print area blanks its bottom row but not the last.
  blank.Drawn(25);
  blank.PrintAreaScrolled(24);
  EXPECT_EQ(blank.From(), 26);
  // Only the last row blank: the scroll blanks the print area's bottom row
  // above it.
  blank.Erased(25, 25);
  blank.PrintAreaScrolled(24);
  EXPECT_EQ(blank.From(), 24);
  blank.Erased(1, 25);
  EXPECT_TRUE(blank.All());
  blank.PrintAreaScrolled(24);
  EXPECT_TRUE(blank.All()) << "a blank screen stays blank as it scrolls";
}

}  // namespace
}  // namespace dialsort::platform
