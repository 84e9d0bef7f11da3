#include "platform/posix/WriteAll.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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

TEST(WriteAll, ANonBlockingPipeWithASlowReaderGetsEveryByte) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK), 0);
  const std::vector<std::uint8_t> sent = Pattern(300000);  // several times a pipe's buffer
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
  const WriteOutcome outcome = WriteAll(ends[1], sent);
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  EXPECT_TRUE(outcome.Complete());
  EXPECT_EQ(outcome.written, sent.size());
  EXPECT_EQ(received, sent);
}

TEST(WriteAll, StopsAtARealFailureAndTellsIt) {
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previous), 0);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  const WriteOutcome gone = WriteAll(ends[1], Pattern(10));
  ::close(ends[1]);
  ::sigaction(SIGPIPE, &previous, nullptr);
  EXPECT_EQ(gone.error, EPIPE);
  EXPECT_EQ(gone.written, 0u);

  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  const WriteOutcome onFull = WriteAll(full, Pattern(10));
  ::close(full);
  EXPECT_EQ(onFull.error, ENOSPC);
}

}  // namespace
}  // namespace dialsort::platform
