#pragma once

#include <termios.h>

#include <cstdint>
#include <span>

namespace dialsort::platform {

// Puts the terminal back when the process is ended by SIGINT, SIGTERM or
// SIGHUP while the console has changed it: the screen's restore bytes are
// written and a saved terminal mode is set again, then the process ends by the
// same signal with its default action. The handler only uses what is prepared
// here beforehand (a copy of the bytes, the saved mode), write(2) and
// tcsetattr(3), so it is safe in a signal handler.
namespace terminal_restore {

// Installs the handlers; a signal that is ignored at that moment stays
// ignored. Called once by the process's set-up.
void InstallHandlers();

// The longest screen restore sequence that can be armed.
inline constexpr std::size_t kMaxRestoreBytes = 64;

// From now on, a fatal signal writes `bytes` (at most kMaxRestoreBytes) to fd.
void ArmScreen(int fd, std::span<const std::uint8_t> bytes);
void DisarmScreen();
bool ScreenArmed();
// Writes the armed bytes now and disarms (an end without RestoreConsole).
void RestoreScreenNow();

// From now on, a fatal signal sets `mode` on fd again.
void SaveMode(int fd, const termios& mode);
void ForgetMode();

}  // namespace terminal_restore
}  // namespace dialsort::platform
