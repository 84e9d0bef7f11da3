#include "platform/posix/PosixStandardStreams.h"

#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/System.h"
#include "platform/posix/DescriptorWrite.h"
#include "platform/posix/Foreground.h"
#include "platform/posix/SystemCalls.h"
#include "platform/posix/TerminalRestore.h"

namespace dialsort::platform {
namespace {

// Waits for one byte and reads it. The wait is a poll, which every handled
// signal ends: `redraw` is called before each wait, so that the screen is
// drawn again after a stop or a resize. A descriptor that is non-blocking
// (set so by whoever shares it) is waited for all the same. Returns at the
// end of input or on a failure as well.
void ReadOneByte(int fd, KeyWaitRedraw& redraw) {
  for (;;) {
    redraw.Redraw();
    pollfd ready{fd, POLLIN, 0};
    if (systemCalls.poll(&ready, 1, -1) < 0) {
      if (errno != EINTR) {
        return;
      }
      // Continued in the background (`bg`): the terminal belongs to the
      // shell, and the process stops as a read would stop it.
      if (InBackgroundOf(fd)) {
        ::kill(0, SIGTTIN);
      }
      continue;
    }
    if ((ready.revents & POLLIN) == 0) {
      return;  // hung up, or not readable at all
    }
    unsigned char key = 0;
    if (systemCalls.read(fd, &key, 1) >= 0 ||
        (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      return;
    }
  }
}

// A pause that draws nothing again.
class NoRedraw final : public KeyWaitRedraw {
 public:
  void Redraw() override {}
};

// Both descriptors are terminals, and the same one: the same device, or
// both the controlling terminal of the process (one of them may be opened
// as /dev/tty, a device of its own).
bool SameTerminal(int one, int other) {
  struct stat first {};
  struct stat second {};
  if (::fstat(one, &first) != 0 || ::fstat(other, &second) != 0 || !S_ISCHR(first.st_mode) ||
      !S_ISCHR(second.st_mode) || ::isatty(one) != 1 || ::isatty(other) != 1) {
    return false;
  }
  return first.st_rdev == second.st_rdev || (::tcgetsid(one) != -1 && ::tcgetsid(other) != -1);
}

}  // namespace

bool PosixStandardStreams::OutputIsTerminal() {
  return ::isatty(STDOUT_FILENO) == 1;
}

bool PosixStandardStreams::InputIsConsoleKeyboard() {
  return SameTerminal(STDIN_FILENO, STDOUT_FILENO);
}

WriteOnceCall PosixStandardStreams::WriteOnce() const {
  return WriteOnceToDescriptor;
}

bool PosixStandardStreams::OutputIsCharacterDevice() const {
  struct stat status {};
  return systemCalls.fstat(STDOUT_FILENO, &status) == 0 && S_ISCHR(status.st_mode);
}

bool PosixStandardStreams::ErrorIsOutput() {
  struct stat output {};
  struct stat error {};
  return ::fstat(STDOUT_FILENO, &output) == 0 && ::fstat(STDERR_FILENO, &error) == 0 &&
         output.st_dev == error.st_dev && output.st_ino == error.st_ino;
}

void PosixStandardStreams::SilenceKeys() {
  termios found{};
  if (silenced_ || ::isatty(STDIN_FILENO) != 1 || InBackgroundOf(STDIN_FILENO) ||
      systemCalls.tcgetattr(STDIN_FILENO, &found) != 0) {
    return;
  }
  termios quiet = found;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
  terminal_restore::RememberMode(STDIN_FILENO, found, quiet);
  if (systemCalls.tcsetattr(STDIN_FILENO, TCSANOW, &quiet) != 0) {
    terminal_restore::ForgetMode(STDIN_FILENO);
    return;
  }
  silencedFrom_ = found;
  silenced_ = true;
}

void PosixStandardStreams::WaitForKey() {
  NoRedraw noRedraw;
  WaitForKeyRedrawing(noRedraw);
}

void PosixStandardStreams::WaitForKeyRedrawing(KeyWaitRedraw& redraw) {
  termios found = silencedFrom_;
  if (::isatty(STDIN_FILENO) != 1 ||
      (!silenced_ && systemCalls.tcgetattr(STDIN_FILENO, &found) != 0)) {
    return;
  }
  // Keys typed before the pause do not count.
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  termios raw = found;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | ISIG));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  terminal_restore::RememberMode(STDIN_FILENO, found, raw);
  if (systemCalls.tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
    ReadOneByte(STDIN_FILENO, redraw);
    // The rest of a key that sends a sequence (an arrow key) goes with it.
    ::tcflush(STDIN_FILENO, TCIFLUSH);
  }
  terminal_restore::PutModeBack(STDIN_FILENO, found);
  silenced_ = false;
}

// The streams of this process: constant-initialised, so that making them
// needs no memory.
StandardStreams& ProcessStreams() {
  static constinit PosixStandardStreams streams;
  return streams;
}

}  // namespace dialsort::platform
