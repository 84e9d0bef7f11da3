#include "platform/posix/ErrnoMapping.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace dialsort::platform {
namespace {

// A full medium or quota reported by a close (a network file system writing
// back, a quota) has a kind of its own; a write reports it as a short count
// instead, and an open or a creation as no room for the directory entry.
TEST(ErrnoMapping, AFullMediumAtCloseIsAKindOfItsOwn) {
  EXPECT_EQ(FailureFromErrno(ENOSPC, ErrnoContext::Close), FailureKind::MediumFull);
  EXPECT_EQ(FailureFromErrno(EDQUOT, ErrnoContext::Close), FailureKind::MediumFull);
  EXPECT_EQ(FailureFromErrno(EIO, ErrnoContext::Close), FailureKind::DeviceFailure);
  EXPECT_EQ(FailureFromErrno(EBADF, ErrnoContext::Close), FailureKind::Other);
  EXPECT_EQ(FailureFromErrno(ENOSPC, ErrnoContext::Create), FailureKind::NoDirectoryEntry);
  EXPECT_EQ(FailureFromErrno(ENOSPC, ErrnoContext::Other), FailureKind::Other);
  EXPECT_TRUE(MeansMediumFull(ENOSPC));
  EXPECT_TRUE(MeansMediumFull(EDQUOT));
  EXPECT_TRUE(MeansMediumFull(EFBIG));
  EXPECT_FALSE(MeansMediumFull(EIO));
}

}  // namespace
}  // namespace dialsort::platform
