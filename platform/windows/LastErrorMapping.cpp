#include "platform/windows/LastErrorMapping.h"

#include <windows.h>

namespace dialsort::platform {

namespace {

// The user's disk quota is used up (ERROR_DISK_QUOTA_EXCEEDED, which not every
// set of Windows headers names).
constexpr unsigned long kDiskQuotaExceeded = 1295;

// Failures of the device itself, whatever the call was: the codes of the
// old critical errors (19 to 31, 34) and their newer counterparts. A
// checksum or a sector that cannot be found counts as a medium that cannot
// be read.
FailureKind DeviceFailureFromLastError(unsigned long errorCode) {
  switch (errorCode) {
    case ERROR_WRITE_PROTECT:
      return FailureKind::WriteProtected;
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_NOT_CONNECTED:
      return FailureKind::NoSuchUnit;
    case ERROR_NOT_READY:
    case ERROR_NO_MEDIA_IN_DRIVE:
    case ERROR_SEM_TIMEOUT:
      return FailureKind::NotReady;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_NOT_DOS_DISK:
    case ERROR_UNRECOGNIZED_MEDIA:
      return FailureKind::MediumNotRecognised;
    case ERROR_OUT_OF_PAPER:
      return FailureKind::OutOfPaper;
    case ERROR_WRITE_FAULT:
      return FailureKind::WriteFault;
    case ERROR_BAD_COMMAND:
    case ERROR_BAD_LENGTH:
    case ERROR_SEEK:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_WRONG_DISK:
    case ERROR_MEDIA_CHANGED:
    case ERROR_IO_DEVICE:
    case ERROR_DISK_CORRUPT:
    case ERROR_FILE_CORRUPT:
      return FailureKind::DeviceFailure;
    default:
      return FailureKind::None;
  }
}

FailureKind OpenFailureFromLastError(unsigned long errorCode, LastErrorContext context) {
  switch (errorCode) {
    case ERROR_FILE_NOT_FOUND:
      return FailureKind::FileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_CANT_RESOLVE_FILENAME:  // links that loop
      return FailureKind::PathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_DELETE_PENDING:
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_PRIVILEGE_NOT_HELD:
      return FailureKind::AccessDenied;
    case ERROR_TOO_MANY_OPEN_FILES:
      return FailureKind::TooManyOpenFiles;
    case ERROR_CANNOT_MAKE:
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kDiskQuotaExceeded:
      return context == LastErrorContext::Create ? FailureKind::NoDirectoryEntry
                                                 : FailureKind::Other;
    default:
      return FailureKind::Other;
  }
}

}  // namespace

FailureKind FailureFromLastError(unsigned long errorCode, LastErrorContext context) {
  if (const FailureKind device = DeviceFailureFromLastError(errorCode);
      device != FailureKind::None) {
    return device;
  }
  if (errorCode == ERROR_SHARING_VIOLATION) {
    return FailureKind::SharingViolation;
  }
  if (errorCode == ERROR_LOCK_VIOLATION) {
    return FailureKind::LockViolation;
  }
  if (context == LastErrorContext::Open || context == LastErrorContext::Create) {
    return OpenFailureFromLastError(errorCode, context);
  }
  // A close that reports a full medium or quota could not write the file's
  // last bytes back: the disk filled, as for a short write.
  if (context == LastErrorContext::Close && MeansMediumFull(errorCode)) {
    return FailureKind::MediumFull;
  }
  return FailureKind::Other;
}

FailureCause CauseFromLastError(unsigned long errorCode) {
  switch (errorCode) {
    case ERROR_FILE_NOT_FOUND:
      return FailureCause::NoSuchFile;
    case ERROR_ACCESS_DENIED:
      return FailureCause::PermissionRefused;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FailureCause::FileBusy;
    case ERROR_TOO_MANY_OPEN_FILES:
      return FailureCause::ProcessFileLimit;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FailureCause::NoSpace;
    case kDiskQuotaExceeded:
      return FailureCause::QuotaExceeded;
    case ERROR_FILE_TOO_LARGE:
      return FailureCause::FileSizeLimit;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return FailureCause::BrokenPipe;
    case ERROR_WRITE_PROTECT:
      return FailureCause::ReadOnlyFileSystem;
    case ERROR_NOT_READY:
    case ERROR_NO_MEDIA_IN_DRIVE:
      return FailureCause::NoMedium;
    case ERROR_WRONG_DISK:
    case ERROR_UNRECOGNIZED_MEDIA:
      return FailureCause::WrongMedium;
    case ERROR_FILENAME_EXCED_RANGE:
      return FailureCause::NameTooLong;
    case ERROR_CANT_RESOLVE_FILENAME:
      return FailureCause::LinkLoop;
    case ERROR_CRC:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return FailureCause::InputOutputError;
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_UNIT:
      return FailureCause::NoDevice;
    default:
      return FailureCause::Unknown;
  }
}

bool MeansMediumFull(unsigned long errorCode) {
  return errorCode == ERROR_DISK_FULL || errorCode == ERROR_HANDLE_DISK_FULL ||
         errorCode == kDiskQuotaExceeded || errorCode == ERROR_FILE_TOO_LARGE;
}

bool MeansReaderGone(unsigned long errorCode) {
  // The pipe is being closed, has ended, or has no process at its other end
  // any more (what a pipe from another system reports under Wine).
  return errorCode == ERROR_NO_DATA || errorCode == ERROR_BROKEN_PIPE ||
         errorCode == ERROR_PIPE_NOT_CONNECTED;
}

}  // namespace dialsort::platform
