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

// The cause goes beside the kind and never changes it. These are the causes
// that no script test can make on this machine (a disk quota, the system's
// table of open files, a missing medium), each with the kind it keeps.
TEST(ErrnoMapping, ACauseTravelsBesideAnUnchangedKind) {
  struct Case {
    int error;
    ErrnoContext context;
    FailureKind kind;
    FailureCause cause;
  };
  const Case cases[] = {
      {EDQUOT, ErrnoContext::Create, FailureKind::NoDirectoryEntry, FailureCause::QuotaExceeded},
      {EDQUOT, ErrnoContext::Close, FailureKind::MediumFull, FailureCause::QuotaExceeded},
      {ENFILE, ErrnoContext::Open, FailureKind::TooManyOpenFiles, FailureCause::SystemFileLimit},
      {ENAMETOOLONG, ErrnoContext::Open, FailureKind::PathNotFound, FailureCause::NameTooLong},
      {ENOMEDIUM, ErrnoContext::Transfer, FailureKind::NotReady, FailureCause::NoMedium},
      {EXDEV, ErrnoContext::Transfer, FailureKind::Other, FailureCause::Unknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FailureFromErrno(c.error, c.context), c.kind) << c.error;
    EXPECT_EQ(CauseFromErrno(c.error), c.cause) << c.error;
  }
}

}  // namespace
}  // namespace dialsort::platform
