#include <windows.h>

#include "platform/ProcessSetup.h"
#include "platform/windows/ConsoleInterrupt.h"

namespace dialsort::platform {

namespace {

// Gives each of standard input, output and error that the process was
// started without a handle on the NUL device (input for reading, the others
// for writing): a run without standard output is then a run with standard
// output redirected to NUL, whose lines are taken and dropped.
void OpenMissingStandardHandles() {
  constexpr DWORD kStandard[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (const DWORD which : kStandard) {
    const HANDLE found = GetStdHandle(which);
    if (found != nullptr && found != INVALID_HANDLE_VALUE) {
      continue;
    }
    const DWORD access = which == STD_INPUT_HANDLE ? GENERIC_READ : GENERIC_WRITE;
    const HANDLE nul = CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (nul != INVALID_HANDLE_VALUE) {
      SetStdHandle(which, nul);
    }
  }
}

}  // namespace

// Everything the program changes about its own process on Windows:
// - a failing drive (no medium, a damaged disk) never opens a dialog box that
//   waits for the user: the call fails and the run reports it as any other
//   failure, and a fault of the program ends it without a dialog either;
// - standard handles the process was started without are opened on NUL;
// - Ctrl-C, Ctrl-Break and closing the console window put the console back
//   before the process ends.
void PrepareProcess() {
  SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX |
               SEM_NOGPFAULTERRORBOX);
  OpenMissingStandardHandles();
  InstallConsoleInterruptHandler();
}

void PutTerminalBackAtAnAbruptEnd() {
  PutConsoleBackAtAnAbruptEnd();
}

}  // namespace dialsort::platform
