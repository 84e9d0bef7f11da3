#pragma once

#include <cstdint>

namespace dialsort::platform {

// What an operating-system call can report beside success. The first group
// are the ordinary failures of opening and creating; the second group are
// failures of the device itself, which the channels map like a critical error.
enum class FailureKind : std::uint8_t {
  None,
  FileNotFound,
  PathNotFound,
  AccessDenied,
  SharingViolation,
  LockViolation,
  TooManyOpenFiles,
  NoDirectoryEntry,
  // The medium or the user's quota is full: a close that could not write the
  // file's last bytes back (a network file system, a quota).
  MediumFull,
  // Device failures.
  WriteProtected,
  NoSuchUnit,
  NotReady,
  MediumNotRecognised,
  WriteFault,
  OutOfPaper,
  DeviceFailure,
  // Anything else the system reports.
  Other,
};

// What the system said happened, beyond the kind: the cause that the
// explanation of a report names. The kind alone decides the error number; the
// cause never changes it, it only tells the user more. Each implementation
// of the platform sets it from its own error codes; Unknown where it has
// nothing to add.
enum class FailureCause : std::uint8_t {
  Unknown,
  NoSuchFile,          // the name is not in its directory
  DirectoryGone,       // the current directory has been removed
  NotADirectory,       // a part of the path is not a directory
  LinkLoop,            // the path's symbolic links loop
  NameTooLong,         // the path is longer than the system takes
  PermissionRefused,   // the permissions of the file or its directory
  IsDirectory,         // the name is a directory
  ReadOnlyFileSystem,  // the file system is mounted read-only
  FileBusy,            // the file is in use (held by another program, a busy device)
  RunningProgram,      // the file is that of a program that is running
  AppendOnly,          // the file is marked append-only: it may only grow
  Immutable,           // the file is marked immutable: it may not change
  ProcessFileLimit,    // the process has no free file descriptor
  SystemFileLimit,     // the system's table of open files is full
  NoSpace,             // the file system has no room left (blocks or files)
  QuotaExceeded,       // the user's disk quota is used up
  FileSizeLimit,       // the process's limit on the size of a file
  BrokenPipe,          // the reader of a pipe or FIFO has gone
  InputOutputError,    // the device reported an input or output error
  NoDevice,            // a device that is not there, or a socket
  NoMedium,            // the drive holds no medium
  WrongMedium,         // the medium is of the wrong type
};

constexpr bool IsDeviceFailure(FailureKind kind) {
  return kind >= FailureKind::WriteProtected && kind <= FailureKind::DeviceFailure;
}

struct Unit {};

// A value or the kind of failure that prevented it, with its cause. Platform
// calls report their failures this way; the services above turn them into
// run-time errors. A write that did less than asked (a full medium) succeeds
// with its count and says why in `cause`. A result that is dropped unread is
// a failure nobody heard of: the compiler says so.
template <typename T>
struct [[nodiscard]] OsResult {
  T value{};
  FailureKind failure = FailureKind::None;
  FailureCause cause = FailureCause::Unknown;

  bool Ok() const { return failure == FailureKind::None; }
  static OsResult Failed(FailureKind kind, FailureCause why = FailureCause::Unknown) {
    return OsResult{T{}, kind, why};
  }
};

}  // namespace dialsort::platform
