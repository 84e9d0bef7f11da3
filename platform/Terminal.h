#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

namespace dialsort::platform {

// A size in character cells.
struct TerminalSize {
  int columns = 80;
  int rows = 25;
};

// A 1-based row and column on the screen.
struct CellPosition {
  int row = 1;
  int column = 1;
};

// Draws the screen again if that is due. Called in the program's own flow,
// never from a signal handler, whenever a signal interrupts a wait of the
// process (for a file, a FIFO, a key) that goes on afterwards.
class ScreenRedraw {
 public:
  virtual void RedrawIfDue() = 0;

 protected:
  ~ScreenRedraw() = default;
};

// The column a cursor at `column` is shown in on a screen `columns` wide:
// one in the deferred-wrap column (past the last, after a character was put
// in the last) is shown in the last column.
constexpr int ShownColumn(int column, int columns) {
  return std::clamp(column, 1, std::max(columns, 1));
}

// The screen operations through which the console mirrors its screen model
// onto a real terminal. Operations gather until Flush, which hands them to the
// terminal at once. Every character cell is shown with attribute 07h, the
// normal attribute, in the terminal's own default colours; the characters are
// bytes of the PC character set.
class Terminal {
 public:
  virtual ~Terminal() = default;

  // The terminal's size, when it can tell.
  virtual std::optional<TerminalSize> Size() = 0;

  // The first console operation, and the first of a repaint: the cursor is
  // hidden, attribute 07h (the terminal's default colours) is selected and
  // rows 1 to screen.rows - 1 become the print area, the only rows that
  // scroll. What was known of the terminal is forgotten.
  virtual void BeginScreen(TerminalSize screen) = 0;
  // Blanks whole rows, firstRow to lastRow.
  virtual void EraseRows(int firstRow, int lastRow) = 0;
  // Moves the print area up by one row; its bottom row becomes blank.
  virtual void ScrollPrintAreaUp() = 0;
  // Shows the characters in consecutive cells of one row, starting at `at`.
  virtual void PutCharacters(CellPosition at, std::span<const std::uint8_t> characters) = 0;
  virtual void Bell() = 0;
  // Where the (hidden) cursor now stands.
  virtual void PlaceCursor(CellPosition at) = 0;
  // Before an error report that is written straight to the terminal: the whole
  // screen scrolls again, attributes are the terminal's own, and the cursor
  // stands at `at`, still hidden.
  virtual void ReleaseForReport(CellPosition at) = 0;
  // The end of the console: the terminal is left as it was found, with the
  // cursor shown at `at`, or where it stands when `at` is empty.
  virtual void EndScreen(std::optional<CellPosition> at) = 0;
  // Hands everything gathered since the last Flush to the terminal in one write.
  virtual void Flush() = 0;
  // The same at the end of one line or clearing: a terminal may hold the
  // bytes back until the process is about to wait for anything (a file, a
  // FIFO, a key), or until it has gathered many, so that a run's lines reach
  // it in fewer writes; what it shows is whole whenever the process waits.
  virtual void FlushSoon() { Flush(); }
  // Whether what the terminal shows can no longer be relied on (the process
  // was stopped and continued, the terminal was resized): the screen must be
  // drawn again whole, from BeginScreen on, before anything more is drawn.
  // Asking clears the note. A terminal that keeps what it shows never asks.
  virtual bool RepaintDue() { return false; }
  // From now on a wait of the process that a signal interrupts calls
  // `redraw` before it waits again; nullptr: no longer. A terminal that keeps
  // what it shows needs no such call.
  virtual void RedrawWhileWaiting(ScreenRedraw* /*redraw*/) {}
};

}  // namespace dialsort::platform
