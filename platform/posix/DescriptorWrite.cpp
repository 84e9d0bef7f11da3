/*
 * Writes blocks to POSIX descriptors, blocking or not: a write that would block waits in poll and
 * is made again, and WriteAll repeats single writes until the block is out or one stops it.
 */
#include "platform/posix/DescriptorWrite.h"

#include <poll.h>

#include <cerrno>

#include "platform/posix/ErrnoTable.h"
#include "platform/posix/RetryOnInterrupt.h"
#include "platform/posix/SystemCalls.h"

namespace dialsort::platform {

bool WaitUntilReady(int fd, short events) {
  pollfd ready{fd, events, 0};
  // The timeout of -1 sets no limit; an error or hang-up on fd also ends the wait, and the
  // repeated call then meets it.
  return RetryOnInterrupt([&] { return systemCalls.poll(&ready, 1, -1); }) >= 0;
}

WriteStep WriteOnceToDescriptor(NativeHandle handle, std::span<const std::uint8_t> bytes) {
  const auto fd = static_cast<int>(handle);
  const ssize_t count =
      CallWhenReady(fd, POLLOUT, [&] { return systemCalls.write(fd, bytes.data(), bytes.size()); });
  if (count < 0) {
    return {0, true, ErrorFromErrno(errno)};
  }
  return {static_cast<std::size_t>(count)};
}

WriteOutcome WriteAllToDescriptor(int fd, std::span<const std::uint8_t> bytes) {
  return WriteAll(WriteOnceToDescriptor, fd, bytes);
}

}  // namespace dialsort::platform
