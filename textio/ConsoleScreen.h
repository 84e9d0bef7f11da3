#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Terminal.h"

namespace dialsort {

// One character cell of the screen.
struct ScreenCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
};

// The text screen and its logical cursor: `width` x `rows` cells, of which
// rows 1 to rows - 1 are the print area that line ends scroll; the last row
// lies outside it and only ClearScreen writes to it. Every change is mirrored
// onto the terminal; the public operations that stand for a whole console
// service (ClearScreen, WriteLine, PrepareForReport, RestoreConsole) hand their
// drawing to the terminal in one flush. The screen keeps the size it had at
// start; when the terminal cannot be relied on any more (a stop, a resize), it
// is drawn again whole from the cells before anything more is drawn.
class ConsoleScreen final : private platform::ScreenRedraw {
 public:
  // The normal attribute (light grey on black, shown in the terminal's own
  // colours), for every character written and every cell blanked.
  static constexpr std::uint8_t kAttribute = 0x07;
  // The standard text mode; also the size when the terminal cannot tell.
  static constexpr platform::TerminalSize kStandardSize{80, 25};
  // Sizes beyond these are taken as the largest screen the console keeps.
  static constexpr int kMaxColumns = 1000;
  static constexpr int kMaxRows = 1000;
  // A text of this length or more never fits on a row that has begun.
  static constexpr std::size_t kNeverFits = 256;

  // From its making on, a wait of the process that a signal interrupts
  // draws the screen again if that is due.
  explicit ConsoleScreen(platform::Terminal& terminal);
  ConsoleScreen(const ConsoleScreen&) = delete;
  ConsoleScreen& operator=(const ConsoleScreen&) = delete;
  ~ConsoleScreen();

  // Takes the size from the terminal; the cursor starts at row 1, column 1.
  void ConsoleStart();
  // Blanks every cell, the last row included; the cursor goes to row 1,
  // column 1.
  void ClearScreen();
  // The text and a line end. A text that does not fit in the rest of a row
  // that has begun starts on the next row.
  void WriteLine(std::string_view text);
  // Puts one character on the screen, or carries out its control code.
  void ConsoleWriteChar(std::uint8_t character);
  // The terminal is given back for an error report written straight to it:
  // the whole screen scrolls, and the cursor (still hidden) stands at the
  // logical cursor.
  void PrepareForReport();
  // The bytes of a report or of the pause's prompt, written straight to the
  // terminal after PrepareForReport: kept on the screen as the terminal shows
  // them (the whole screen scrolling), so that a repaint shows them too.
  void KeepReportBytes(std::string_view bytes);
  // Draws the whole screen again if the terminal asks for it (after a stop,
  // a resize); every console service does so before it draws.
  void RepaintIfDue();
  // The terminal as it was found, with the cursor shown at the logical cursor
  // (or, after PrepareForReport, where the report left it).
  void RestoreConsole();

  int Width() const { return width_; }
  int Rows() const { return rows_; }
  // The bottom row of the print area.
  int PrintAreaBottom() const { return rows_ - 1; }
  int CursorRow() const { return cursorRow_; }
  // 1 to Width() + 1; Width() + 1 means the next character goes to the next
  // row (deferred wrap).
  int CursorColumn() const { return cursorColumn_; }
  // Whether the terminal's cursor is hidden for the console's drawing.
  bool CursorHidden() const { return state_ != TerminalState::Untouched; }

  // Row 1 to Rows(), column 1 to Width().
  const ScreenCell& Cell(int row, int column) const;
  // The characters of one row.
  std::string RowText(int row) const;

 private:
  enum class TerminalState : std::uint8_t {
    Untouched,  // nothing drawn since start or since RestoreConsole
    Drawing,    // cursor hidden, print area scrolling on its own
    Released,   // given back for a report, cursor still hidden
  };

  void RedrawIfDue() override { RepaintIfDue(); }
  ScreenCell& CellAt(int row, int column);
  // Whether a repaint was due and has been drawn (not yet flushed).
  bool DrawAgainIfDue();
  void Repaint();
  void BeginOperation();
  // Draws again what is due, then hands the operation's drawing over.
  void EndOperation();
  void Show(std::uint8_t character);
  void NewLine();
  void ScrollPrintArea();
  // Rows firstRow + 1 to lastRow move up by one; lastRow becomes blank.
  void ScrollCells(int lastRow);
  void BlankRows(int firstRow, int lastRow);
  void PlaceTerminalCursor();
  void Resize(platform::TerminalSize size);

  platform::Terminal& terminal_;
  int width_ = kStandardSize.columns;
  int rows_ = kStandardSize.rows;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  TerminalState state_ = TerminalState::Untouched;
  std::vector<ScreenCell> cells_;
};

}  // namespace dialsort
