/*
 * Output goes straight to the process's descriptors, and nothing here reports how a write went.
 * The pause borrows the terminal on standard input: it records the mode, changes it, takes one key
 * and puts the mode back.
 */
#include "platform/PosixStandardStreams.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/TerminalRestore.h"
#include "platform/WriteAll.h"

namespace dialsort::platform {

bool PosixStandardStreams::IsTerminal(Stream stream) {
  return ::isatty(stream == Stream::Input ? STDIN_FILENO : STDOUT_FILENO) == 1;
}

void PosixStandardStreams::WriteOutput(std::span<const std::uint8_t> bytes) {
  WriteAll(STDOUT_FILENO, bytes);
}

void PosixStandardStreams::WriteError(std::span<const std::uint8_t> bytes) {
  WriteAll(STDERR_FILENO, bytes);
}

// When either fstat fails the answer is false, so the two count as separate.
bool PosixStandardStreams::ErrorIsOutput() {
  struct stat output {};
  struct stat error {};
  return ::fstat(STDOUT_FILENO, &output) == 0 && ::fstat(STDERR_FILENO, &error) == 0 &&
         output.st_dev == error.st_dev && output.st_ino == error.st_ino;
}

void PosixStandardStreams::WaitForKey() {
  termios original{};
  if (::isatty(STDIN_FILENO) != 1 || ::tcgetattr(STDIN_FILENO, &original) != 0) {
    return;
  }
  // Recorded before the mode changes and forgotten only after it is put back, so the original is
  // on record for the whole raw stretch.
  terminal_restore::SaveMode(STDIN_FILENO, original);
  // Keys typed before the pause do not count.
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  termios raw = original;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
    unsigned char key = 0;
    // Only an interrupting signal repeats the read; end of input or another error ends the pause.
    while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
    // The rest of a key that sends a sequence (an arrow key) goes with it.
    ::tcflush(STDIN_FILENO, TCIFLUSH);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &original);
  }
  terminal_restore::ForgetMode();
}

}  // namespace dialsort::platform
