#pragma once

#include <cerrno>

#include "platform/posix/TerminalRestore.h"

namespace dialsort::platform {

// Makes a system call again for as long as a signal interrupts it (it fails
// with EINTR) and returns its first result that is not such a failure, with
// errno as that call left it. Before the call the screen's held bytes are
// written, so that what the screen shows is whole while the process waits;
// between the attempts the screen is drawn again if a stop or a resize has
// made that due: a wait for a FIFO, a slow file or a key is drawn over at
// once, not when it ends. Not for close, whose descriptor is released even
// when it is interrupted, and not for the signal handlers' writes, which
// must never wait.
template <typename Call>
auto RetryOnInterrupt(Call&& call) {
  terminal_restore::BeforeWaiting();
  for (;;) {
    const auto result = call();
    if (!(result < 0 && errno == EINTR)) {
      return result;
    }
    const int interrupted = errno;
    terminal_restore::RedrawAfterInterruption();
    errno = interrupted;
  }
}

}  // namespace dialsort::platform
