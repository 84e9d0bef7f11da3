#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Terminal.h"
#include "platform/terminal/TerminalDevice.h"

namespace dialsort::platform {

// Draws the console's screen on a terminal that understands ECMA-48 control
// sequences: the print area is the terminal's scrolling region, attribute 07h
// is the terminal's default colours (the normal attribute, so that the screen
// looks like the user's terminal), and every character byte is shown as its glyph of
// the PC character set in UTF-8, so no byte of the text ever reaches the
// terminal as a control code. The only bytes below 32 that it sends are the
// ones of its own sequences and the bell.
//
// Operations gather in one batch that Flush hands to the device in a single
// write; after each batch the terminal's cursor stands at the cursor placed
// last. A terminal smaller than the screen (resized during the run) shows
// what fits of it, from row 1, column 1; where the print area does not fit,
// a scroll is shown by drawing the screen again.
class TerminalRenderer final : public Terminal {
 public:
  // Puts the scrolling region, the attributes and the cursor back from
  // wherever the cursor stands, without moving it: cancel (ends a control
  // sequence that a signal cut in half), save cursor, reset the region,
  // restore cursor, reset attributes, show cursor.
  static constexpr std::string_view kRestoreSequence =
      "\x18\x1b"
      "7\x1b[r\x1b"
      "8\x1b[0m\x1b[?25h";

  explicit TerminalRenderer(TerminalDevice& device) : device_(device) {}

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
  bool RepaintDue() override;

 private:
  void MoveTo(CellPosition at);
  // The rows of the print area that the terminal shows.
  int VisiblePrintAreaBottom() const { return std::min(screen_.rows - 1, visible_.rows); }
  void UpdateRestore(bool beforeBatch);
  void Append(std::string_view bytes) { batch_.append(bytes); }
  void AppendNumber(int value);

  TerminalDevice& device_;
  TerminalSize screen_{};
  // The terminal's own size, as last asked; the screen's size when it could
  // not tell. Asked again at the first drawing after a repaint was due.
  TerminalSize visible_{};
  bool visibleKnown_ = false;
  // A scroll that the terminal could not show by scrolling.
  bool scrolledOutOfView_ = false;
  std::string batch_;
  // Where the terminal's cursor stands after the batch so far; empty when
  // unknown (after a sequence that may move it, or in the pending-wrap state
  // after the last column).
  std::optional<CellPosition> actualCursor_;
  std::optional<CellPosition> placedCursor_;
  bool drawing_ = false;   // scrolling region set and cursor hidden
  bool released_ = false;  // region given back for a report, cursor still hidden
  bool armed_ = false;     // the device holds the undo bytes
};

}  // namespace dialsort::platform
