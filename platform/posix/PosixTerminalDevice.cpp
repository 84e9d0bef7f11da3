#include "platform/posix/PosixTerminalDevice.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/posix/DescriptorWrite.h"
#include "platform/posix/SystemCalls.h"
#include "platform/posix/TerminalRestore.h"

namespace dialsort::platform {

PosixTerminalDevice::~PosixTerminalDevice() {
  terminal_restore::RestoreScreenNow();
  if (ownsFd_) {
    systemCalls.close(fd_);
  }
}

std::optional<TerminalSize> PosixTerminalDevice::Size() {
  winsize size{};
  if (::ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return std::nullopt;
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

void PosixTerminalDevice::Write(std::span<const std::uint8_t> bytes) {
  // Waits while the terminal takes the bytes; what it refuses is dropped on
  // purpose (the screen is a mirror, and the run goes on without it). A
  // signal may end the process in the middle of a batch: the restore bytes
  // then start by cancelling whatever sequence was cut.
  if (terminal_restore::TerminalGivenBack()) {
    return;
  }
  // Not drawn again from within its own write, interrupted or not: the
  // next drawing asks whether a repaint is due.
  const terminal_restore::NoRedrawMeanwhile drawing;
  static_cast<void>(WriteAllToDescriptor(fd_, bytes));
}

void PosixTerminalDevice::ArmRestore(std::span<const std::uint8_t> undo) {
  terminal_restore::ArmScreen(fd_, undo);
}

void PosixTerminalDevice::DisarmRestore() {
  terminal_restore::DisarmScreen();
}

bool PosixTerminalDevice::RepaintDue() {
  return terminal_restore::RepaintDue();
}

void PosixTerminalDevice::RedrawWhileWaiting(ScreenRedraw* redraw) {
  terminal_restore::RedrawWhileWaiting(redraw);
}

bool PosixTerminalDevice::HoldUntilWaiting(HeldOutput* held) {
  terminal_restore::HoldUntilWaiting(held);
  return true;
}

}  // namespace dialsort::platform
