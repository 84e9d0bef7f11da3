#pragma once

#include <termios.h>
#include <unistd.h>

#include "platform/OsStandardStreams.h"

namespace dialsort::platform {

// Standard input, output and error of the process (descriptors 0, 1 and 2).
class PosixStandardStreams final : public OsStandardStreams {
 public:
  constexpr PosixStandardStreams() = default;

  bool OutputIsTerminal() override;
  // Both are terminals, and the same one: the same device, or both the
  // controlling terminal (one of them may be opened as /dev/tty).
  bool InputIsConsoleKeyboard() override;
  // Descriptors 1 and 2 on the same device and inode.
  bool ErrorIsOutput() override;
  // Without echo and without flow control (Ctrl-S and Ctrl-Q are keys);
  // a key that sends several bytes is discarded whole. The terminal's
  // interrupt and quit keys (Ctrl-C, Ctrl-\) end the wait as such; its
  // suspend key (Ctrl-Z) stops the process as it would anywhere, and the
  // wait goes on once it is continued in the foreground. While it waits, a
  // process in the background (continued with `bg` after a stop) stops
  // again as a read of the terminal would stop it.
  void WaitForKey() override;
  PauseKey WaitForPauseKey() override;
  void SilenceKeys() override;
  void ShowKeysAgain() override;
  // By SIGINT or SIGQUIT with its default action.
  void EndAsThePauseKey(PauseKey key) override;

 private:
  WriteOnceCall WriteOnce() const override;
  NativeHandle OutputHandle() const override { return STDOUT_FILENO; }
  NativeHandle ErrorHandle() const override { return STDERR_FILENO; }
  bool OutputIsCharacterDevice() const override;

  // The mode of standard input before SilenceKeys, while it is silenced.
  bool silenced_ = false;
  termios silencedFrom_{};
};

}  // namespace dialsort::platform
