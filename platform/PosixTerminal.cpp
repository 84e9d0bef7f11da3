/*
 * Drawing and the cursor query share one terminal descriptor, and every write on it runs with the
 * ending signals held back. What must be undone later, the mode during a query and the screen
 * while it is drawn on, is registered with terminal_restore first. A screen is opened only for a
 * process in the foreground.
 */
#include "platform/PosixTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <string>

#include "platform/Bytes.h"
#include "platform/TerminalRestore.h"
#include "platform/WriteAll.h"

namespace dialsort::platform {
namespace {

// A process in the background of its terminal must not draw on it: setting
// the terminal's mode or writing to it would stop the process (SIGTTOU,
// SIGTTIN) until it is brought to the foreground.
bool InForeground(int fd) {
  // With no controlling terminal on the descriptor tcgetpgrp gives -1, which matches no process
  // group, so the answer is false.
  return ::tcgetpgrp(fd) == ::getpgrp();
}

constexpr std::string_view kReportCursor = "\x1b[6n";
// How long a terminal may take to answer the position request.
constexpr std::chrono::milliseconds kReplyWait{250};
// Bounds the reply when other input keeps arriving and no 'R' ends it.
constexpr std::size_t kLongestReply = 64;

// Blocks the signals that end the process while the object lives, so that a
// batch of sequences reaches the terminal whole before the restore bytes can.
class FatalSignalsBlocked {
 public:
  FatalSignalsBlocked() {
    sigset_t fatal;
    sigemptyset(&fatal);
    sigaddset(&fatal, SIGINT);
    sigaddset(&fatal, SIGTERM);
    sigaddset(&fatal, SIGHUP);
    ::pthread_sigmask(SIG_BLOCK, &fatal, &previous_);
  }
  FatalSignalsBlocked(const FatalSignalsBlocked&) = delete;
  FatalSignalsBlocked& operator=(const FatalSignalsBlocked&) = delete;
  ~FatalSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  // The mask as it was, put back whole, so a signal the caller had already blocked stays blocked.
  sigset_t previous_{};
};

// Takes a number off the front of the text and leaves the rest there. Without digits, or when the
// value overflows an int, the text stays untouched. A minus sign is accepted, so callers check the
// range.
std::optional<int> ParseNumber(std::string_view& text) {
  int value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr == text.data()) {
    return std::nullopt;
  }
  text.remove_prefix(static_cast<std::size_t>(result.ptr - text.data()));
  return value;
}

}  // namespace

PosixTerminal::~PosixTerminal() {
  // Comes before the close, because the restore bytes were armed for this same descriptor.
  terminal_restore::RestoreScreenNow();
  if (ownsFd_) {
    ::close(fd_);
  }
}

std::optional<TerminalSize> PosixTerminal::Size() {
  winsize size{};
  // A terminal that reports zero columns or rows does not know its size, which counts as no
  // answer.
  if (::ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return std::nullopt;
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

std::optional<CellPosition> PosixTerminal::CursorPosition() {
  termios original{};
  if (::tcgetattr(fd_, &original) != 0) {
    return std::nullopt;
  }
  terminal_restore::SaveMode(fd_, original);
  termios quiet = original;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  // With both at zero a read returns at once, so all the waiting is done by poll, which keeps to
  // the deadline.
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  std::string reply;
  if (::tcsetattr(fd_, TCSANOW, &quiet) == 0) {
    Write(AsBytes(kReportCursor));
    const auto deadline = std::chrono::steady_clock::now() + kReplyWait;
    // One byte is read at a time and reading stops at 'R', so keys typed after the report stay
    // queued for whoever reads next.
    while (reply.size() < kLongestReply && (reply.empty() || reply.back() != 'R')) {
      // Worked out anew each round, so that signals and slow bytes cannot stretch the wait: after
      // a byte at 100 ms, poll gets at most 150 ms more.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        break;
      }
      pollfd waitFor{fd_, POLLIN, 0};
      const int ready = ::poll(&waitFor, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) {
        continue;
      }
      if (ready <= 0) {
        break;
      }
      char byte = 0;
      if (::read(fd_, &byte, 1) != 1) {
        break;
      }
      reply.push_back(byte);
    }
    ::tcsetattr(fd_, TCSANOW, &original);
  }
  terminal_restore::ForgetMode();
  return ParseCursorReport(reply);
}

void PosixTerminal::Write(std::span<const std::uint8_t> bytes) {
  const FatalSignalsBlocked blocked;
  WriteAll(fd_, bytes);
}

void PosixTerminal::SetRestoreNeeded(bool needed, std::span<const std::uint8_t> restoreBytes) {
  if (needed) {
    terminal_restore::ArmScreen(fd_, restoreBytes);
  } else {
    terminal_restore::DisarmScreen();
  }
}

// The last ESC [ is taken, which skips keys typed earlier: in "ab ESC[12;40R" the rest is
// "12;40R", giving row 12, then column 40, and exactly "R" must remain. Positions count from 1, so
// a zero or negative one is refused.
std::optional<CellPosition> ParseCursorReport(std::string_view reply) {
  const std::size_t start = reply.rfind("\x1b[");
  if (start == std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view rest = reply.substr(start + 2);
  const auto row = ParseNumber(rest);
  if (!row || rest.empty() || rest.front() != ';') {
    return std::nullopt;
  }
  rest.remove_prefix(1);
  const auto column = ParseNumber(rest);
  if (!column || rest != "R" || *row < 1 || *column < 1) {
    return std::nullopt;
  }
  return CellPosition{*row, *column};
}

// Standard output is borrowed and stays open after the screen ends, while a /dev/tty opened here
// belongs to the screen. A background process gets nullptr too.
std::unique_ptr<PosixScreen> PosixScreen::Open() {
  if (::isatty(STDOUT_FILENO) == 1) {
    return InForeground(STDOUT_FILENO) ? std::make_unique<PosixScreen>(STDOUT_FILENO, false)
                                       : nullptr;
  }
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return nullptr;
  }
  if (!InForeground(fd)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixScreen>(fd, true);
}

}  // namespace dialsort::platform
