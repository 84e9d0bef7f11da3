#pragma once

#include <cstdint>
#include <span>

#include "platform/OsResult.h"

namespace dialsort::platform {

// What an error code of the operating system says happened, in terms that
// are the same on every system. Each implementation keeps one table from its
// own codes (errno, GetLastError) to a condition and a cause; what a
// condition means for a call is decided here, once for every system.
enum class Condition : std::uint8_t {
  None,
  NotFound,          // the name is not there
  PathNotFound,      // the path to it cannot be followed
  AccessDenied,      // the permissions, or the name is a directory
  TooManyOpenFiles,  // no free handle, for the process or the system
  NoRoom,            // the medium or the user's quota is full
  FileTooLarge,      // the largest size a file may have is reached
  SharingViolation,  // another user of the file holds it (a busy file)
  LockViolation,     // another user holds a lock on part of it
  ReaderGone,        // the reader of a pipe has gone
  // Failures of the device itself, whatever the call was.
  WriteProtected,
  NoSuchUnit,
  NotReady,
  MediumNotRecognised,
  WriteFault,
  OutOfPaper,
  DeviceFailure,
  Other,
};

// One error as a system's table reads it.
struct OsError {
  Condition condition = Condition::None;
  FailureCause cause = FailureCause::Unknown;
};

// Which kind of call met the error: the same condition means different
// things when opening, creating, moving bytes or closing.
enum class CallContext : std::uint8_t { Open, Create, Transfer, Close, Other };

// The failure kind of an error met by a call of this context:
// - a device condition, a sharing or a lock violation, whatever the call;
// - opening and creating: not found, path not found, access denied and too
//   many open files as they are, and no room when creating as a directory
//   with no room for the entry;
// - closing: a close that could not write the file's last bytes back for
//   want of room, or because the file reached its largest size, as a write
//   that stopped there counts it: a full medium (MeansMediumFull);
// - anything else: Other.
FailureKind KindFor(Condition condition, CallContext context);

// Whether a write that stopped with this condition merely found the medium
// full (no room, the quota, the largest size of a file): it then counts as a
// write of fewer bytes than asked, not as a failure.
constexpr bool MeansMediumFull(Condition condition) {
  return condition == Condition::NoRoom || condition == Condition::FileTooLarge;
}

// A failed call's result: the kind for its context and the error's cause.
template <typename T>
OsResult<T> FailedWith(OsError error, CallContext context) {
  return OsResult<T>::Failed(KindFor(error.condition, context), error.cause);
}

// One row of a system's table: an error code and what it says.
struct ErrorCodeMeaning {
  long code = 0;
  Condition condition = Condition::Other;
  FailureCause cause = FailureCause::Unknown;
};

// What `code` says by the table: Other with no cause for a code it lacks.
OsError MeaningOf(long code, std::span<const ErrorCodeMeaning> table);

}  // namespace dialsort::platform
