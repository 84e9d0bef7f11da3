#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/Terminal.h"

namespace dialsort::platform {

// Bytes for the terminal that are held back for a moment: written when the
// process is about to wait for anything, or sooner.
class HeldOutput {
 public:
  virtual void WriteHeld() = 0;

 protected:
  ~HeldOutput() = default;
};

// The byte level of a terminal: what the renderer draws with.
class TerminalDevice {
 public:
  virtual ~TerminalDevice() = default;

  virtual std::optional<TerminalSize> Size() = 0;
  // Hands every byte to the terminal, waiting while it takes them; what it
  // refuses is lost without an error.
  virtual void Write(std::span<const std::uint8_t> bytes) = 0;
  // The terminal now holds state (a scrolling region, a hidden cursor) that
  // must be put back if the process ends or stops abruptly: `undo` puts it
  // back from wherever the cursor stands.
  virtual void ArmRestore(std::span<const std::uint8_t> undo) = 0;
  // The terminal is as it was found again: nothing to put back.
  virtual void DisarmRestore() = 0;
  // Whether what the terminal shows can no longer be relied on (the process
  // was stopped and the shell wrote on it, or it was resized): the screen
  // must be drawn again whole. Asking clears the note.
  virtual bool RepaintDue() = 0;
  // See Terminal::RedrawWhileWaiting.
  virtual void RedrawWhileWaiting(ScreenRedraw* /*redraw*/) {}
  // Whether the device will have `held` write its bytes before the process
  // next waits for anything (a file, a FIFO, a key, a slow terminal), so
  // that they may wait until then; nullptr: nothing is held any more. A
  // device that cannot tell when the process waits answers false, and the
  // bytes go at once.
  virtual bool HoldUntilWaiting(HeldOutput* /*held*/) { return false; }
};

}  // namespace dialsort::platform
