#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/Terminal.h"
#include "platform/terminal/TerminalDevice.h"

namespace dialsort::platform {

// Puts the terminal back when a signal ends or stops the process while the
// console, the pause or a terminal channel has changed it, and notes when the
// screen must be drawn again.
//
// - A signal whose default action ends the process, including the faults
//   (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, handled on a stack of
//   their own): the terminal's output is resumed if Ctrl-S stopped it, the
//   screen's undo bytes are written, every changed terminal mode is set back
//   as found, then the process ends by the same signal with its default
//   action (a core dump where that signal makes one).
// - SIGTSTP, SIGTTIN, SIGTTOU: the same restore, then the process stops by
//   the default action of that signal.
// - On continuing in the foreground of the terminal (after such a stop, or
//   on SIGCONT): the changed modes are set again, and a repaint is noted.
// - SIGWINCH: a repaint is noted.
//
// The handlers of the stops, of SIGCONT and of SIGWINCH let a wait of the
// process that they interrupt end (they do not restart it): the program's
// flow then draws the screen again (RedrawAfterInterruption) and waits
// again. The screen itself is drawn again only by the program's own flow,
// which asks RepaintDue before it draws. The handlers only use what is prepared here
// beforehand (a copy of the bytes and the modes in fixed tables) and calls
// that are safe in a signal handler (write, fcntl, tcflow, tcgetattr,
// tcsetattr, tcgetpgrp, sigaction, raise). They never wait for a terminal: bytes it does
// not take at once are dropped, and modes are set without waiting for output
// to drain.
namespace terminal_restore {

// Installs the handlers; a signal that is ignored at that moment, or that
// already has a handler of its own (a sanitizer's), keeps it. Called once by
// the process's set-up.
void InstallHandlers();

// The longest undo sequence that can be armed.
inline constexpr std::size_t kMaxScreenBytes = 64;

// From now on, a signal that ends or stops the process writes `undo` to fd
// first (at most kMaxScreenBytes).
void ArmScreen(int fd, std::span<const std::uint8_t> undo);
void DisarmScreen();
// Writes the armed undo bytes now, waiting for the terminal as any write does,
// and disarms: an end without the console's own restore.
void RestoreScreenNow();
// The restore of a signal that ends the process, now: for an end that no
// signal brings and that skips the program's own restore (no memory left
// even for the report of it).
void PutBackAtAnAbruptEnd();
// Whether a stop has given the terminal back and the process has not been
// brought to the foreground since (a job continued with `bg`): the screen
// then draws nothing, so as not to write over the shell's terminal.
bool TerminalGivenBack();
// Whether the screen must be drawn again whole before anything more is
// drawn: the process has been continued in the foreground after a stop, or
// the terminal has changed its size. A process that a stop gave the terminal
// back from and that is in the foreground again (`bg`, then `fg`, which sends
// no signal to a running job) takes it back here: the changed modes are set
// again. Asking clears the note.
bool RepaintDue();

// How many times the process has been continued (SIGCONT) so far: a stop
// that a process sends itself has taken place when it has grown.
unsigned long ContinuesSoFar();

// Ends the process by the signal with its default action, sent to its
// process group, now that the terminal is put back: as the terminal's key
// would have ended it.
[[noreturn]] void EndBySignal(int signalNumber);

// The screen's redraw, called after a wait is interrupted; nullptr: none.
void RedrawWhileWaiting(ScreenRedraw* redraw);
// Called by the program's flow after a signal has interrupted a wait, before
// it waits again: the screen is drawn again if that is due, unless it is
// being drawn (its own write, interrupted, is under way).
void RedrawAfterInterruption();
// The screen's bytes held back until the process waits; nullptr: none.
void HoldUntilWaiting(HeldOutput* held);
// Called by the program's flow before a system call that may wait: the
// screen's held bytes are written first, unless the screen is being drawn.
void BeforeWaiting();
// While one lives, an interrupted wait draws nothing: the screen is being
// drawn.
class NoRedrawMeanwhile {
 public:
  NoRedrawMeanwhile();
  NoRedrawMeanwhile(const NoRedrawMeanwhile&) = delete;
  NoRedrawMeanwhile& operator=(const NoRedrawMeanwhile&) = delete;
  ~NoRedrawMeanwhile();

 private:
  bool wasDrawing_ = false;
};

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
// Sets `found` on fd and forgets its mode, with no signal handled in
// between: a stop and a continuing there could set the changed mode again.
// While a stop has given the terminal back (the process goes on in the
// background) the mode is as found already and is only forgotten: setting
// it would stop the process.
void PutModeBack(int fd, const termios& found);

}  // namespace terminal_restore
}  // namespace dialsort::platform
