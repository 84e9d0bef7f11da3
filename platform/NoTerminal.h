#pragma once

#include "platform/Terminal.h"

namespace dialsort::platform {

// The screen of a process without a terminal: it cannot tell its size and
// shows nothing.
class NoTerminal final : public Terminal {
 public:
  std::optional<TerminalSize> Size() override { return std::nullopt; }
  void BeginScreen(TerminalSize) override {}
  void EraseRows(int, int) override {}
  void ScrollPrintAreaUp() override {}
  void PutCharacters(CellPosition, std::span<const std::uint8_t>) override {}
  void Bell() override {}
  void PlaceCursor(CellPosition) override {}
  void ReleaseForReport(CellPosition) override {}
  void EndScreen(std::optional<CellPosition>) override {}
  void Flush() override {}
};

}  // namespace dialsort::platform
