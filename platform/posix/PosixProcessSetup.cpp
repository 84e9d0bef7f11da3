#include "platform/ProcessSetup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/RetryOnInterrupt.h"
#include "platform/posix/TerminalRestore.h"

namespace dialsort::platform {
namespace {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (0 for
// reading, 1 and 2 for writing), lowest first: the system gives the lowest
// free descriptor, which is then the closed one. Otherwise the first file
// the run opens would take the number, and the lines meant for standard
// output would be written into it.
void OpenClosedStandardDescriptors() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
      continue;
    }
    const int flags = descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY;
    const int opened = RetryOnInterrupt([&] { return ::open("/dev/null", flags); });
    if (opened >= 0 && opened != descriptor) {
      ::dup2(opened, descriptor);
      ::close(opened);
    }
  }
}

void Ignore(int signalNumber) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(signalNumber, &ignore, nullptr);
}

}  // namespace

void PrepareProcess() {
  OpenClosedStandardDescriptors();
  Ignore(SIGPIPE);
  Ignore(SIGXFSZ);
  terminal_restore::InstallHandlers();
}

}  // namespace dialsort::platform
