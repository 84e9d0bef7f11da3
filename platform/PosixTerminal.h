#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/TerminalDevice.h"
#include "platform/TerminalRenderer.h"

namespace dialsort::platform {

// The process's terminal at the byte level: its size from the system, its
// cursor from the terminal's own position report, and writes that a signal
// cannot cut in half.
class PosixTerminal final : public TerminalDevice {
 public:
  // `ownsFd`: whether the descriptor is closed with the object.
  PosixTerminal(int fd, bool ownsFd) : fd_(fd), ownsFd_(ownsFd) {}
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;
  // Puts the terminal back if the console did not get to do it.
  ~PosixTerminal() override;

  std::optional<TerminalSize> Size() override;
  // Asks the terminal where its cursor is (a device status report) and waits
  // a short while for the answer; empty when none comes.
  std::optional<CellPosition> CursorPosition() override;
  void Write(std::span<const std::uint8_t> bytes) override;
  void SetRestoreNeeded(bool needed, std::span<const std::uint8_t> restoreBytes) override;

 private:
  int fd_ = -1;
  bool ownsFd_ = false;
};

// The cursor position in a terminal's report "ESC [ row ; column R", which may
// follow other bytes (keys typed meanwhile).
std::optional<CellPosition> ParseCursorReport(std::string_view reply);

// The screen of the process: the renderer drawing on its controlling terminal,
// which is standard output when that is a terminal, otherwise /dev/tty.
class PosixScreen {
 public:
  // nullptr when the process has no terminal at all.
  static std::unique_ptr<PosixScreen> Open();

  PosixScreen(int fd, bool ownsFd) : device_(fd, ownsFd) {}
  PosixScreen(const PosixScreen&) = delete;
  PosixScreen& operator=(const PosixScreen&) = delete;

  Terminal& Screen() { return renderer_; }

 private:
  PosixTerminal device_;
  TerminalRenderer renderer_{device_};
};

}  // namespace dialsort::platform
