#pragma once

#include "platform/terminal/TerminalDevice.h"

namespace dialsort::platform {

// A terminal descriptor at the byte level: its size from the system, and
// writes that go on until every byte is taken.
class PosixTerminalDevice final : public TerminalDevice {
 public:
  // `ownsFd`: whether the descriptor is closed with the object.
  PosixTerminalDevice(int fd, bool ownsFd) : fd_(fd), ownsFd_(ownsFd) {}
  PosixTerminalDevice(const PosixTerminalDevice&) = delete;
  PosixTerminalDevice& operator=(const PosixTerminalDevice&) = delete;
  // Puts the terminal back if the console did not get to do it.
  ~PosixTerminalDevice() override;

  std::optional<TerminalSize> Size() override;
  void Write(std::span<const std::uint8_t> bytes) override;
  void ArmRestore(std::span<const std::uint8_t> undo) override;
  void DisarmRestore() override;
  bool RepaintDue() override;
  void RedrawWhileWaiting(ScreenRedraw* redraw) override;
  // Before every system call that may wait (RetryOnInterrupt).
  bool HoldUntilWaiting(HeldOutput* held) override;

 private:
  int fd_ = -1;
  bool ownsFd_ = false;
};

}  // namespace dialsort::platform
