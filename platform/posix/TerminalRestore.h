#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace dialsort::platform {

// Puts the terminal back when a signal ends or stops the process while the
// console, the pause or a terminal channel has changed it, and sets it again
// when a stopped process continues in the foreground.
//
// - A signal whose default action ends the process: the screen's undo bytes
//   are written, every changed terminal mode is set back as found, then the
//   process ends by the same signal with its default action.
// - SIGTSTP, SIGTTIN, SIGTTOU: the same restore, then the process stops by
//   the default action of that signal.
// - On continuing (after such a stop, or on SIGCONT), in the foreground of
//   the terminal: the changed modes and the screen's redo bytes are set again.
//
// The handlers only use what is prepared here beforehand (copies of the bytes
// and the modes in fixed tables) and calls that are safe in a signal handler
// (write, fcntl, tcsetattr, tcgetpgrp, sigaction). They never wait for a
// terminal: bytes it does not take at once are dropped, and modes are set
// without waiting for output to drain.
namespace terminal_restore {

// Installs the handlers; a signal that is ignored at that moment stays
// ignored. Called once by the process's set-up.
void InstallHandlers();

// The longest undo or redo sequence that can be armed.
inline constexpr std::size_t kMaxScreenBytes = 64;

// From now on, a signal that ends or stops the process writes `undo` to fd
// first, and continuing writes `redo` (each at most kMaxScreenBytes).
void ArmScreen(int fd, std::span<const std::uint8_t> undo, std::span<const std::uint8_t> redo);
void DisarmScreen();
// Writes the armed undo bytes now, waiting for the terminal as any write does,
// and disarms: an end without the console's own restore.
void RestoreScreenNow();
// Whether a stop has given the terminal back and the process has not been
// brought to the foreground since (a job continued with `bg`): the screen
// then draws nothing, so as not to write over the shell's terminal.
bool TerminalGivenBack();

// How many terminal modes can be remembered at once (the pause and a few
// terminal channels).
inline constexpr std::size_t kMaxModes = 8;

// The process has set `changed` on the terminal fd, which it found in mode
// `found`: from now on a signal that ends or stops the process sets `found`
// again, and continuing sets `changed`. A full table keeps nothing more: such
// a mode is put back only by the process itself, not after a signal.
void RememberMode(int fd, const termios& found, const termios& changed);
// The mode of fd is being put back by the process itself: nothing more to
// restore or set again for it.
void ForgetMode(int fd);

}  // namespace terminal_restore
}  // namespace dialsort::platform
