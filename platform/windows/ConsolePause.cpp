#include "platform/windows/ConsolePause.h"

#include <windows.h>

#include <array>
#include <cstdint>

#include "platform/windows/ConsoleInterrupt.h"

namespace dialsort::platform {
namespace {

// Keys that only change what another key means: pressed alone they are not
// the key the pause waits for.
bool IsModifierOnly(WORD virtualKey) {
  switch (virtualKey) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

bool IsKeyPress(const INPUT_RECORD& record) {
  return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown != FALSE &&
         !IsModifierOnly(record.Event.KeyEvent.wVirtualKeyCode);
}

// How often the pause looks at the console's window while it waits: a
// window moved or resized meanwhile shows the screen again within this time.
constexpr DWORD kWindowLookMilliseconds = 100;

// The screen to draw again while the pause waits; used on the program's own
// thread only.
constinit ScreenRedraw* pauseRedraw = nullptr;

// How a wait for input ended.
enum class Waited : std::uint8_t { Input, Interrupted, TimedOut, Failed };

// Waits for input records or for the interruption's event (when there is
// one), whichever comes first.
Waited WaitForInput(HANDLE input, HANDLE interrupted, DWORD milliseconds) {
  const std::array<HANDLE, 2> handles = {input, interrupted};
  const DWORD count = interrupted != nullptr ? 2 : 1;
  switch (::WaitForMultipleObjects(count, handles.data(), FALSE, milliseconds)) {
    case WAIT_OBJECT_0:
      return Waited::Input;
    case WAIT_OBJECT_0 + 1:
      return Waited::Interrupted;
    case WAIT_TIMEOUT:
      return Waited::TimedOut;
    default:
      return Waited::Failed;
  }
}

// Reads input records until a key press (false) or an interruption (true);
// false too when the input can no longer be read. The screen is drawn again
// whenever that is due.
bool ReadKeyPress(HANDLE input, HANDLE interrupted) {
  INPUT_RECORD record{};
  DWORD read = 0;
  for (;;) {
    const Waited waited = WaitForInput(input, interrupted,
                                       pauseRedraw != nullptr ? kWindowLookMilliseconds : INFINITE);
    if (waited == Waited::TimedOut) {
      if (pauseRedraw != nullptr) {
        pauseRedraw->RedrawIfDue();
      }
      continue;
    }
    if (waited != Waited::Input) {
      return waited == Waited::Interrupted;
    }
    if (::ReadConsoleInputW(input, &record, 1, &read) == FALSE) {
      return false;
    }
    if (read == 1 && IsKeyPress(record)) {
      return false;
    }
  }
}

// How long before the prompt is shown, and after each key that comes
// meanwhile, the pause gathers keys typed ahead to discard them: a console
// that takes keys from a terminal only while a program waits for input
// (Wine's, on a terminal) hands over the keys typed during the run only
// now, and they are discarded with the rest.
constexpr DWORD kTypeAheadMilliseconds = 200;
// A key held down repeats: the pause waits for the key after at most this
// many rounds of keys typed ahead.
constexpr int kTypeAheadRounds = 10;

// The pause from DiscardConsoleKeys to the end of WaitForConsoleKey: the
// console's input, its mode as found, the interruption's event (none when
// no event was to be had: Ctrl-C then ends the process at once, as during
// the run) and whether an interruption has come. Used on the program's own
// thread only.
struct OpenPause {
  HANDLE input = nullptr;
  DWORD found = 0;
  HANDLE interrupted = nullptr;
  bool interruption = false;
};
constinit OpenPause openPause{};
constinit bool pauseIsOpen = false;

}  // namespace

void RedrawDuringPause(ScreenRedraw* redraw) {
  pauseRedraw = redraw;
}

void DiscardConsoleKeys() {
  if (pauseIsOpen) {
    return;
  }
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD found = 0;
  if (input == nullptr || input == INVALID_HANDLE_VALUE || ::GetConsoleMode(input, &found) == 0) {
    return;
  }
  openPause = {.input = input,
               .found = found,
               .interrupted = ::CreateEventW(nullptr, TRUE, FALSE, nullptr),
               .interruption = false};
  pauseIsOpen = true;
  // Input records come without echo whatever the mode; with processed input
  // Ctrl-C is an interruption, not a record, and without mouse and window
  // input only keys arrive.
  const DWORD keysOnly = found & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                     ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT);
  {
    const ConsoleChange change;
    HoldInputMode(input, found);
    ::SetConsoleMode(input, keysOnly | ENABLE_PROCESSED_INPUT);
    if (openPause.interrupted != nullptr) {
      OpenPauseToInterruption(openPause.interrupted);
    }
  }
  for (int round = 0; round < kTypeAheadRounds && !openPause.interruption; ++round) {
    const Waited waited = WaitForInput(input, openPause.interrupted, kTypeAheadMilliseconds);
    openPause.interruption = waited == Waited::Interrupted;
    const ConsoleChange change;
    ::FlushConsoleInputBuffer(input);
    if (waited != Waited::Input) {
      break;
    }
  }
}

bool WaitForConsoleKey() {
  DiscardConsoleKeys();
  if (!pauseIsOpen) {
    return false;
  }
  const HANDLE input = openPause.input;
  const DWORD found = openPause.found;
  const HANDLE interrupted = openPause.interrupted;
  bool interruption = openPause.interruption;
  pauseIsOpen = false;
  if (!interruption) {
    interruption = ReadKeyPress(input, interrupted);
  }
  const ConsoleChange change;
  ClosePauseToInterruption();
  // An interruption that came with the key counts too.
  if (interrupted != nullptr) {
    interruption = interruption || ::WaitForSingleObject(interrupted, 0) == WAIT_OBJECT_0;
    ::CloseHandle(interrupted);
  }
  // The rest of a key that came as several records (a character composed
  // of more than one) goes with it.
  ::FlushConsoleInputBuffer(input);
  ::SetConsoleMode(input, found);
  ForgetInputMode();
  return interruption;
}

}  // namespace dialsort::platform
