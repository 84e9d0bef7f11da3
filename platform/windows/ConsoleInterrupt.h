#pragma once

#include <windows.h>

namespace dialsort::platform {

// Ctrl-C, Ctrl-Break and closing the console window put the console back
// (the cursor's shape and visibility, the input mode the pause changed)
// before the process ends as a console program ends on Ctrl-C; but while
// the pause is open to interruption (below), Ctrl-C and Ctrl-Break only end
// its wait, so that the program's own thread puts the console back and
// explains the report before it ends so (EndAsInterrupted). Called once by
// the process's set-up.
void InstallConsoleInterruptHandler();

// Ends the process as Ctrl-C ends a console program (STATUS_CONTROL_C_EXIT).
[[noreturn]] void EndAsInterrupted();

// What an interruption puts back, put back now: for an end that skips the
// program's own restore.
void PutConsoleBackAtAnAbruptEnd();

// The console's state is changed only while a ConsoleChange is held. The
// interruption comes on a thread of its own: it waits for the change under
// way, puts the console back once and keeps every later change from
// beginning, so that the console it leaves is never half put back or changed
// again behind it. A change that would begin after an interruption waits
// until the process has ended.
class ConsoleChange {
 public:
  ConsoleChange();
  ~ConsoleChange();
  ConsoleChange(const ConsoleChange&) = delete;
  ConsoleChange& operator=(const ConsoleChange&) = delete;
};

// Within a ConsoleChange: the cursor of the screen buffer `output`, found as
// `found`, has been changed; an interruption gives it back. Forgotten again
// once the screen has given it back itself.
void HoldCursor(HANDLE output, const CONSOLE_CURSOR_INFO& found);
void ForgetCursor();

// Within a ConsoleChange: the mode of the console input `input`, found as
// `found`, has been changed; an interruption sets it back.
void HoldInputMode(HANDLE input, DWORD found);
void ForgetInputMode();

// Within a ConsoleChange: the pause waits, and Ctrl-C or Ctrl-Break sets
// `interrupted` (an event) instead of ending the process; closed again, they
// end it as anywhere else.
void OpenPauseToInterruption(HANDLE interrupted);
void ClosePauseToInterruption();

}  // namespace dialsort::platform
