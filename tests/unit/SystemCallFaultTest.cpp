#include "platform/posix/SystemCalls.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/TerminalRestore.h"

namespace dialsort::platform {
namespace {

namespace fs = std::filesystem;

// One entry of the table of system calls replaced for as long as it lives.
template <typename Call>
class ReplacedCall {
 public:
  ReplacedCall(Call& entry, Call replacement)
      : entry_(entry), saved_(std::exchange(entry, replacement)) {}
  ReplacedCall(const ReplacedCall&) = delete;
  ReplacedCall& operator=(const ReplacedCall&) = delete;
  ~ReplacedCall() { entry_ = saved_; }

 private:
  Call& entry_;
  Call saved_;
};

// What the replacements count; set to 0 by each test.
int calls = 0;

// The real POSIX file system on a file of its own in a fresh directory.
class SystemCallFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "dialsort-calls-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    calls = 0;
  }
  void TearDown() override { fs::remove_all(directory_); }

  std::string Path() const { return (directory_ / "F").string(); }
  std::string Contents() const {
    std::ifstream file(directory_ / "F", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }

  static constexpr std::string_view kBytes = "Alabama,205\r\nAlaska,907\r\n";
  fs::path directory_;
  PosixFileSystem files_;
};

std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A write that takes nothing of a non-empty block makes no progress: the
// medium is full, shown as a short count with its cause, after one call.
TEST_F(SystemCallFaults, AWriteThatTakesNothingIsAFullMediumAfterOneCall) {
  auto file = files_.Create(Path());
  ASSERT_TRUE(file.Ok());
  {
    const ReplacedCall nothing(
        systemCalls.write, +[](int, const void*, std::size_t) -> ssize_t {
          // A second call means the loop went on without progress; the failure
          // ends such a loop instead of letting it spin.
          if (++calls > 1) {
            errno = EIO;
            return -1;
          }
          return 0;
        });
    const OsResult<std::size_t> written = files_.Write(file.value, BytesOf(kBytes));
    EXPECT_EQ(written.failure, FailureKind::None);
    EXPECT_EQ(written.value, 0u);
    EXPECT_EQ(written.cause, FailureCause::NoSpace);
  }
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(files_.Close(file.value).Ok());
}

// A write that takes only part of a block goes on with the rest: every byte
// reaches the file, in order, a few at a time.
TEST_F(SystemCallFaults, ShortWritesGoOnWithTheRest) {
  auto file = files_.Create(Path());
  ASSERT_TRUE(file.Ok());
  {
    const ReplacedCall threeAtATime(
        systemCalls.write, +[](int fd, const void* bytes, std::size_t count) -> ssize_t {
          // More calls than bytes: the loop lost its progress, and the
          // failure ends it instead of letting it spin.
          if (++calls > static_cast<int>(kBytes.size())) {
            errno = EIO;
            return -1;
          }
          return ::write(fd, bytes, std::min<std::size_t>(count, 3));
        });
    const OsResult<std::size_t> written = files_.Write(file.value, BytesOf(kBytes));
    EXPECT_TRUE(written.Ok());
    EXPECT_EQ(written.value, kBytes.size());
  }
  EXPECT_EQ(calls, static_cast<int>((kBytes.size() + 2) / 3));
  EXPECT_TRUE(files_.Close(file.value).Ok());
  EXPECT_EQ(Contents(), kBytes);
}

// A close interrupted by a signal has let the descriptor go all the same:
// it succeeds, and is not made again (the number may belong to another file
// by then).
TEST_F(SystemCallFaults, AnInterruptedCloseSucceedsAndIsNotRepeated) {
  auto file = files_.Create(Path());
  ASSERT_TRUE(file.Ok());
  const ReplacedCall interrupted(
      systemCalls.close, +[](int fd) {
        ++calls;
        ::close(fd);
        errno = EINTR;
        return -1;
      });
  EXPECT_TRUE(files_.Close(file.value).Ok());
  EXPECT_FALSE(file.value.IsOpen());
  EXPECT_EQ(calls, 1);
}

// A read that would block (a descriptor set non-blocking by whoever shares
// it) waits for the bytes instead of failing.
TEST_F(SystemCallFaults, AReadThatWouldBlockWaitsForTheBytes) {
  std::ofstream(Path(), std::ios::binary) << kBytes;
  auto file = files_.OpenReadOnly(Path());
  ASSERT_TRUE(file.Ok());
  std::array<std::uint8_t, 64> into{};
  {
    const ReplacedCall wouldBlock(
        systemCalls.read, +[](int fd, void* bytes, std::size_t count) -> ssize_t {
          if (++calls == 1) {
            errno = EAGAIN;
            return -1;
          }
          return ::read(fd, bytes, count);
        });
    const OsResult<std::size_t> read = files_.Read(file.value, into);
    EXPECT_TRUE(read.Ok());
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(into.data()), read.value), kBytes);
  }
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(files_.Close(file.value).Ok());
}

// Each terminal mode that a signal puts back, as "fd:flags " on standard
// error (nothing of a terminal is needed: the call is replaced).
int TellModeSet(int fd, int /*when*/, const termios* mode) {
  char said[32];
  const int length =
      std::snprintf(said, sizeof said, "%d:%u ", fd, static_cast<unsigned>(mode->c_lflag));
  static_cast<void>(::write(STDERR_FILENO, said, static_cast<std::size_t>(length)));
  return 0;
}

// Two terminal modes changed one after the other (the same terminal may be
// both: standard input and a terminal channel), then a signal that ends the
// process: the modes are put back from the last change to the first, so that
// the terminal ends as it was first found.
void ChangeTwoModesThenEndBySignal() {
  terminal_restore::InstallHandlers();
  systemCalls.tcsetattr = TellModeSet;
  termios firstFound{};
  termios firstChanged{};
  termios secondFound{};
  termios secondChanged{};
  firstFound.c_lflag = 1;
  firstChanged.c_lflag = 2;
  secondFound.c_lflag = 2;
  secondChanged.c_lflag = 3;
  terminal_restore::RememberMode(40, firstFound, firstChanged);
  terminal_restore::RememberMode(41, secondFound, secondChanged);
  ::raise(SIGTERM);
  std::_Exit(1);
}

TEST(TerminalRestore, ASignalPutsTheModesBackFromTheLastChangeToTheFirst) {
  EXPECT_EXIT(ChangeTwoModesThenEndBySignal(), testing::KilledBySignal(SIGTERM), "^41:2 40:1 $");
}

}  // namespace
}  // namespace dialsort::platform
