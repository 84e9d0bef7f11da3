#include "platform/windows/LastErrorTable.h"

#include <windows.h>

namespace dialsort::platform {
namespace {

using enum Condition;
using Cause = FailureCause;

// The user's disk quota is used up (ERROR_DISK_QUOTA_EXCEEDED, which not every
// set of Windows headers names).
constexpr long kDiskQuotaExceeded = 1295;

// The codes that the layer tells apart, with what each says; every other one
// is Other, with no cause to add. The device failures are the codes of the
// old critical errors (19 to 31, 34) and their newer counterparts; a checksum
// or a sector that cannot be found counts as a medium that cannot be read.
constexpr ErrorCodeMeaning kLastErrorMeanings[] = {
    {ERROR_FILE_NOT_FOUND, NotFound, Cause::NoSuchFile},
    {ERROR_PATH_NOT_FOUND, PathNotFound},
    {ERROR_INVALID_DRIVE, PathNotFound},
    {ERROR_BAD_NETPATH, PathNotFound},
    {ERROR_BAD_NET_NAME, PathNotFound},
    {ERROR_INVALID_NAME, PathNotFound},
    {ERROR_DIRECTORY, PathNotFound},
    {ERROR_FILENAME_EXCED_RANGE, PathNotFound, Cause::NameTooLong},
    {ERROR_CANT_RESOLVE_FILENAME, PathNotFound, Cause::LinkLoop},  // links that loop
    {ERROR_ACCESS_DENIED, AccessDenied, Cause::PermissionRefused},
    {ERROR_NETWORK_ACCESS_DENIED, AccessDenied},
    {ERROR_DELETE_PENDING, AccessDenied},
    {ERROR_CANT_ACCESS_FILE, AccessDenied},
    {ERROR_PRIVILEGE_NOT_HELD, AccessDenied},
    {ERROR_TOO_MANY_OPEN_FILES, TooManyOpenFiles, Cause::ProcessFileLimit},
    {ERROR_CANNOT_MAKE, NoRoom},
    {ERROR_DISK_FULL, NoRoom, Cause::NoSpace},
    {ERROR_HANDLE_DISK_FULL, NoRoom, Cause::NoSpace},
    {kDiskQuotaExceeded, NoRoom, Cause::QuotaExceeded},
    {ERROR_FILE_TOO_LARGE, FileTooLarge, Cause::FileSizeLimit},
    {ERROR_SHARING_VIOLATION, SharingViolation, Cause::FileBusy},
    {ERROR_LOCK_VIOLATION, LockViolation, Cause::FileBusy},
    // The pipe is being closed, has ended, or has no process at its other
    // end any more (what a pipe from another system reports under Wine).
    {ERROR_BROKEN_PIPE, ReaderGone, Cause::BrokenPipe},
    {ERROR_NO_DATA, ReaderGone, Cause::BrokenPipe},
    {ERROR_PIPE_NOT_CONNECTED, ReaderGone, Cause::BrokenPipe},
    {ERROR_WRITE_PROTECT, WriteProtected, Cause::ReadOnlyFileSystem},
    {ERROR_BAD_UNIT, NoSuchUnit, Cause::NoDevice},
    {ERROR_DEV_NOT_EXIST, NoSuchUnit, Cause::NoDevice},
    {ERROR_DEVICE_NOT_CONNECTED, NoSuchUnit},
    {ERROR_NOT_READY, NotReady, Cause::NoMedium},
    {ERROR_NO_MEDIA_IN_DRIVE, NotReady, Cause::NoMedium},
    {ERROR_SEM_TIMEOUT, NotReady},
    {ERROR_CRC, MediumNotRecognised, Cause::InputOutputError},
    {ERROR_SECTOR_NOT_FOUND, MediumNotRecognised},
    {ERROR_NOT_DOS_DISK, MediumNotRecognised},
    {ERROR_UNRECOGNIZED_MEDIA, MediumNotRecognised, Cause::WrongMedium},
    {ERROR_OUT_OF_PAPER, OutOfPaper},
    {ERROR_WRITE_FAULT, WriteFault},
    {ERROR_BAD_COMMAND, DeviceFailure},
    {ERROR_BAD_LENGTH, DeviceFailure},
    {ERROR_SEEK, DeviceFailure},
    {ERROR_READ_FAULT, DeviceFailure},
    {ERROR_GEN_FAILURE, DeviceFailure, Cause::InputOutputError},
    {ERROR_WRONG_DISK, DeviceFailure, Cause::WrongMedium},
    {ERROR_MEDIA_CHANGED, DeviceFailure},
    {ERROR_IO_DEVICE, DeviceFailure, Cause::InputOutputError},
    {ERROR_DISK_CORRUPT, DeviceFailure},
    {ERROR_FILE_CORRUPT, DeviceFailure},
};

}  // namespace

OsError ErrorFromLastError(unsigned long errorCode) {
  return MeaningOf(static_cast<long>(errorCode), kLastErrorMeanings);
}

}  // namespace dialsort::platform
