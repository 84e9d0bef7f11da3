#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/CursorView.h"
#include "platform/Terminal.h"

namespace dialsort::platform {

// The cells of one row of the console's screen as the console takes them:
// each byte as its glyph of the PC character set in UTF-16, whatever the
// console's code page, with `attribute`.
void ConsoleCells(std::span<const std::uint8_t> characters, WORD attribute,
                  std::vector<CHAR_INFO>& cells);

// Draws the console's screen in a console screen buffer through the
// console's own cell operations. The screen is the buffer's window: row 1,
// column 1 is the window's top-left cell. Attribute 07h, the normal
// attribute, is the attribute the buffer had at start (the user's colours);
// the print area scrolls alone, the last row staying where it is; the cursor
// keeps the shape it had and is hidden while the screen is drawn.
//
// Characters put in consecutive cells of one row, by as many calls as the
// screen makes (one a character on a line that wraps or holds control
// bytes), go to the console in one call, when the next operation of another
// kind comes or at Flush; every other operation is carried out when it is
// given, and Flush moves the console's cursor to the cursor placed last.
//
// The window is looked at again once after each Flush while the screen is
// drawn, and whenever asked while it is not (given back for a report, at
// the pause): when it has been moved, scrolled or resized since the screen
// was drawn there, RepaintDue asks for the whole screen again, drawn where
// the window now stands. Nothing is drawn outside the window. A window with
// fewer rows than the screen shows a view of it that follows the cursor (see
// CursorView): the screen's rows up to the cursor's row, as many as fit, so
// that the line just written, a report and its prompt are in view; a view
// that moves down onto blank rows moves the window's rows up, so that after
// a shrink a line costs a scroll and the line, as without it, and only a
// move the window cannot show so makes a repaint due. Columns beyond a
// narrower window's edge are not shown. The console's cursor is kept inside
// the window, so that placing it never scrolls the window.
class ConsoleBufferTerminal final : public Terminal {
 public:
  // `output` is a console screen buffer, kept open by the caller.
  explicit ConsoleBufferTerminal(HANDLE output);

  std::optional<TerminalSize> Size() override;
  void BeginScreen(TerminalSize screen) override;
  void EraseRows(int firstRow, int lastRow) override;
  void ScrollPrintAreaUp() override;
  void PutCharacters(CellPosition at, std::span<const std::uint8_t> characters) override;
  void Bell() override;
  void PlaceCursor(CellPosition at) override;
  void ReleaseForReport(CellPosition at) override;
  void EndScreen(std::optional<CellPosition> at) override;
  void Flush() override;
  bool RepaintDue() override;
  // The pause looks at the window while it waits, and draws again through
  // `redraw`.
  void RedrawWhileWaiting(ScreenRedraw* redraw) override;

 private:
  // A blank cell in the user's attribute.
  CHAR_INFO Blank() const;
  // The cell of the buffer that shows a 1-based screen position, inside the
  // window.
  COORD BufferCell(CellPosition at) const;
  // Cells of one row of the window (1-based).
  SMALL_RECT RowSpan(int windowRow, int firstColumn, int count) const;
  // The columns and rows of the screen that the window shows.
  int ShownColumns() const;
  int ShownRows() const;
  // The window's row that shows a row of the screen; 0 when it is out of
  // view.
  int WindowRow(int row) const;
  // The operations below draw within the caller's ConsoleChange.
  // Blanks the screen's rows firstRow to lastRow where the window shows
  // them, and the window's own rows firstRow to lastRow.
  void BlankRows(int firstRow, int lastRow);
  void BlankWindowRows(int firstRow, int lastRow);
  // Moves the window's rows 1 to lastRow up by `by` rows, blanking the rows
  // they leave.
  void ScrollWindowRows(int lastRow, int by);
  // Draws the characters gathered for one row, if any.
  void DrawGathered();
  // The view keeps the cursor's row in view.
  void FollowCursor(int row);
  void MoveCursor(CellPosition at);
  void ShowCursorAsFound();
  // The window as the console now has it; false when it cannot tell.
  bool ReadWindow(SMALL_RECT& window) const;
  void TakeWindow(const SMALL_RECT& window);

  HANDLE output_;
  WORD attribute_ = 0x07;
  DWORD outputMode_ = 0;
  // The window's top-left cell in the buffer and its size, as last seen.
  COORD origin_{0, 0};
  TerminalSize window_{};
  SMALL_RECT seenWindow_{};
  // Whether the window has been looked at since the last Flush, and whether
  // it was found changed.
  bool windowLookedAt_ = false;
  bool windowChanged_ = false;
  TerminalSize screen_{};
  // The screen's row on the window's first row, and the screen's cursor row
  // that the view follows.
  int viewTop_ = 1;
  int cursorRow_ = 1;
  // A view that moves onto these rows needs nothing drawn.
  BlankRowsBelow blank_;
  // Since BeginScreen nothing has been drawn: the view may move for free.
  bool fresh_ = false;
  // The characters gathered for one row: where the first goes, and their
  // cells.
  CellPosition gatheredAt_{};
  std::vector<CHAR_INFO> gathered_;
  std::optional<CONSOLE_CURSOR_INFO> foundCursor_;  // while hidden by the screen
  std::optional<CellPosition> placedCursor_;
  bool drawing_ = false;
  std::vector<CHAR_INFO> cells_;
};

// The console that standard output is, drawn on; nullptr when standard
// output is not a console (a file, a pipe, NUL).
std::unique_ptr<ConsoleBufferTerminal> OpenConsoleScreen();

}  // namespace dialsort::platform
