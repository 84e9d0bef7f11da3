#pragma once

#include <windows.h>

#include <array>

namespace dialsort::platform {

// A program that holds a file for a moment just after it was created or
// closed (a virus scanner, an indexer, a sync client) is waited out: an
// open that fails with a sharing or lock violation is tried again after
// each of these waits, 50 ms longer each time, 750 ms in all, six tries
// within about a second, before the violation counts. (Programs that keep
// files of their own on Windows do the same for the same reason; SQLite
// waits out such holds of its database files so.)
inline constexpr std::array<DWORD, 5> kWaitsForAHeldFile = {50, 100, 150, 200, 250};

// Whether a failed open may be tried again after a wait: another program
// holds the file, or a part of it, for itself.
constexpr bool HeldByAnotherProgram(DWORD errorCode) {
  return errorCode == ERROR_SHARING_VIOLATION || errorCode == ERROR_LOCK_VIOLATION;
}

// What an open does between its tries while the file is held: it waits.
// A test lets go of its own hold there instead, at the open's first failed
// try, so that the retry is seen without a race against a clock.
class HeldFileWait {
 public:
  virtual void Wait(DWORD milliseconds) = 0;

 protected:
  ~HeldFileWait() = default;
};

// The wait of a real run: the thread sleeps.
HeldFileWait& SleepingWait();

}  // namespace dialsort::platform
