#include "platform/posix/PosixFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/ErrnoMapping.h"
#include "platform/posix/Foreground.h"
#include "platform/posix/TerminalRestore.h"
#include "platform/posix/WriteAll.h"

namespace dialsort::platform {

namespace {

template <typename T>
OsResult<T> FailedWithErrno(ErrnoContext context) {
  const int error = errno;
  return OsResult<T>::Failed(FailureFromErrno(error, context), CauseFromErrno(error));
}

// A relative name that is not found may be missing because the current
// directory itself has been removed (it has no link left).
bool CurrentDirectoryGone(const std::string& path) {
  struct stat status {};
  return !path.starts_with('/') && (stat(".", &status) != 0 || status.st_nlink == 0);
}

// Modes of the files that are created: read and write for all, less umask.
constexpr mode_t kNormalFileMode = 0666;

}  // namespace

PosixFileSystem::~PosixFileSystem() {
  for (const auto& [handle, mode] : savedTerminalModes_) {
    tcsetattr(handle, TCSANOW, &mode);
    terminal_restore::ForgetMode(handle);
  }
}

OsResult<FileHandle> PosixFileSystem::Open(const std::string& path, int flags) {
  const ErrnoContext context = (flags & O_CREAT) != 0 ? ErrnoContext::Create : ErrnoContext::Open;
  int handle = -1;
  do {
    handle = open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, kNormalFileMode);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) {
    const int error = errno;
    OsResult<FileHandle> failed = FailedWithErrno<FileHandle>(context);
    if (error == ENOENT && CurrentDirectoryGone(path)) {
      failed.cause = FailureCause::DirectoryGone;
    }
    return failed;
  }
  // A directory opens for reading here but is no file to read: refuse it as
  // opening it for writing would be refused.
  struct stat status {};
  if (fstat(handle, &status) == 0 && S_ISDIR(status.st_mode)) {
    close(handle);
    return OsResult<FileHandle>::Failed(FailureKind::AccessDenied, FailureCause::IsDirectory);
  }
  return {handle};
}

OsResult<FileHandle> PosixFileSystem::OpenReadOnly(const std::string& path) {
  return Open(path, O_RDONLY);
}

OsResult<FileHandle> PosixFileSystem::OpenWriteOnly(const std::string& path) {
  return Open(path, O_WRONLY);
}

OsResult<FileHandle> PosixFileSystem::Create(const std::string& path) {
  return Open(path, O_WRONLY | O_CREAT);
}

OsResult<std::size_t> PosixFileSystem::Read(FileHandle handle, std::span<std::uint8_t> into) {
  ssize_t count = -1;
  do {
    count = read(handle, into.data(), into.size());
  } while (count < 0 && errno == EINTR);
  if (count < 0) {
    return FailedWithErrno<std::size_t>(ErrnoContext::Transfer);
  }
  return {static_cast<std::size_t>(count)};
}

OsResult<std::size_t> PosixFileSystem::Write(FileHandle handle,
                                             std::span<const std::uint8_t> bytes) {
  // A medium that fills up shows as fewer bytes written than asked.
  const WriteOutcome outcome = WriteAll(handle, bytes);
  if (outcome.Complete()) {
    return {outcome.written};
  }
  const FailureKind failure = MeansMediumFull(outcome.error)
                                  ? FailureKind::None
                                  : FailureFromErrno(outcome.error, ErrnoContext::Transfer);
  return {outcome.written, failure, CauseFromErrno(outcome.error)};
}

OsResult<bool> PosixFileSystem::IsRegularFile(FileHandle handle) {
  struct stat status {};
  if (fstat(handle, &status) < 0) {
    return FailedWithErrno<bool>(ErrnoContext::Other);
  }
  return {S_ISREG(status.st_mode)};
}

OsResult<Unit> PosixFileSystem::CutAtCurrentPosition(FileHandle handle) {
  const OsResult<bool> regular = IsRegularFile(handle);
  if (!regular.Ok() || !regular.value) {
    return {Unit{}, regular.failure};
  }
  const off_t position = lseek(handle, 0, SEEK_CUR);
  if (position < 0) {
    return FailedWithErrno<Unit>(ErrnoContext::Other);
  }
  int result = -1;
  do {
    result = ftruncate(handle, position);
  } while (result < 0 && errno == EINTR);
  if (result < 0) {
    return FailedWithErrno<Unit>(ErrnoContext::Transfer);
  }
  return {};
}

OsResult<Unit> PosixFileSystem::SeekToEnd(FileHandle handle) {
  const OsResult<bool> regular = IsRegularFile(handle);
  if (!regular.Ok() || !regular.value) {
    return {Unit{}, regular.failure};
  }
  if (lseek(handle, 0, SEEK_END) < 0) {
    return FailedWithErrno<Unit>(ErrnoContext::Other);
  }
  return {};
}

OsResult<Unit> PosixFileSystem::Close(FileHandle handle) {
  RestoreTerminal(handle);
  // An interrupted close has released the handle all the same; it must not
  // be repeated, since the number may already belong to another file.
  if (close(handle) < 0 && errno != EINTR) {
    return FailedWithErrno<Unit>(ErrnoContext::Close);
  }
  return {};
}

OsResult<bool> PosixFileSystem::IsCharacterDevice(FileHandle handle) {
  struct stat status {};
  if (fstat(handle, &status) < 0) {
    return FailedWithErrno<bool>(ErrnoContext::Other);
  }
  return {S_ISCHR(status.st_mode)};
}

OsResult<Unit> PosixFileSystem::SetRawMode(FileHandle handle) {
  termios mode{};
  if (tcgetattr(handle, &mode) < 0) {
    if (errno == ENOTTY || errno == EINVAL) {
      return {};  // not a terminal: no output processing to switch off
    }
    return FailedWithErrno<Unit>(ErrnoContext::Other);
  }
  // A process in the background of this terminal leaves its mode alone:
  // setting it would stop the process until it is brought to the foreground.
  if (InBackgroundOf(handle)) {
    return {};
  }
  termios raw = mode;
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // The mode to put back is kept before it is changed (keeping it may need
  // memory), and a signal that ends or stops the process puts it back too.
  savedTerminalModes_.try_emplace(handle, mode);
  terminal_restore::RememberMode(handle, mode, raw);
  int result = -1;
  do {
    result = tcsetattr(handle, TCSANOW, &raw);
  } while (result < 0 && errno == EINTR);
  if (result < 0) {
    const int failure = errno;
    terminal_restore::ForgetMode(handle);
    savedTerminalModes_.erase(handle);
    errno = failure;
    return FailedWithErrno<Unit>(ErrnoContext::Other);
  }
  return {};
}

void PosixFileSystem::RestoreTerminal(FileHandle handle) {
  const auto saved = savedTerminalModes_.find(handle);
  if (saved != savedTerminalModes_.end()) {
    tcsetattr(handle, TCSANOW, &saved->second);
    terminal_restore::ForgetMode(handle);
    savedTerminalModes_.erase(saved);
  }
}

}  // namespace dialsort::platform
