#pragma once

#include <termios.h>

#include "platform/StandardStreams.h"

namespace dialsort::platform {

// Standard input, output and error of the process (descriptors 0, 1 and 2).
class PosixStandardStreams final : public StandardStreams {
 public:
  // Standard input counts as a terminal only when it is the terminal that
  // standard output is: the pause reads the console's own keyboard.
  bool IsTerminal(Stream stream) override;
  // A write that fails (other than for a reader that has gone) is kept as
  // the first failure, if it is the first.
  void WriteOutput(std::span<const std::uint8_t> bytes) override;
  OutputFailure FirstOutputFailure() const override { return firstOutputFailure_; }
  void WriteError(std::span<const std::uint8_t> bytes) override;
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
  OutputFailure firstOutputFailure_;
  // The mode of standard input before SilenceKeys, while it is silenced.
  bool silenced_ = false;
  termios silencedFrom_{};
};

}  // namespace dialsort::platform
