#include "platform/TerminalRestore.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace dialsort::platform::terminal_restore {
namespace {

// The signals that end the process and after which the terminal must be left
// as it was found.
constexpr std::array<int, 3> kFatalSignals = {SIGINT, SIGTERM, SIGHUP};

// What the signal handler restores. It is global because the handler has no
// other way to reach it; the flags are set last when arming and cleared first
// when disarming, so the handler never sees half-prepared data.
struct RestoreState {
  volatile std::sig_atomic_t screenArmed = 0;
  int screenFd = -1;
  std::array<std::uint8_t, kMaxRestoreBytes> screenBytes{};
  std::size_t screenLength = 0;

  volatile std::sig_atomic_t modeSaved = 0;
  int modeFd = -1;
  termios mode{};
};

RestoreState state;

void WriteAll(int fd, const std::uint8_t* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

void RestoreFromHandler() {
  if (state.screenArmed != 0) {
    state.screenArmed = 0;
    WriteAll(state.screenFd, state.screenBytes.data(), state.screenLength);
  }
  if (state.modeSaved != 0) {
    state.modeSaved = 0;
    ::tcsetattr(state.modeFd, TCSANOW, &state.mode);
  }
}

extern "C" void OnFatalSignal(int signalNumber) {
  const int savedErrno = errno;
  RestoreFromHandler();
  // End by the same signal with its default action: it is delivered as soon
  // as the handler returns and the signal is no longer blocked.
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  ::sigaction(signalNumber, &defaultAction, nullptr);
  ::raise(signalNumber);
  errno = savedErrno;
}

}  // namespace

void InstallHandlers() {
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : kFatalSignals) {
    sigaddset(&action.sa_mask, signalNumber);
  }
  for (int signalNumber : kFatalSignals) {
    struct sigaction previous {};
    if (::sigaction(signalNumber, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) {
      continue;
    }
    ::sigaction(signalNumber, &action, nullptr);
  }
}

void ArmScreen(int fd, std::span<const std::uint8_t> bytes) {
  state.screenArmed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  state.screenFd = fd;
  state.screenLength = std::min(bytes.size(), kMaxRestoreBytes);
  std::copy_n(bytes.begin(), state.screenLength, state.screenBytes.begin());
  std::atomic_signal_fence(std::memory_order_seq_cst);
  state.screenArmed = 1;
}

void DisarmScreen() {
  state.screenArmed = 0;
}

bool ScreenArmed() {
  return state.screenArmed != 0;
}

void RestoreScreenNow() {
  if (state.screenArmed == 0) {
    return;
  }
  state.screenArmed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  WriteAll(state.screenFd, state.screenBytes.data(), state.screenLength);
}

void SaveMode(int fd, const termios& mode) {
  state.modeSaved = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  state.modeFd = fd;
  state.mode = mode;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  state.modeSaved = 1;
}

void ForgetMode() {
  state.modeSaved = 0;
}

}  // namespace dialsort::platform::terminal_restore
