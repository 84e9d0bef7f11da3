#pragma once

#include "platform/StandardStreams.h"

namespace dialsort::platform {

// Standard input, output and error of the process (descriptors 0, 1 and 2).
class PosixStandardStreams final : public StandardStreams {
 public:
  bool IsTerminal(Stream stream) override;
  void WriteOutput(std::span<const std::uint8_t> bytes) override;
  void WriteError(std::span<const std::uint8_t> bytes) override;
  // Descriptors 1 and 2 on the same device and inode.
  bool ErrorIsOutput() override;
  // Without echo and without the interrupt key (Ctrl-C is a key like any
  // other); a key that sends several bytes is discarded whole.
  void WaitForKey() override;
};

}  // namespace dialsort::platform
