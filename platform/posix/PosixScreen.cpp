#include "platform/posix/PosixScreen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/terminal/PlainLineTerminal.h"

namespace dialsort::platform {
namespace {

// Whether standard output goes to another program: a pipe, a FIFO or a
// socket.
bool OutputToAnotherProgram() {
  struct stat status {};
  return ::fstat(STDOUT_FILENO, &status) == 0 &&
         (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

}  // namespace

PosixScreen::PosixScreen(int fd, bool ownsFd, bool addressable) : device_(fd, ownsFd) {
  if (addressable) {
    renderer_ = std::make_unique<TerminalRenderer>(device_);
  } else {
    renderer_ = std::make_unique<PlainLineTerminal>(device_);
  }
}

bool PosixScreen::TerminalCanAddressCursor() {
  const char* name = std::getenv("TERM");
  return name != nullptr && *name != '\0' && std::string_view(name) != "dumb";
}

std::unique_ptr<PosixScreen> PosixScreen::Open(bool inBackground) {
  if (inBackground) {
    return nullptr;
  }
  if (::isatty(STDOUT_FILENO) == 1) {
    return std::make_unique<PosixScreen>(STDOUT_FILENO, false, TerminalCanAddressCursor());
  }
  if (OutputToAnotherProgram()) {
    return nullptr;
  }
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return nullptr;
  }
  return std::make_unique<PosixScreen>(fd, true, TerminalCanAddressCursor());
}

}  // namespace dialsort::platform
