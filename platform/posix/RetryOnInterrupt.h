#pragma once

#include <cerrno>

namespace dialsort::platform {

// Makes a system call again for as long as a signal interrupts it (it fails
// with EINTR) and returns its first result that is not such a failure, with
// errno as that call left it. Not for close, whose descriptor is released
// even when it is interrupted, and not for the signal handlers' writes,
// which must never wait.
template <typename Call>
auto RetryOnInterrupt(Call&& call) {
  for (;;) {
    const auto result = call();
    if (!(result < 0 && errno == EINTR)) {
      return result;
    }
  }
}

}  // namespace dialsort::platform
