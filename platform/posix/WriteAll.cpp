#include "platform/posix/WriteAll.h"
#include "platform/posix/RetryOnInterrupt.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace dialsort::platform {

bool WaitUntilReady(int fd, short events) {
  pollfd ready{fd, events, 0};
  return RetryOnInterrupt([&] { return ::poll(&ready, 1, -1); }) >= 0;
}

WriteOutcome WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  WriteOutcome outcome;
  while (outcome.written < bytes.size()) {
    const ssize_t count = RetryOnInterrupt([&] {
      return ::write(fd, bytes.data() + outcome.written, bytes.size() - outcome.written);
    });
    if (count > 0) {
      outcome.written += static_cast<std::size_t>(count);
      continue;
    }
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitUntilReady(fd, POLLOUT)) {
      continue;
    }
    // A write of 0 bytes for a non-empty block makes no progress; it is
    // taken as a medium that is full.
    outcome.error = count == 0 ? ENOSPC : errno;
    break;
  }
  return outcome;
}

}  // namespace dialsort::platform
