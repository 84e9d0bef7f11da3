#include "platform/posix/DescriptorWrite.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace dialsort::platform {
namespace {

std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  }
  return bytes;
}

// How long the write to a slow reader may take before the test fails: far
// more than the few milliseconds it takes, so that a loaded machine does not
// fail it, and still a failure in seconds rather than a test run that hangs
// when the write loop stops making progress.
constexpr unsigned kWriteDeadlineSeconds = 20;

extern "C" void OnWriteDeadline(int /*signal*/) {
  constexpr char kSaid[] = "the write did not finish within its deadline\n";
  static_cast<void>(::write(STDERR_FILENO, kSaid, sizeof kSaid - 1));
  std::_Exit(2);
}

// Writes several times a pipe's buffer to a non-blocking pipe whose reader
// takes its time, and ends with status 0 when every byte arrived in order.
void WriteToASlowReader() {
  ::signal(SIGALRM, OnWriteDeadline);
  ::alarm(kWriteDeadlineSeconds);
  int ends[2];
  if (::pipe(ends) != 0 || ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK) != 0) {
    std::_Exit(3);
  }
  const std::vector<std::uint8_t> sent = Pattern(300000);
  std::vector<std::uint8_t> received;
  std::thread reader([&] {
    std::uint8_t chunk[4096];
    for (;;) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      const ssize_t count = ::read(ends[0], chunk, sizeof chunk);
      if (count <= 0) {
        break;
      }
      received.insert(received.end(), chunk, chunk + count);
    }
  });
  const WriteOutcome outcome = WriteAllToDescriptor(ends[1], sent);
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  std::_Exit(outcome.Complete() && outcome.written == sent.size() && received == sent ? 0 : 1);
}

// In a process of its own, so that a write loop that loses its progress (and
// would spin for ever) ends at the deadline and fails the test.
TEST(WriteAll, ANonBlockingPipeWithASlowReaderGetsEveryByte) {
  EXPECT_EXIT(WriteToASlowReader(), testing::ExitedWithCode(0), "");
}

TEST(WriteAll, StopsAtARealFailureAndTellsIt) {
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previous), 0);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  const WriteOutcome gone = WriteAllToDescriptor(ends[1], Pattern(10));
  ::close(ends[1]);
  ::sigaction(SIGPIPE, &previous, nullptr);
  EXPECT_EQ(gone.error.condition, Condition::ReaderGone);
  EXPECT_EQ(gone.error.cause, FailureCause::BrokenPipe);
  EXPECT_EQ(gone.written, 0u);

  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  const WriteOutcome onFull = WriteAllToDescriptor(full, Pattern(10));
  ::close(full);
  EXPECT_EQ(onFull.error.condition, Condition::NoRoom);
  EXPECT_EQ(onFull.error.cause, FailureCause::NoSpace);
}

}  // namespace
}  // namespace dialsort::platform
