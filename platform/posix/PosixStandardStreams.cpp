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

// Waits for one byte and reads it; -1 at the end of input or on a failure.
// The wait is a poll, which every handled signal ends: before each wait the
// screen is drawn again if a stop or a resize has made that due. A
// descriptor that is non-blocking (set so by whoever shares it) is waited
// for all the same.
int ReadOneByte(int fd) {
  for (;;) {
    terminal_restore::RedrawAfterInterruption();
    pollfd ready{fd, POLLIN, 0};
    if (systemCalls.poll(&ready, 1, -1) < 0) {
      if (errno != EINTR) {
        return -1;
      }
      // Continued in the background (`bg`): the terminal belongs to the
      // shell, and the process stops as a read would stop it.
      if (InBackgroundOf(fd)) {
        ::kill(0, SIGTTIN);
      }
      continue;
    }
    if ((ready.revents & POLLIN) == 0) {
      return -1;  // hung up, or not readable at all
    }
    unsigned char key = 0;
    const ssize_t count = systemCalls.read(fd, &key, 1);
    if (count == 1) {
      return key;
    }
    if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      return -1;
    }
  }
}

// The keys with which the terminal, in the mode found before the pause,
// interrupts, quits and suspends the program; -1 for one that it does not
// have (signal keys switched off, or that key disabled), which is then a key
// like any other.
struct SignalKeys {
  int interrupt = -1;
  int quit = -1;
  int suspend = -1;
};

SignalKeys SignalKeysOf(const termios& mode) {
  SignalKeys keys;
  if ((mode.c_lflag & ISIG) == 0) {
    return keys;
  }
  const auto key = [](cc_t character) {
    return character == _POSIX_VDISABLE ? -1 : static_cast<int>(character);
  };
  keys.interrupt = key(mode.c_cc[VINTR]);
  keys.quit = key(mode.c_cc[VQUIT]);
  keys.suspend = key(mode.c_cc[VSUSP]);
  return keys;
}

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
  // Given back by a stop and going on in the background (`bg`): stopped
  // until it is in the foreground again, as a write of the terminal with
  // TOSTOP would stop it, so that nothing is written on the shell's screen
  // and the pause waits where its keys are typed. A process group that
  // cannot be stopped (no parent of the session's left) goes on.
  while (::isatty(STDIN_FILENO) == 1 && InBackgroundOf(STDIN_FILENO)) {
    const unsigned long continued = terminal_restore::ContinuesSoFar();
    ::kill(0, SIGTTOU);
    if (terminal_restore::ContinuesSoFar() == continued) {
      break;
    }
  }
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

void PosixStandardStreams::ShowKeysAgain() {
  if (!silenced_) {
    return;
  }
  terminal_restore::PutModeBack(STDIN_FILENO, silencedFrom_);
  silenced_ = false;
}

void PosixStandardStreams::WaitForKey() {
  WaitForPauseKey();
}

PauseKey PosixStandardStreams::WaitForPauseKey() {
  termios found = silencedFrom_;
  if (::isatty(STDIN_FILENO) != 1 ||
      (!silenced_ && systemCalls.tcgetattr(STDIN_FILENO, &found) != 0)) {
    return PauseKey::Any;
  }
  // Keys typed before the pause do not count.
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  termios raw = found;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | ISIG));
  // No flow control: Ctrl-S and Ctrl-Q are keys like any other, and output
  // that a Ctrl-S typed earlier held back goes on.
  raw.c_iflag &= static_cast<tcflag_t>(~IXON);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  const SignalKeys signalKeys = SignalKeysOf(found);
  PauseKey pressed = PauseKey::Any;
  terminal_restore::RememberMode(STDIN_FILENO, found, raw);
  if (systemCalls.tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
    for (;;) {
      const int key = ReadOneByte(STDIN_FILENO);
      // The rest of a key that sends a sequence (an arrow key) goes with it.
      ::tcflush(STDIN_FILENO, TCIFLUSH);
      if (key < 0 || key != signalKeys.suspend) {
        if (key >= 0 && key == signalKeys.interrupt) {
          pressed = PauseKey::Interrupt;
        } else if (key >= 0 && key == signalKeys.quit) {
          pressed = PauseKey::Quit;
        }
        break;
      }
      // Suspended as by the terminal's own key: the stop puts the terminal
      // back; brought to the foreground again, the pause's mode is set
      // again, the screen (the report and the prompt with it) is drawn
      // again, and the pause waits on.
      ::kill(0, SIGTSTP);
    }
  }
  terminal_restore::PutModeBack(STDIN_FILENO, found);
  silenced_ = false;
  return pressed;
}

void PosixStandardStreams::EndAsThePauseKey(PauseKey key) {
  if (key == PauseKey::Interrupt) {
    terminal_restore::EndBySignal(SIGINT);
  } else if (key == PauseKey::Quit) {
    terminal_restore::EndBySignal(SIGQUIT);
  }
}

// The streams of this process: constant-initialised, so that making them
// needs no memory.
StandardStreams& ProcessStreams() {
  static constinit PosixStandardStreams streams;
  return streams;
}

}  // namespace dialsort::platform
