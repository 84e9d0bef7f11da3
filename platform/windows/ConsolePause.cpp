#include "platform/windows/ConsolePause.h"

#include <windows.h>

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

// Reads input records until a key press; false when the input can no longer
// be read.
bool ReadKeyPress(HANDLE input) {
  INPUT_RECORD record{};
  DWORD read = 0;
  while (::ReadConsoleInputW(input, &record, 1, &read) != FALSE) {
    if (read == 1 && IsKeyPress(record)) {
      return true;
    }
  }
  return false;
}

// How long after the prompt, and after each key that comes meanwhile, the
// keys typed so far still count as typed ahead, as during the fixed pause
// before the PC emptied its type-ahead buffer. The wait also lets a console
// that takes keys from a terminal only while a program waits for input
// (Wine's, on a terminal) gather the keys typed during the run, so that they
// are discarded with the rest.
constexpr DWORD kTypeAheadMilliseconds = 200;
// A key held down repeats: the pause waits for the key after at most this
// many rounds of keys typed ahead.
constexpr int kTypeAheadRounds = 10;

}  // namespace

void WaitForConsoleKey() {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD found = 0;
  if (input == nullptr || input == INVALID_HANDLE_VALUE || ::GetConsoleMode(input, &found) == 0) {
    return;
  }
  // Input records come without echo whatever the mode; without processed
  // input, Ctrl-C is a key like any other instead of an interruption, and
  // without mouse and window input only keys arrive.
  const DWORD keysOnly =
      found & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                  ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT);
  {
    const ConsoleChange change;
    HoldInputMode(input, found);
    ::SetConsoleMode(input, keysOnly);
  }
  // Keys typed before the pause do not count.
  for (int round = 0; round < kTypeAheadRounds; ++round) {
    const bool keysCame = ::WaitForSingleObject(input, kTypeAheadMilliseconds) == WAIT_OBJECT_0;
    const ConsoleChange change;
    ::FlushConsoleInputBuffer(input);
    if (!keysCame) {
      break;
    }
  }
  ReadKeyPress(input);
  const ConsoleChange change;
  // The rest of a key that came as several records (a character composed
  // of more than one) goes with it.
  ::FlushConsoleInputBuffer(input);
  ::SetConsoleMode(input, found);
  ForgetInputMode();
}

}  // namespace dialsort::platform
