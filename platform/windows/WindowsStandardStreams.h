#pragma once

#include "platform/StandardStreams.h"

namespace dialsort::platform {

// Standard input, output and error of the process: the handles that
// GetStdHandle gives, written with WriteFile, byte for byte.
class WindowsStandardStreams final : public StandardStreams {
 public:
  // A handle is the console when the console takes its mode: a file, a pipe
  // and the NUL device are redirected.
  bool IsTerminal(Stream stream) override;
  // A write that fails (other than for a reader that has gone) is kept as
  // the first failure, if it is the first.
  void WriteOutput(std::span<const std::uint8_t> bytes) override;
  OutputFailure FirstOutputFailure() const override { return firstOutputFailure_; }
  void WriteError(std::span<const std::uint8_t> bytes) override;
  // The two handles stand for the same file, pipe or console (as after
  // "> log 2>&1", which gives standard error a duplicate of the handle).
  bool ErrorIsOutput() override;
  void WaitForKey() override;

 private:
  OutputFailure firstOutputFailure_;
};

}  // namespace dialsort::platform
