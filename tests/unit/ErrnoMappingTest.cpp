#include "platform/posix/ErrnoTable.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace dialsort::platform {
namespace {

FailureKind KindOfErrno(int errorNumber, CallContext context) {
  return KindFor(ErrorFromErrno(errorNumber).condition, context);
}

// A full medium or quota reported by a close (a network file system writing
// back, a quota) has a kind of its own, and so has a close that met the
// largest size a file may have: both are a full medium, as a write that
// stops there counts them. A write reports it as a short count instead, and
// an open or a creation as no room for the directory entry.
TEST(ErrnoMapping, AFullMediumAtCloseIsAKindOfItsOwn) {
  EXPECT_EQ(KindOfErrno(ENOSPC, CallContext::Close), FailureKind::MediumFull);
  EXPECT_EQ(KindOfErrno(EDQUOT, CallContext::Close), FailureKind::MediumFull);
  EXPECT_EQ(KindOfErrno(EFBIG, CallContext::Close), FailureKind::MediumFull);
  EXPECT_EQ(KindOfErrno(EIO, CallContext::Close), FailureKind::DeviceFailure);
  EXPECT_EQ(KindOfErrno(EBADF, CallContext::Close), FailureKind::Other);
  EXPECT_EQ(KindOfErrno(ENOSPC, CallContext::Create), FailureKind::NoDirectoryEntry);
  EXPECT_EQ(KindOfErrno(ENOSPC, CallContext::Other), FailureKind::Other);
  EXPECT_TRUE(MeansMediumFull(ErrorFromErrno(ENOSPC).condition));
  EXPECT_TRUE(MeansMediumFull(ErrorFromErrno(EDQUOT).condition));
  EXPECT_TRUE(MeansMediumFull(ErrorFromErrno(EFBIG).condition));
  EXPECT_FALSE(MeansMediumFull(ErrorFromErrno(EIO).condition));
}

// The cause goes beside the kind and never changes it. These are the causes
// that no script test can make on this machine (a disk quota, the system's
// table of open files, a missing medium), each with the kind it keeps.
TEST(ErrnoMapping, ACauseTravelsBesideAnUnchangedKind) {
  struct Case {
    int error;
    CallContext context;
    FailureKind kind;
    FailureCause cause;
  };
  const Case cases[] = {
      {EDQUOT, CallContext::Create, FailureKind::NoDirectoryEntry, FailureCause::QuotaExceeded},
      {EDQUOT, CallContext::Close, FailureKind::MediumFull, FailureCause::QuotaExceeded},
      {EFBIG, CallContext::Close, FailureKind::MediumFull, FailureCause::FileSizeLimit},
      {ENFILE, CallContext::Open, FailureKind::TooManyOpenFiles, FailureCause::SystemFileLimit},
      {ENAMETOOLONG, CallContext::Open, FailureKind::PathNotFound, FailureCause::NameTooLong},
      {ENOMEDIUM, CallContext::Transfer, FailureKind::NotReady, FailureCause::NoMedium},
      {EXDEV, CallContext::Transfer, FailureKind::Other, FailureCause::Unknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KindOfErrno(c.error, c.context), c.kind) << c.error;
    EXPECT_EQ(ErrorFromErrno(c.error).cause, c.cause) << c.error;
  }
}

}  // namespace
}  // namespace dialsort::platform
