#include "platform/PosixStandardStreams.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ErrnoMapping.h"
#include "platform/TerminalRestore.h"
#include "platform/WriteAll.h"

namespace dialsort::platform {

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
                         !characterDevice};
}

void PosixStandardStreams::WriteError(std::span<const std::uint8_t> bytes) {
  WriteAll(STDERR_FILENO, bytes);
}

void PosixStandardStreams::WaitForKey() {
  termios original{};
  if (::isatty(STDIN_FILENO) != 1 || ::tcgetattr(STDIN_FILENO, &original) != 0) {
    return;
  }
  terminal_restore::SaveMode(STDIN_FILENO, original);
  // Keys typed before the pause do not count.
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  termios raw = original;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
    unsigned char key = 0;
    while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
    // The rest of a key that sends a sequence (an arrow key) goes with it.
    ::tcflush(STDIN_FILENO, TCIFLUSH);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &original);
  }
  terminal_restore::ForgetMode();
}

}  // namespace dialsort::platform
