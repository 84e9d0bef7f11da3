/*
 * Translates errno values in two ways: into a failure kind, which depends on the call that failed,
 * and into a cause, which does not. The kind is settled in a fixed order: device failures, busy
 * files, the table for opening and creating, then a full disk at close; whatever is left is Other.
 * The functions keep no state and take the number as an argument, so it has to be saved from errno
 * before another call changes it.
 */
#include "platform/posix/ErrnoMapping.h"

#include <cerrno>

namespace dialsort::platform {

namespace {

// Failures of the device itself, whatever the call was.
FailureKind DeviceFailureFromErrno(int errorNumber) {
  switch (errorNumber) {
    case EROFS:
      return FailureKind::WriteProtected;
    case EIO:
      return FailureKind::DeviceFailure;
    case ENXIO:
    case ENODEV:
      return FailureKind::NoSuchUnit;
    case ENOMEDIUM:
      return FailureKind::NotReady;
    case EMEDIUMTYPE:
      return FailureKind::MediumNotRecognised;
    default:
      // Not a final answer: None sends FailureFromErrno on to its later rules.
      return FailureKind::None;
  }
}

FailureKind OpenFailureFromErrno(int errorNumber, ErrnoContext context) {
  switch (errorNumber) {
    case ENOENT:
      return FailureKind::FileNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return FailureKind::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return FailureKind::AccessDenied;
    case EMFILE:
    case ENFILE:
      return FailureKind::TooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
      // The same number splits by context: ENOSPC gives NoDirectoryEntry for Create but Other for
      // Open.
      return context == ErrnoContext::Create ? FailureKind::NoDirectoryEntry : FailureKind::Other;
    default:
      return FailureKind::Other;
  }
}

}  // namespace

FailureKind FailureFromErrno(int errorNumber, ErrnoContext context) {
  // Asked before the context is looked at, so EROFS is WriteProtected for a create and a transfer
  // alike.
  if (const FailureKind device = DeviceFailureFromErrno(errorNumber); device != FailureKind::None) {
    return device;
  }
  if (errorNumber == ETXTBSY || errorNumber == EBUSY) {
    return FailureKind::SharingViolation;
  }
  if (context == ErrnoContext::Open || context == ErrnoContext::Create) {
    return OpenFailureFromErrno(errorNumber, context);
  }
  // A close that reports a full medium or quota could not write the file's
  // last bytes back: the disk filled, as for a short write.
  if (context == ErrnoContext::Close && (errorNumber == ENOSPC || errorNumber == EDQUOT)) {
    return FailureKind::MediumFull;
  }
  // A full medium during a transfer ends here too: ENOSPC with Transfer gives Other, so a caller
  // that counts it as a short write has to ask MeansMediumFull first.
  return FailureKind::Other;
}

// Keeps apart what the kinds merge: on an open, ENOTDIR and ELOOP are both PathNotFound, but here
// they are NotADirectory and LinkLoop.
FailureCause CauseFromErrno(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
      return FailureCause::NoSuchFile;
    case ENOTDIR:
      return FailureCause::NotADirectory;
    case ELOOP:
      return FailureCause::LinkLoop;
    case ENAMETOOLONG:
      return FailureCause::NameTooLong;
    case EACCES:
    case EPERM:
      return FailureCause::PermissionRefused;
    case EISDIR:
      return FailureCause::IsDirectory;
    case EROFS:
      return FailureCause::ReadOnlyFileSystem;
    case ETXTBSY:
    case EBUSY:
      return FailureCause::FileBusy;
    case EMFILE:
      return FailureCause::ProcessFileLimit;
    case ENFILE:
      return FailureCause::SystemFileLimit;
    case ENOSPC:
      return FailureCause::NoSpace;
    case EDQUOT:
      return FailureCause::QuotaExceeded;
    case EFBIG:
      return FailureCause::FileSizeLimit;
    case EPIPE:
      return FailureCause::BrokenPipe;
    case EIO:
      return FailureCause::InputOutputError;
    case ENXIO:
    case ENODEV:
      return FailureCause::NoDevice;
    case ENOMEDIUM:
      return FailureCause::NoMedium;
    case EMEDIUMTYPE:
      return FailureCause::WrongMedium;
    default:
      return FailureCause::Unknown;
  }
}

bool MeansMediumFull(int errorNumber) {
  // EFBIG counts as full here, although FailureFromErrno gives Other for it even at a close.
  return errorNumber == ENOSPC || errorNumber == EFBIG || errorNumber == EDQUOT;
}

}  // namespace dialsort::platform
