#include "platform/posix/TerminalRestore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

#include "platform/posix/Foreground.h"
#include "platform/posix/WriteAll.h"

namespace dialsort::platform::terminal_restore {
namespace {

// The signals whose default action ends the process and that can come from
// outside it (another process, the terminal's keys, a timer or a resource
// limit). SIGPIPE and SIGXFSZ are not among them: the process ignores them
// on purpose. SIGABRT is: it is how the process ends when a failure escapes
// everything (std::terminate), and the restore is as safe there as anywhere.
// The faults that a bad instruction raises (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGTRAP, SIGSYS) keep their own handling. The real-time signals, whose
// default action also ends the process, are added when installing.
constexpr std::array kEndingSignals = {
    SIGINT,    SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU, SIGABRT,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
};

// The signals whose default action stops the process and that it can catch.
constexpr std::array kStopSignals = {SIGTSTP, SIGTTIN, SIGTTOU};

// What the handlers restore. It is global because a handler has no other way
// to reach it. Each part has a flag that is cleared first when it changes and
// set last when it is ready, so that a handler never sees half-prepared data.
struct ScreenState {
  volatile std::sig_atomic_t armed = 0;
  int fd = -1;
  std::array<std::uint8_t, kMaxScreenBytes> undo{};
  std::size_t undoLength = 0;
  std::array<std::uint8_t, kMaxScreenBytes> redo{};
  std::size_t redoLength = 0;
};

struct ModeState {
  volatile std::sig_atomic_t used = 0;
  int fd = -1;
  termios found{};
  termios changed{};
};

struct RestoreState {
  ScreenState screen;
  // In the order in which the modes were changed: they are put back from the
  // last to the first, so that a terminal changed twice ends as first found.
  std::array<ModeState, kMaxModes> modes{};
  // Set by a stop once the terminal is put back; cleared once it is set
  // again in the foreground.
  volatile std::sig_atomic_t suspended = 0;
  // Every signal that has a handler here; blocked while any handler runs.
  sigset_t handled{};
};

RestoreState state;

void Fence() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

// Writes what the terminal takes at once: the descriptor is made
// non-blocking for the write and given its flags back afterwards.
void WriteWithoutWaiting(int fd, const std::uint8_t* bytes, std::size_t length) {
  const int flags = ::fcntl(fd, F_GETFL);
  const bool switched =
      flags >= 0 && (flags & O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      break;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  if (switched) {
    ::fcntl(fd, F_SETFL, flags);
  }
}

// The terminal as found: the screen's undo bytes, then every changed mode.
// Not again once a stop has put it back: the process may be in the
// background by now (`bg`), and the terminal belongs to another job.
void PutTerminalBack() {
  if (state.suspended != 0) {
    return;
  }
  const ScreenState& screen = state.screen;
  if (screen.armed != 0) {
    WriteWithoutWaiting(screen.fd, screen.undo.data(),
                        std::min(screen.undoLength, kMaxScreenBytes));
  }
  for (auto mode = state.modes.rbegin(); mode != state.modes.rend(); ++mode) {
    if (mode->used != 0) {
      ::tcsetattr(mode->fd, TCSANOW, &mode->found);
    }
  }
}

// After a stop: what the run had set, on each terminal of which the process
// is in the foreground again. Stays pending while it is in the background.
void SetTerminalAgain() {
  if (state.suspended == 0) {
    return;
  }
  bool inBackground = false;
  for (const ModeState& mode : state.modes) {
    if (mode.used != 0) {
      if (InBackgroundOf(mode.fd)) {
        inBackground = true;
      } else {
        ::tcsetattr(mode.fd, TCSANOW, &mode.changed);
      }
    }
  }
  const ScreenState& screen = state.screen;
  if (screen.armed != 0) {
    if (InBackgroundOf(screen.fd)) {
      inBackground = true;
    } else {
      WriteWithoutWaiting(screen.fd, screen.redo.data(),
                          std::min(screen.redoLength, kMaxScreenBytes));
    }
  }
  if (!inBackground) {
    state.suspended = 0;
  }
}

void SetHandler(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = state.handled;
  // A stop and the continuing return to what was interrupted: an
  // interrupted call goes on as if nothing had happened.
  action.sa_flags = SA_RESTART;
  ::sigaction(signalNumber, &action, nullptr);
}

// Takes the signal with its default action, now: it is unblocked for that,
// since it is blocked while its handler runs.
void TakeDefaultAction(int signalNumber) {
  SetHandler(signalNumber, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signalNumber);
  ::pthread_sigmask(SIG_BLOCK, &only, nullptr);
}

extern "C" void OnEndingSignal(int signalNumber) {
  PutTerminalBack();
  TakeDefaultAction(signalNumber);
  // The default action ends the process; should it not, end it all the same.
  ::_exit(128 + signalNumber);
}

extern "C" void OnStopSignal(int signalNumber) {
  const int savedErrno = errno;
  PutTerminalBack();
  state.suspended = 1;
  TakeDefaultAction(signalNumber);
  // Continued (or never stopped: a process group without a parent in the
  // session is not stopped by these signals).
  SetHandler(signalNumber, OnStopSignal);
  SetTerminalAgain();
  errno = savedErrno;
}

extern "C" void OnContinue(int /*signalNumber*/) {
  const int savedErrno = errno;
  SetTerminalAgain();
  errno = savedErrno;
}

bool Ignored(int signalNumber) {
  struct sigaction previous {};
  return ::sigaction(signalNumber, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN;
}

template <typename Visit>
void ForEachEndingSignal(Visit&& visit) {
  for (int signalNumber : kEndingSignals) {
    visit(signalNumber);
  }
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
    visit(signalNumber);
  }
#endif
}

// Moves the modes in use up over the free slots, keeping their order. Each
// is in use at its new place before it is freed at the old one, so that a
// handler that comes in between puts it back twice rather than not at all.
void CloseGaps() {
  std::size_t to = 0;
  for (ModeState& from : state.modes) {
    if (from.used == 0) {
      continue;
    }
    ModeState& target = state.modes[to++];
    if (&target == &from) {
      continue;
    }
    target.fd = from.fd;
    target.found = from.found;
    target.changed = from.changed;
    Fence();
    target.used = 1;
    Fence();
    from.used = 0;
  }
}

void CopyBytes(std::span<const std::uint8_t> from, std::array<std::uint8_t, kMaxScreenBytes>& to,
               std::size_t& length) {
  length = std::min(from.size(), kMaxScreenBytes);
  std::copy_n(from.begin(), length, to.begin());
}

}  // namespace

void InstallHandlers() {
  sigemptyset(&state.handled);
  ForEachEndingSignal([](int signalNumber) { sigaddset(&state.handled, signalNumber); });
  for (int signalNumber : kStopSignals) {
    sigaddset(&state.handled, signalNumber);
  }
  sigaddset(&state.handled, SIGCONT);

  ForEachEndingSignal([](int signalNumber) {
    if (!Ignored(signalNumber)) {
      SetHandler(signalNumber, OnEndingSignal);
    }
  });
  for (int signalNumber : kStopSignals) {
    if (!Ignored(signalNumber)) {
      SetHandler(signalNumber, OnStopSignal);
    }
  }
  SetHandler(SIGCONT, OnContinue);
}

void ArmScreen(int fd, std::span<const std::uint8_t> undo, std::span<const std::uint8_t> redo) {
  ScreenState& screen = state.screen;
  screen.armed = 0;
  Fence();
  screen.fd = fd;
  CopyBytes(undo, screen.undo, screen.undoLength);
  CopyBytes(redo, screen.redo, screen.redoLength);
  Fence();
  screen.armed = 1;
}

void DisarmScreen() {
  state.screen.armed = 0;
}

void RestoreScreenNow() {
  ScreenState& screen = state.screen;
  if (screen.armed == 0) {
    return;
  }
  screen.armed = 0;
  Fence();
  if (state.suspended != 0) {
    return;  // put back at the stop already
  }
  WriteAll(screen.fd, std::span(screen.undo.data(), screen.undoLength));
}

bool TerminalGivenBack() {
  return state.suspended != 0;
}

void RememberMode(int fd, const termios& found, const termios& changed) {
  ForgetMode(fd);
  // The first free slot after the last one in use keeps the table in the
  // order of the changes; when the last slot is in use, the slots in use
  // move up over the free ones first.
  if (state.modes.back().used != 0) {
    CloseGaps();
  }
  auto free = state.modes.end();
  while (free != state.modes.begin() && (free - 1)->used == 0) {
    --free;
  }
  if (free == state.modes.end()) {
    return;
  }
  free->fd = fd;
  free->found = found;
  free->changed = changed;
  Fence();
  free->used = 1;
}

void ForgetMode(int fd) {
  for (ModeState& mode : state.modes) {
    if (mode.used != 0 && mode.fd == fd) {
      mode.used = 0;
    }
  }
  Fence();
}

}  // namespace dialsort::platform::terminal_restore
