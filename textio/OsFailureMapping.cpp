/*
 * Turns the kind of a failed system call into an error number by a chain of tests in which the
 * first match decides. Openings and transfers both hand failures of the device itself to one
 * shared table, then sort the rest by access refusal. Openings also look at the step that failed,
 * because the same kind can give different numbers at different steps. No state is kept, so the
 * result depends on the arguments alone.
 */
#include "textio/OsFailureMapping.h"

namespace dialsort {

using platform::FailureKind;

namespace {

bool IsSharingOrLock(FailureKind failure) {
  return failure == FailureKind::SharingViolation || failure == FailureKind::LockViolation;
}

// Access denied: 70 when the refusal came from another user of the file.
ErrorNumber AccessNumber(FailureKind failure) {
  return IsSharingOrLock(failure) ? ErrorNumber::PermissionDenied
                                  : ErrorNumber::PathFileAccessError;
}

bool IsAccessDenied(FailureKind failure) {
  return failure == FailureKind::AccessDenied || IsSharingOrLock(failure);
}

}  // namespace

ErrorNumber OpenFailureNumber(OpenStep step, FailureKind failure) {
  // Device failures leave before the step is looked at, and count as on a disk: NotReady gives
  // DiskNotReady here at every step, never DeviceTimeout.
  if (platform::IsDeviceFailure(failure)) {
    return DeviceFailureNumber(failure, true);
  }
  switch (step) {
    case OpenStep::InputOpen:
      if (failure == FailureKind::PathNotFound) {
        return ErrorNumber::PathNotFound;
      }
      // A kind with no rule of its own ends as FileNotFound for input, but as TooManyFiles at the
      // output steps.
      return IsAccessDenied(failure) ? AccessNumber(failure) : ErrorNumber::FileNotFound;
    case OpenStep::OutputOpen:
    case OpenStep::OutputReopen:
      // The two opens differ in one kind each: a missing path has its own number only at the first
      // open, a missing file only at the reopening. The other way round, both fall through to
      // TooManyFiles.
      if (step == OpenStep::OutputOpen && failure == FailureKind::PathNotFound) {
        return ErrorNumber::PathNotFound;
      }
      if (step == OpenStep::OutputReopen && failure == FailureKind::FileNotFound) {
        return ErrorNumber::FileNotFound;
      }
      return IsAccessDenied(failure) ? AccessNumber(failure) : ErrorNumber::TooManyFiles;
    case OpenStep::OutputCreate:
      // Every refusal of a creation is an access error, whoever holds the
      // file; a full directory (NoDirectoryEntry) counts as too many files.
      if (IsAccessDenied(failure)) {
        return ErrorNumber::PathFileAccessError;
      }
      return failure == FailureKind::FileNotFound ? ErrorNumber::FileNotFound
                                                  : ErrorNumber::TooManyFiles;
  }
  return ErrorNumber::TooManyFiles;
}

ErrorNumber TransferFailureNumber(FailureKind failure, bool onDisk) {
  // Tested first because neither branch below can give DiskFull: the device table has no row for
  // this kind, and AccessNumber would make it PathFileAccessError.
  if (failure == FailureKind::MediumFull) {
    // As a write of fewer bytes than asked: the disk, or the device, is full.
    return onDisk ? ErrorNumber::DiskFull : ErrorNumber::DeviceIoError;
  }
  if (platform::IsDeviceFailure(failure)) {
    return DeviceFailureNumber(failure, onDisk);
  }
  return AccessNumber(failure);
}

ErrorNumber DeviceFailureNumber(FailureKind failure, bool onDisk) {
  switch (failure) {
    case FailureKind::WriteProtected:
      return ErrorNumber::PermissionDenied;
    case FailureKind::NoSuchUnit:
      return ErrorNumber::DeviceUnavailable;
    case FailureKind::OutOfPaper:
      return ErrorNumber::OutOfPaper;
    case FailureKind::WriteFault:
      return ErrorNumber::DeviceFault;
    case FailureKind::NotReady:
      // The same kind has a disk number and a device number, so a wrong onDisk changes the error
      // the program sees.
      return onDisk ? ErrorNumber::DiskNotReady : ErrorNumber::DeviceTimeout;
    case FailureKind::MediumNotRecognised:
      return onDisk ? ErrorNumber::DiskMediaError : ErrorNumber::DeviceIoError;
    default:
      return ErrorNumber::DeviceIoError;
  }
}

}  // namespace dialsort
