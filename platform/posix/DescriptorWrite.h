#pragma once

#include <cerrno>
#include <cstdint>
#include <span>

#include "platform/WriteLoop.h"
#include "platform/posix/RetryOnInterrupt.h"

namespace dialsort::platform {

// Waits until the descriptor is ready for `events` (POLLIN, POLLOUT); an
// interrupted wait goes on. False when the wait itself fails.
bool WaitUntilReady(int fd, short events);

// Makes a transfer call on fd again for as long as a signal interrupts it,
// and after waiting for `events` when the descriptor would block (one set
// non-blocking by whoever shares it), as a blocking descriptor waits. The
// first result that is neither, with errno as that call (or the failed
// wait) left it.
template <typename Call>
auto CallWhenReady(int fd, short events, Call&& call) {
  for (;;) {
    const auto result = RetryOnInterrupt(call);
    if (result >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || !WaitUntilReady(fd, events)) {
      return result;
    }
  }
}

// One write to a descriptor (a WriteOnceCall), made when it is ready
// (CallWhenReady).
WriteStep WriteOnceToDescriptor(NativeHandle fd, std::span<const std::uint8_t> bytes);

// Writes every byte to the descriptor (WriteAll over the write above).
WriteOutcome WriteAllToDescriptor(int fd, std::span<const std::uint8_t> bytes);

}  // namespace dialsort::platform
