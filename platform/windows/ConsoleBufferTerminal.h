#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/Terminal.h"

namespace dialsort::platform {

// The cells of one row of the console's screen as the console takes them:
// each byte as its glyph of the PC character set in UTF-16, whatever the
// console's code page, with `attribute`.
void ConsoleCells(std::span<const std::uint8_t> characters, WORD attribute,
                  std::vector<CHAR_INFO>& cells);

// Draws the console's screen in a console screen buffer through the
// console's own cell operations. The screen is the buffer's window as it
// stands when the size is taken: row 1, column 1 is the window's top-left
// cell. Attribute 07h, the normal attribute, is the attribute the buffer
// had at start (the user's colours); the print area scrolls alone, the last
// row staying where it is; the cursor keeps the shape it had and is hidden
// while the screen is drawn. Each operation is carried out when it is given;
// Flush moves the console's cursor to the cursor placed last.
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

 private:
  // A blank cell in the user's attribute.
  CHAR_INFO Blank() const;
  // The cell of the buffer at a 1-based screen position.
  COORD BufferCell(CellPosition at) const;
  SMALL_RECT RowSpan(int row, int firstColumn, int count) const;
  // Blanks whole rows; the ConsoleChange is the caller's.
  void BlankRows(int firstRow, int lastRow);
  void MoveCursor(CellPosition at);
  void ShowCursorAsFound();

  HANDLE output_;
  WORD attribute_ = 0x07;
  DWORD outputMode_ = 0;
  // The window's top-left cell in the buffer when the size was taken.
  COORD origin_{0, 0};
  TerminalSize screen_{};
  std::optional<CONSOLE_CURSOR_INFO> foundCursor_;  // while hidden by the screen
  std::optional<CellPosition> placedCursor_;
  bool drawing_ = false;
  std::vector<CHAR_INFO> cells_;
};

// The console that standard output is, drawn on; nullptr when standard
// output is not a console (a file, a pipe, NUL).
std::unique_ptr<ConsoleBufferTerminal> OpenConsoleScreen();

}  // namespace dialsort::platform
