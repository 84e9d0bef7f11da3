#include "platform/posix/Foreground.h"

#include <fcntl.h>
#include <unistd.h>

namespace dialsort::platform {

bool InBackgroundOfTerminal() {
  const int fd = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const bool inBackground = InBackgroundOf(fd);
  ::close(fd);
  return inBackground;
}

bool InBackgroundOf(int fd) {
  // A terminal without a foreground process group (0) holds nobody back.
  const pid_t foreground = ::tcgetpgrp(fd);
  return foreground > 0 && foreground != ::getpgrp();
}

}  // namespace dialsort::platform
