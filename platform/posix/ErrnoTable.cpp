#include "platform/posix/ErrnoTable.h"

#include <cerrno>

namespace dialsort::platform {
namespace {

using enum Condition;
using Cause = FailureCause;

// The error numbers of POSIX and Linux that the layer tells apart, with what
// each says; every other one is Other, with no cause to add.
constexpr ErrorCodeMeaning kErrnoMeanings[] = {
    {ENOENT, NotFound, Cause::NoSuchFile},
    {ENOTDIR, PathNotFound, Cause::NotADirectory},
    {ELOOP, PathNotFound, Cause::LinkLoop},
    {ENAMETOOLONG, PathNotFound, Cause::NameTooLong},
    {EACCES, AccessDenied, Cause::PermissionRefused},
    {EPERM, AccessDenied, Cause::PermissionRefused},
    {EISDIR, AccessDenied, Cause::IsDirectory},
    {EMFILE, TooManyOpenFiles, Cause::ProcessFileLimit},
    {ENFILE, TooManyOpenFiles, Cause::SystemFileLimit},
    {ENOSPC, NoRoom, Cause::NoSpace},
    {EDQUOT, NoRoom, Cause::QuotaExceeded},
    {EFBIG, FileTooLarge, Cause::FileSizeLimit},
    // A running program's file, or a busy device: in use by another.
    {ETXTBSY, SharingViolation, Cause::RunningProgram},
    {EBUSY, SharingViolation, Cause::FileBusy},
    {EPIPE, ReaderGone, Cause::BrokenPipe},
    {EROFS, WriteProtected, Cause::ReadOnlyFileSystem},
    {EIO, DeviceFailure, Cause::InputOutputError},
    {ENXIO, NoSuchUnit, Cause::NoDevice},
    {ENODEV, NoSuchUnit, Cause::NoDevice},
    {ENOMEDIUM, NotReady, Cause::NoMedium},
    {EMEDIUMTYPE, MediumNotRecognised, Cause::WrongMedium},
};

}  // namespace

OsError ErrorFromErrno(int errorNumber) {
  return MeaningOf(errorNumber, kErrnoMeanings);
}

}  // namespace dialsort::platform
