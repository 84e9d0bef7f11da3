#include "platform/windows/ConsoleInterrupt.h"

namespace dialsort::platform {
namespace {

// The exit status of a console program that Ctrl-C has ended
// (STATUS_CONTROL_C_EXIT).
constexpr UINT kEndedByCtrlC = 0xC000013A;

// What an interruption puts back. Read and written only under the lock.
struct HeldConsole {
  HANDLE cursorOutput = nullptr;
  CONSOLE_CURSOR_INFO cursor{};
  HANDLE modeInput = nullptr;
  DWORD inputMode = 0;
  // The pause's event while it is open to interruption.
  HANDLE pauseInterrupted = nullptr;
};

// Plain data with constant initialisers: ready before main and never torn
// down, so that an interruption during the process's end finds them intact.
constinit SRWLOCK consoleLock = SRWLOCK_INIT;
constinit HeldConsole held{};

void PutBack() {
  if (held.cursorOutput != nullptr) {
    ::SetConsoleCursorInfo(held.cursorOutput, &held.cursor);
    held.cursorOutput = nullptr;
  }
  if (held.modeInput != nullptr) {
    ::SetConsoleMode(held.modeInput, held.inputMode);
    held.modeInput = nullptr;
  }
}

// Runs on a thread the system starts for each event. Ctrl-C and
// Ctrl-Break in the pause only tell the pause, which ends its wait; the
// program's thread then goes on to put the console back, explain the report
// and end (nothing of that is done here, on a thread of its own, beside the
// program's). Otherwise the lock is taken and never given back: the
// program's thread changes nothing on the console any more, and an event
// that follows waits here until the process has ended. The process then ends
// as the system's own handler ends it, with the status of a program ended
// by Ctrl-C. Closing the window always ends it so: the system gives a
// closed window's programs no time to go on.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      ::AcquireSRWLockExclusive(&consoleLock);
      if (held.pauseInterrupted != nullptr) {
        ::SetEvent(held.pauseInterrupted);
        ::ReleaseSRWLockExclusive(&consoleLock);
        return TRUE;
      }
      PutBack();
      EndAsInterrupted();
    case CTRL_CLOSE_EVENT:
      ::AcquireSRWLockExclusive(&consoleLock);
      PutBack();
      EndAsInterrupted();
    default:
      return FALSE;
  }
}

}  // namespace

void EndAsInterrupted() {
  ::ExitProcess(kEndedByCtrlC);
}

// The end may come in the middle of a change, under the lock this thread
// holds: the console is put back all the same, without waiting for it.
void PutConsoleBackAtAnAbruptEnd() {
  const bool locked = ::TryAcquireSRWLockExclusive(&consoleLock) != FALSE;
  PutBack();
  if (locked) {
    ::ReleaseSRWLockExclusive(&consoleLock);
  }
}

void InstallConsoleInterruptHandler() {
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

ConsoleChange::ConsoleChange() {
  ::AcquireSRWLockExclusive(&consoleLock);
}

ConsoleChange::~ConsoleChange() {
  ::ReleaseSRWLockExclusive(&consoleLock);
}

void HoldCursor(HANDLE output, const CONSOLE_CURSOR_INFO& found) {
  held.cursorOutput = output;
  held.cursor = found;
}

void ForgetCursor() {
  held.cursorOutput = nullptr;
}

void HoldInputMode(HANDLE input, DWORD found) {
  held.modeInput = input;
  held.inputMode = found;
}

void ForgetInputMode() {
  held.modeInput = nullptr;
}

void OpenPauseToInterruption(HANDLE interrupted) {
  held.pauseInterrupted = interrupted;
}

void ClosePauseToInterruption() {
  held.pauseInterrupted = nullptr;
}

}  // namespace dialsort::platform
