#pragma once

#include <cstdint>
#include <span>

#include "platform/OsResult.h"

namespace dialsort::platform {

// The first write to standard output that failed: the kind of failure (a
// full medium is MediumFull), whether standard output is a character device
// (anything else, a pipe too, counts as a disk file does for a listing), and
// the cause the system gave. Kind None: every byte went out, or the only
// loss was a reader that had gone (a broken pipe).
struct OutputFailure {
  FailureKind kind = FailureKind::None;
  bool onCharacterDevice = false;
  FailureCause cause = FailureCause::Unknown;
};

// Called back while the pause waits for its key, whenever the screen may have
// to be drawn again (the process was continued, the terminal was resized).
class KeyWaitRedraw {
 public:
  virtual void Redraw() = 0;

 protected:
  ~KeyWaitRedraw() = default;
};

// Standard input and output of the process.
class StandardStreams {
 public:
  virtual ~StandardStreams() = default;

  // Whether standard output is a terminal (the console) rather than a file,
  // a pipe or a device.
  virtual bool OutputIsTerminal() = 0;
  // Whether standard input is the keyboard of the console that standard
  // output is, which the pause reads its key from: on POSIX systems a
  // terminal that is standard output's terminal too, on Windows the
  // process's console.
  virtual bool InputIsConsoleKeyboard() = 0;
  // Hands every byte to standard output; what it cannot take is lost
  // without an error, and the first such failure is kept.
  virtual void WriteOutput(std::span<const std::uint8_t> bytes) = 0;
  virtual OutputFailure FirstOutputFailure() const = 0;
  // The same for standard error, where messages for the user go.
  virtual void WriteError(std::span<const std::uint8_t> bytes) = 0;
  // Whether standard error is the very file that standard output is (the
  // same file, pipe or terminal, as after "> log 2>&1").
  virtual bool ErrorIsOutput() = 0;
  // Discards keys already typed, then waits for one key on the terminal of
  // standard input and reads it without echo; the terminal mode is put back
  // as found before SilenceKeys, or before the wait.
  virtual void WaitForKey() = 0;
  // The same, calling `redraw` back while it waits.
  virtual void WaitForKeyRedrawing(KeyWaitRedraw& /*redraw*/) { WaitForKey(); }
  // Before a report that the pause will follow: keys typed from now on are
  // not shown on the terminal of standard input (they are discarded by the
  // pause), until WaitForKey has read its key.
  virtual void SilenceKeys() {}
};

}  // namespace dialsort::platform
