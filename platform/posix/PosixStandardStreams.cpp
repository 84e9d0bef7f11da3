#include "platform/posix/PosixStandardStreams.h"

#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/ErrnoMapping.h"
#include "platform/posix/TerminalRestore.h"
#include "platform/posix/WriteAll.h"

namespace dialsort::platform {
namespace {

// Reads one byte; a descriptor that is non-blocking (set so by whoever shares
// it) is waited for with poll until the byte comes. Returns at the end of
// input or on a failure as well.
void ReadOneByte(int fd) {
  unsigned char key = 0;
  for (;;) {
    const ssize_t count = ::read(fd, &key, 1);
    if (count >= 0) {
      return;
    }
    const bool wouldBlock = errno == EAGAIN || errno == EWOULDBLOCK;
    if ((wouldBlock && !WaitUntilReady(fd, POLLIN)) || (!wouldBlock && errno != EINTR)) {
      return;
    }
  }
}

}  // namespace

bool PosixStandardStreams::IsTerminal(Stream stream) {
  return ::isatty(stream == Stream::Input ? STDIN_FILENO : STDOUT_FILENO) == 1;
}

void PosixStandardStreams::WriteOutput(std::span<const std::uint8_t> bytes) {
  const WriteOutcome outcome = WriteAll(STDOUT_FILENO, bytes);
  // A reader that leaves early (a pipe into head) is no failure of the run.
  if (outcome.Complete() || outcome.error == EPIPE ||
      firstOutputFailure_.kind != FailureKind::None) {
    return;
  }
  struct stat status {};
  const bool characterDevice = ::fstat(STDOUT_FILENO, &status) == 0 && S_ISCHR(status.st_mode);
  firstOutputFailure_ = {MeansMediumFull(outcome.error)
                             ? FailureKind::MediumFull
                             : FailureFromErrno(outcome.error, ErrnoContext::Transfer),
                         !characterDevice, CauseFromErrno(outcome.error)};
}

void PosixStandardStreams::WriteError(std::span<const std::uint8_t> bytes) {
  WriteAll(STDERR_FILENO, bytes);
}

bool PosixStandardStreams::ErrorIsOutput() {
  struct stat output {};
  struct stat error {};
  return ::fstat(STDOUT_FILENO, &output) == 0 && ::fstat(STDERR_FILENO, &error) == 0 &&
         output.st_dev == error.st_dev && output.st_ino == error.st_ino;
}

void PosixStandardStreams::WaitForKey() {
  termios found{};
  if (::isatty(STDIN_FILENO) != 1 || ::tcgetattr(STDIN_FILENO, &found) != 0) {
    return;
  }
  // Keys typed before the pause do not count.
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  termios raw = found;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  terminal_restore::RememberMode(STDIN_FILENO, found, raw);
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
    ReadOneByte(STDIN_FILENO);
    // The rest of a key that sends a sequence (an arrow key) goes with it.
    ::tcflush(STDIN_FILENO, TCIFLUSH);
  }
  // Put back first, then forgotten: a signal in between puts it back again,
  // which does no harm.
  ::tcsetattr(STDIN_FILENO, TCSANOW, &found);
  terminal_restore::ForgetMode(STDIN_FILENO);
}

}  // namespace dialsort::platform
