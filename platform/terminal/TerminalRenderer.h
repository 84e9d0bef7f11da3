#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/CursorView.h"
#include "platform/Terminal.h"
#include "platform/terminal/GlyphEncoding.h"
#include "platform/terminal/TerminalDevice.h"

namespace dialsort::platform {

// Draws the console's screen on a terminal that understands ECMA-48 control
// sequences: the print area is the terminal's scrolling region, attribute 07h
// is the terminal's default colours (the normal attribute, so that the screen
// looks like the user's terminal), and every character byte is shown as its
// glyph of the PC character set in the terminal's character set (see
// GlyphEncoding), so no byte of the text ever reaches the terminal as a
// control code. The only bytes below 32 that it sends are the ones of its own
// sequences and the bell.
//
// Operations gather in one batch that Flush hands to the device in a single
// write; after each batch the terminal's cursor stands at the cursor placed
// last. FlushSoon (the end of a line) leaves the batch for the device to have
// written before the process next waits for anything, where it can tell
// when that is, so that a run's lines go in a few writes and the terminal
// shows them whole whenever the run waits. A terminal with fewer rows than the screen (resized
// during the run, or too small for a screen of its own from the start) shows a view of the screen
// that follows the cursor: the screen's rows up to the cursor's row, as many as fit, so that the
// line just written, a report and its prompt are in view; a line end that moves the view down by a
// row scrolls the terminal and draws the line, as without the view. What the terminal cannot show
// by scrolling (the view moving up, or onto rows drawn while out of view) makes a repaint due.
// Columns beyond a narrower terminal's edge are not shown.
class TerminalRenderer final : public Terminal, private HeldOutput {
 public:
  // Puts the scrolling region, the attributes and the cursor back from
  // wherever the cursor stands, without moving it: cancel (ends a control
  // sequence that a signal cut in half), save cursor, reset the region,
  // restore cursor, reset attributes, show cursor.
  static constexpr std::string_view kRestoreSequence =
      "\x18\x1b"
      "7\x1b[r\x1b"
      "8\x1b[0m\x1b[?25h";

  // `characterSet`: the one the terminal shows its bytes in.
  explicit TerminalRenderer(TerminalDevice& device, CharacterSet characterSet = CharacterSet::Utf8)
      : device_(device), glyphs_(GlyphEncoding::Of(characterSet)) {}
  TerminalRenderer(const TerminalRenderer&) = delete;
  TerminalRenderer& operator=(const TerminalRenderer&) = delete;
  ~TerminalRenderer() override { device_.HoldUntilWaiting(nullptr); }

  // The size is also what the renderer draws within, until a repaint.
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
  // Held until the process waits, where the device can tell when that is,
  // up to kMostBytesHeld.
  void FlushSoon() override;
  bool RepaintDue() override;
  void RedrawWhileWaiting(ScreenRedraw* redraw) override { device_.RedrawWhileWaiting(redraw); }

 private:
  // About fifty lines of a listing.
  static constexpr std::size_t kMostBytesHeld = 4096;

  // The end of a batch: the cursor where it was placed last, and the undo
  // bytes armed before the batch changes the terminal.
  void EndBatch();
  void WriteBatch();
  void WriteHeld() override { WriteBatch(); }
  // Moves the terminal's cursor to a cell of the screen, shown in the view.
  void MoveTo(CellPosition at);
  void MoveToTerminalCell(CellPosition at);
  // How many of the screen's rows the terminal shows at once.
  int ViewRows() const { return RowsInView(screen_.rows, visible_.rows); }
  // The screen's row on the terminal's first row when the cursor is on `row`.
  int ViewTopFor(int row) const { return FirstRowInView(screen_.rows, visible_.rows, row); }
  // The terminal's rows that scroll as the print area does.
  int VisiblePrintAreaBottom() const { return std::min(screen_.rows - 1, visible_.rows); }
  void FollowCursor(int row);
  void UpdateRestore(bool beforeBatch);
  void Append(std::string_view bytes) { batch_.append(bytes); }
  void AppendGlyphs(std::span<const std::uint8_t> characters);
  void AppendNumber(int value);

  TerminalDevice& device_;
  const GlyphEncoding& glyphs_;
  TerminalSize screen_{};
  // The terminal's own size, as last asked; the screen's size when it could
  // not tell. Asked again at the first drawing after a repaint was due.
  TerminalSize visible_{};
  bool visibleKnown_ = false;
  // The screen's row shown on the terminal's first row, and the screen's
  // cursor row that the view follows.
  int viewTop_ = 1;
  int cursorRow_ = 1;
  // A view that moves onto these rows needs nothing drawn.
  BlankRowsBelow blank_;
  // Since BeginScreen nothing has been drawn: the view may move for free.
  bool fresh_ = false;
  // A change that the terminal could not show: a repaint is due.
  bool viewLost_ = false;
  std::string batch_;
  // Where the terminal's cursor stands after the batch so far, on the
  // terminal's own rows; empty when unknown (after a sequence that may move
  // it, or in the pending-wrap state after the last column).
  std::optional<CellPosition> actualCursor_;
  std::optional<CellPosition> placedCursor_;
  bool drawing_ = false;   // scrolling region set and cursor hidden
  bool released_ = false;  // region given back for a report, cursor still hidden
  bool armed_ = false;     // the device holds the undo bytes
};

}  // namespace dialsort::platform
