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

constexpr bool IsDeviceFailure(FailureKind kind) {
  return kind >= FailureKind::WriteProtected && kind <= FailureKind::DeviceFailure;
}

struct Unit {};

// A value or the kind of failure that prevented it. Platform calls report
// their failures this way; the services above turn them into run-time errors.
template <typename T>
struct OsResult {
  T value{};
  FailureKind failure = FailureKind::None;

  bool Ok() const { return failure == FailureKind::None; }
  static OsResult Failed(FailureKind kind) { return OsResult{T{}, kind}; }
};

}  // namespace dialsort::platform
