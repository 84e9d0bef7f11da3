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

// On POSIX systems:
// - each of standard input, output and error that is closed is opened on
//   /dev/null, before any file is opened: a run with standard output closed
//   is then a run with standard output redirected to /dev/null, and no
//   listing can take descriptor 1;
// - SIGPIPE is ignored: when the reader of standard output has gone, the
//   lines meant for it are lost without an error and the run goes on to
//   complete its listing files, instead of ending with them half written;
// - SIGXFSZ is ignored: a write past the file size limit then fails with
//   EFBIG, which reads as a full disk, instead of ending the process without
//   a report;
// - the signals that end or stop the process put the terminal back first,
//   the faults among them on a stack of their own, and continuing or a
//   resize notes that the screen is to be drawn again (see
//   TerminalRestore.h); one call per signal sets each handler up.
void PrepareProcess() {
  OpenClosedStandardDescriptors();
  Ignore(SIGPIPE);
  Ignore(SIGXFSZ);
  terminal_restore::InstallHandlers();
}

void PutTerminalBackAtAnAbruptEnd() {
  terminal_restore::PutBackAtAnAbruptEnd();
}

}  // namespace dialsort::platform
