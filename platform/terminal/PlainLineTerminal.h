#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/Terminal.h"
#include "platform/terminal/GlyphEncoding.h"
#include "platform/terminal/TerminalDevice.h"

namespace dialsort::platform {

// Shows the console's screen on a terminal that cannot address its cursor
// (TERM unset or dumb: an editor's shell buffer, a serial line): the rows the
// screen writes become plain lines, one after the other, each line end a CR
// LF. No control sequence is sent and nothing is cleared; characters are
// their glyphs of the PC character set in the terminal's character set, as on
// any terminal, and the bell is the byte 7. The terminal's state is never changed, so there is
// nothing to put back.
class PlainLineTerminal final : public Terminal {
 public:
  explicit PlainLineTerminal(TerminalDevice& device, CharacterSet characterSet = CharacterSet::Utf8)
      : device_(device), glyphs_(GlyphEncoding::Of(characterSet)) {}

  std::optional<TerminalSize> Size() override { return device_.Size(); }
  void BeginScreen(TerminalSize /*screen*/) override {}
  void EraseRows(int firstRow, int lastRow) override;
  void ScrollPrintAreaUp() override;
  void PutCharacters(CellPosition at, std::span<const std::uint8_t> characters) override;
  void Bell() override;
  void PlaceCursor(CellPosition at) override;
  void ReleaseForReport(CellPosition /*at*/) override {}
  void EndScreen(std::optional<CellPosition> /*at*/) override {}
  void Flush() override;
  void RedrawWhileWaiting(ScreenRedraw* redraw) override { device_.RedrawWhileWaiting(redraw); }

 private:
  void LineEnd();

  TerminalDevice& device_;
  const GlyphEncoding& glyphs_;
  std::string batch_;
  // The screen row that the line being written stands for, and the column
  // its next character would take.
  int row_ = 1;
  int column_ = 1;
  // After a clear: the cursor's next place is where the line goes on, with
  // no line end.
  bool cleared_ = false;
};

}  // namespace dialsort::platform
