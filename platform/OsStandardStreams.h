#pragma once

#include <cstdint>
#include <span>

#include "platform/StandardStreams.h"
#include "platform/WriteLoop.h"

namespace dialsort::platform {

// Standard output and error of a real process, as far as they are the same
// on every system: every byte is handed over, by as many writes as it takes;
// what standard output does not take is lost without an error and the
// first such failure is kept, other than for a reader that has gone (a pipe
// into a program that stops reading, which is no failure of the run).
// Standard error's failures are not kept: there is nowhere left to tell
// them. Each system gives its handles and its write.
class OsStandardStreams : public StandardStreams {
 public:
  void WriteOutput(std::span<const std::uint8_t> bytes) final;
  OutputFailure FirstOutputFailure() const final { return firstOutputFailure_; }
  void WriteError(std::span<const std::uint8_t> bytes) final;
  // Lines for people go out as the system writes them (WriteText); what
  // standard output does not take is kept as for bytes.
  void WriteOutputText(std::string_view text) final;
  void WriteErrorText(std::string_view text) final;

 protected:
  constexpr OsStandardStreams() = default;

  // The system's write of one call (see WriteOnceCall).
  virtual WriteOnceCall WriteOnce() const = 0;
  virtual NativeHandle OutputHandle() const = 0;
  virtual NativeHandle ErrorHandle() const = 0;
  // Whether standard output is a character device (asked after a failure).
  virtual bool OutputIsCharacterDevice() const = 0;
  // Writes lines for people to the handle: here the bytes as they are.
  virtual WriteOutcome WriteText(NativeHandle handle, std::string_view text) const;

 private:
  // Keeps the first failure of standard output.
  void KeepOutputFailure(const WriteOutcome& outcome);

  OutputFailure firstOutputFailure_;
};

}  // namespace dialsort::platform
