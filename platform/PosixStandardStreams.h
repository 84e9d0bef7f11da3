#pragma once

#include "platform/StandardStreams.h"

namespace dialsort::platform {

// Standard input and output of the process (descriptors 0 and 1).
class PosixStandardStreams final : public StandardStreams {
 public:
  bool IsTerminal(Stream stream) override;
  void WriteOutput(std::span<const std::uint8_t> bytes) override;
  void WriteError(std::span<const std::uint8_t> bytes) override;
  // Without echo and without the interrupt key (Ctrl-C is a key like any
  // other); a key that sends several bytes is discarded whole.
  void WaitForKey() override;
};

}  // namespace dialsort::platform
