#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/Terminal.h"

namespace dialsort::platform {

// The byte level of a terminal: what the renderer draws with.
class TerminalDevice {
 public:
  virtual ~TerminalDevice() = default;

  virtual std::optional<TerminalSize> Size() = 0;
  virtual std::optional<CellPosition> CursorPosition() = 0;
  // Hands the bytes to the terminal in one call; what it cannot take is lost.
  virtual void Write(std::span<const std::uint8_t> bytes) = 0;
  // Whether the terminal now holds state (a scrolling region, a hidden cursor)
  // that must be put back if the process ends abruptly; `restoreBytes` put it
  // back from wherever the cursor stands.
  virtual void SetRestoreNeeded(bool needed, std::span<const std::uint8_t> restoreBytes) = 0;
};

}  // namespace dialsort::platform
