#include "platform/posix/TerminalRestore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <utility>

#include "platform/posix/DescriptorWrite.h"
#include "platform/posix/Foreground.h"
#include "platform/posix/SystemCalls.h"

namespace dialsort::platform::terminal_restore {
namespace {

// The signals whose default action ends the process and that can come from
// outside it (another process, the terminal's keys, a timer or a resource
// limit). SIGPIPE and SIGXFSZ are not among them: the process ignores them
// on purpose. SIGABRT is: it is how the process ends when a failure escapes
// everything (std::terminate), and the restore is as safe there as anywhere.
// The real-time signals, whose default action also ends the process, are
// added when installing.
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

// The signals that a bad instruction or a bad system call raises, which can
// also be sent from outside. Their handler runs on a stack of its own, since
// the fault may be that the process's stack is used up.
constexpr std::array kFaultSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

// Room for the fault handler: the restore needs a few hundred bytes, and the
// system's own frame for the signal (the processor's state) a few thousand.
constexpr std::size_t kFaultStackSize = std::size_t{64} * 1024;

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
  // Set when the screen must be drawn again; cleared by RepaintDue.
  volatile std::sig_atomic_t repaint = 0;
  // Counts the continuings (SIGCONT); it only grows.
  volatile std::sig_atomic_t continues = 0;
  // Every signal that has a handler here; blocked while any handler runs.
  sigset_t handled{};
};

RestoreState state;

// The screen's redraw after an interrupted wait, and whether the screen is
// being drawn. Used by the program's flow only, never by a handler.
ScreenRedraw* waitRedraw = nullptr;
HeldOutput* heldOutput = nullptr;
bool screenBeingDrawn = false;

// The fault handler's own stack.
alignas(16) std::array<std::byte, kFaultStackSize> faultStack;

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
    const ssize_t written = systemCalls.write(fd, bytes, length);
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

// Resumes output that the terminal holds back: stopped by tcflow (TCOOFF),
// or by the user's Ctrl-S. The second is undone on some systems by TCOON
// too, on others (Linux) only by a Ctrl-Q typed or by output flow control
// switched off: it is switched off for a moment and set as it was again,
// which does not stop the output again.
void ResumeOutput(int fd) {
  ::tcflow(fd, TCOON);
  termios mode{};
  if (systemCalls.tcgetattr(fd, &mode) == 0 && (mode.c_iflag & IXON) != 0) {
    termios free = mode;
    free.c_iflag &= ~static_cast<tcflag_t>(IXON);
    if (systemCalls.tcsetattr(fd, TCSANOW, &free) == 0) {
      systemCalls.tcsetattr(fd, TCSANOW, &mode);
    }
  }
}

// The terminal as found: its output resumed (Ctrl-S may have stopped it, and
// the undo bytes would wait behind it), the screen's undo bytes, then every
// changed mode, also when the bytes could not all be written.
// Not again once a stop has put it back: the process may be in the
// background by now (`bg`), and the terminal belongs to another job.
void PutTerminalBack() {
  if (state.suspended != 0) {
    return;
  }
  const ScreenState& screen = state.screen;
  if (screen.armed != 0) {
    ResumeOutput(screen.fd);
    WriteWithoutWaiting(screen.fd, screen.undo.data(),
                        std::min(screen.undoLength, kMaxScreenBytes));
  }
  for (auto mode = state.modes.rbegin(); mode != state.modes.rend(); ++mode) {
    if (mode->used != 0) {
      systemCalls.tcsetattr(mode->fd, TCSANOW, &mode->found);
    }
  }
}

// On continuing: what the run had set, on each terminal of which the process
// is in the foreground, and a repaint once it is in the foreground of all of
// them. Stays pending while it is in the background.
void SetTerminalAgain() {
  bool inBackground = false;
  for (const ModeState& mode : state.modes) {
    if (mode.used != 0) {
      if (InBackgroundOf(mode.fd)) {
        inBackground = true;
      } else {
        systemCalls.tcsetattr(mode.fd, TCSANOW, &mode.changed);
      }
    }
  }
  // The screen's terminal counts also once it is put back (the run's end):
  // a process in its background must not draw there.
  const ScreenState& screen = state.screen;
  if (screen.fd >= 0 && InBackgroundOf(screen.fd)) {
    inBackground = true;
  }
  if (!inBackground) {
    state.suspended = 0;
    state.repaint = 1;
  }
}

// Whether a wait that the signal's handler interrupts ends (with EINTR), so
// that the program's flow can draw the screen again before it waits again:
// a stop, the continuing and a resize. Every other handler ends the process.
bool EndsTheWait(int signalNumber) {
  return signalNumber == SIGTSTP || signalNumber == SIGTTIN || signalNumber == SIGTTOU ||
         signalNumber == SIGCONT || signalNumber == SIGWINCH;
}

int HandlerFlags(int signalNumber) {
  return EndsTheWait(signalNumber) ? 0 : SA_RESTART;
}

void SetHandler(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = state.handled;
  action.sa_flags = HandlerFlags(signalNumber);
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

// Whether the fault was raised by the instruction that was interrupted: run
// again with the default action in place, it raises the fault once more, so
// that the process ends (and dumps its core) in the very place of the fault.
bool RaisedByTheInstruction(int signalNumber, const siginfo_t* info) {
  return info != nullptr && info->si_code > 0 && signalNumber != SIGTRAP && signalNumber != SIGSYS;
}

extern "C" void OnFaultSignal(int signalNumber, siginfo_t* info, void* /*context*/) {
  PutTerminalBack();
  if (RaisedByTheInstruction(signalNumber, info)) {
    SetHandler(signalNumber, SIG_DFL);
    return;
  }
  TakeDefaultAction(signalNumber);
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

// Also after SIGSTOP, which no handler sees: the shell may have written over
// the screen meanwhile.
extern "C" void OnContinue(int /*signalNumber*/) {
  const int savedErrno = errno;
  state.continues = state.continues + 1;
  SetTerminalAgain();
  errno = savedErrno;
}

extern "C" void OnResize(int /*signalNumber*/) {
  state.repaint = 1;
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

// One call per signal: the handler is set, and the action it replaces comes
// back from the same call. An action other than the default (the signal
// ignored, or a handler of a sanitizer's) is given back at once; the signals
// are blocked meanwhile, so that none finds the handler it should not.
void Install(int signalNumber, const struct sigaction& action) {
  struct sigaction previous {};
  if (::sigaction(signalNumber, &action, &previous) != 0) {
    return;
  }
  if ((previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL) {
    ::sigaction(signalNumber, &previous, nullptr);
  }
}

void InstallHandler(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = state.handled;
  action.sa_flags = HandlerFlags(signalNumber);
  Install(signalNumber, action);
}

// The stack of the fault handler, unless the process has one already (a
// sanitizer's runtime sets up its own).
void SetUpFaultStack() {
  stack_t ours{};
  ours.ss_sp = faultStack.data();
  ours.ss_size = faultStack.size();
  stack_t previous{};
  if (::sigaltstack(&ours, &previous) == 0 && (previous.ss_flags & SS_DISABLE) == 0) {
    ::sigaltstack(&previous, nullptr);
  }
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

// Runs `step` with every handled signal blocked.
template <typename Step>
void WithoutSignals(Step&& step) {
  sigset_t previous;
  ::pthread_sigmask(SIG_BLOCK, &state.handled, &previous);
  step();
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

void InstallHandlers() {
  sigset_t& handled = state.handled;
  sigemptyset(&handled);
  ForEachEndingSignal([&](int signalNumber) { sigaddset(&handled, signalNumber); });
  for (int signalNumber : kFaultSignals) {
    sigaddset(&handled, signalNumber);
  }
  for (int signalNumber : kStopSignals) {
    sigaddset(&handled, signalNumber);
  }
  sigaddset(&handled, SIGCONT);
  sigaddset(&handled, SIGWINCH);

  WithoutSignals([] {
    ForEachEndingSignal([](int signalNumber) { InstallHandler(signalNumber, OnEndingSignal); });
    for (int signalNumber : kStopSignals) {
      InstallHandler(signalNumber, OnStopSignal);
    }
    InstallHandler(SIGCONT, OnContinue);
    InstallHandler(SIGWINCH, OnResize);
    SetUpFaultStack();
    struct sigaction fault {};
    fault.sa_sigaction = OnFaultSignal;
    fault.sa_mask = state.handled;
    fault.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int signalNumber : kFaultSignals) {
      Install(signalNumber, fault);
    }
  });
}

void ArmScreen(int fd, std::span<const std::uint8_t> undo) {
  ScreenState& screen = state.screen;
  screen.armed = 0;
  Fence();
  screen.fd = fd;
  screen.undoLength = std::min(undo.size(), kMaxScreenBytes);
  std::copy_n(undo.begin(), screen.undoLength, screen.undo.begin());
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
  // What the terminal refuses is lost, as for every write to it.
  static_cast<void>(
      WriteAllToDescriptor(screen.fd, std::span(screen.undo.data(), screen.undoLength)));
}

void PutBackAtAnAbruptEnd() {
  WithoutSignals([] { PutTerminalBack(); });
}

bool TerminalGivenBack() {
  return state.suspended != 0;
}

bool RepaintDue() {
  if (state.suspended != 0) {
    WithoutSignals([] {
      if (state.suspended != 0) {
        SetTerminalAgain();
      }
    });
  }
  if (state.repaint == 0) {
    return false;
  }
  state.repaint = 0;
  return true;
}

void RedrawWhileWaiting(ScreenRedraw* redraw) {
  waitRedraw = redraw;
}

void RedrawAfterInterruption() {
  if (waitRedraw == nullptr || screenBeingDrawn) {
    return;
  }
  const NoRedrawMeanwhile drawing;
  waitRedraw->RedrawIfDue();
}

void HoldUntilWaiting(HeldOutput* held) {
  heldOutput = held;
}

void BeforeWaiting() {
  if (heldOutput == nullptr || screenBeingDrawn) {
    return;
  }
  HeldOutput* const held = std::exchange(heldOutput, nullptr);
  const NoRedrawMeanwhile drawing;
  held->WriteHeld();
}

NoRedrawMeanwhile::NoRedrawMeanwhile() : wasDrawing_(screenBeingDrawn) {
  screenBeingDrawn = true;
}

NoRedrawMeanwhile::~NoRedrawMeanwhile() {
  screenBeingDrawn = wasDrawing_;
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

void PutModeBack(int fd, const termios& found) {
  WithoutSignals([&] {
    if (state.suspended == 0) {
      systemCalls.tcsetattr(fd, TCSANOW, &found);
    }
    ForgetMode(fd);
  });
}

unsigned long ContinuesSoFar() {
  return static_cast<unsigned long>(state.continues);
}

void EndBySignal(int signalNumber) {
  // To the whole process group, as the terminal sends its keys' signals to
  // its foreground group, of which the pause's process is one: a script
  // that ran the program ends with it.
  SetHandler(signalNumber, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::kill(0, signalNumber);
  // The default action ends the process; should it not, end it all the same.
  ::_exit(128 + signalNumber);
}

}  // namespace dialsort::platform::terminal_restore
