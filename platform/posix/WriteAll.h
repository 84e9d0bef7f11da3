#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace dialsort::platform {

// How a write of a whole block ended: the bytes that went out, and the errno
// of the failure that stopped it (0 when every byte went out).
struct WriteOutcome {
  std::size_t written = 0;
  int error = 0;

  bool Complete() const { return error == 0; }
};

// Waits until the descriptor is ready for `events` (POLLIN, POLLOUT); an
// interrupted wait goes on. False when the wait itself fails.
bool WaitUntilReady(int fd, short events);

// Writes every byte to the descriptor: a partial write goes on with the
// rest, an interrupted call is repeated, and a descriptor that would block
// (one set non-blocking by whoever shares it) is waited for with poll until
// it takes more. Stops at the first real failure.
WriteOutcome WriteAll(int fd, std::span<const std::uint8_t> bytes);

}  // namespace dialsort::platform
