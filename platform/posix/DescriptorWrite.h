#pragma once

#include <cstdint>
#include <span>

#include "platform/WriteLoop.h"

namespace dialsort::platform {

// Waits until the descriptor is ready for `events` (POLLIN, POLLOUT); an
// interrupted wait goes on. False when the wait itself fails.
bool WaitUntilReady(int fd, short events);

// One write to a descriptor (a WriteOnceCall): an interrupted call is made
// again, and a descriptor that would block (one set non-blocking by whoever
// shares it) is waited for with poll until it takes some.
WriteStep WriteOnceToDescriptor(NativeHandle fd, std::span<const std::uint8_t> bytes);

// Writes every byte to the descriptor (WriteAll over the write above).
WriteOutcome WriteAllToDescriptor(int fd, std::span<const std::uint8_t> bytes);

}  // namespace dialsort::platform
