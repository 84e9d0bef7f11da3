#include "platform/posix/PosixFileSystem.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "platform/posix/ErrnoMapping.h"
#include "platform/posix/Foreground.h"
#include "platform/posix/RetryOnInterrupt.h"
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

WriteProspect::Kind KindOf(mode_t mode) {
  using Kind = WriteProspect::Kind;
  if (S_ISREG(mode)) {
    return Kind::RegularFile;
  }
  if (S_ISDIR(mode)) {
    return Kind::Directory;
  }
  if (S_ISFIFO(mode)) {
    return Kind::Fifo;
  }
  if (S_ISCHR(mode)) {
    return Kind::CharacterDevice;
  }
  return S_ISSOCK(mode) ? Kind::Socket : Kind::Other;
}

// The open of an existing file, or the creation of a missing one, would fail
// with this error number.
void WouldFail(WriteProspect& prospect, int errorNumber, bool creating) {
  prospect.failure =
      FailureFromErrno(errorNumber, creating ? ErrnoContext::Create : ErrnoContext::Open);
  prospect.creating = creating;
  prospect.cause = CauseFromErrno(errorNumber);
}

// The directory part of a path: "." for a plain name.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The directory that creating `path` makes its file in: its own, or, for a
// symbolic link that points to no file yet, the one the link points into
// (an open that creates follows the link).
std::string CreationDirectory(const std::string& path) {
  std::array<char, PATH_MAX> target{};
  const ssize_t length = readlink(path.c_str(), target.data(), target.size() - 1);
  if (length <= 0) {
    return DirectoryOf(path);
  }
  const std::string pointed(target.data(), static_cast<std::size_t>(length));
  if (pointed.starts_with('/')) {
    return DirectoryOf(pointed);
  }
  const std::string from = DirectoryOf(path);
  return DirectoryOf((from == "." ? std::string() : from + "/") + pointed);
}

}  // namespace

PosixFileSystem::~PosixFileSystem() {
  for (const auto& [handle, mode] : savedTerminalModes_) {
    terminal_restore::PutModeBack(handle, mode);
  }
}

OsResult<FileHandle> PosixFileSystem::Open(const std::string& path, int flags) {
  const ErrnoContext context = (flags & O_CREAT) != 0 ? ErrnoContext::Create : ErrnoContext::Open;
  const int handle = RetryOnInterrupt(
      [&] { return open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, kNormalFileMode); });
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
  const ssize_t count = RetryOnInterrupt([&] { return read(handle, into.data(), into.size()); });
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
  const int result = RetryOnInterrupt([&] { return ftruncate(handle, position); });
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
  const int result = RetryOnInterrupt([&] { return tcsetattr(handle, TCSANOW, &raw); });
  if (result < 0) {
    const int failure = errno;
    terminal_restore::ForgetMode(handle);
    savedTerminalModes_.erase(handle);
    errno = failure;
    return FailedWithErrno<Unit>(ErrnoContext::Other);
  }
  return {};
}

OsResult<WriteProspect> PosixFileSystem::ProbeForWriting(const std::string& path) {
  WriteProspect prospect;
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) {
    prospect.kind = KindOf(status.st_mode);
    if (prospect.kind == WriteProspect::Kind::Directory) {
      WouldFail(prospect, EISDIR, false);
      prospect.cause = FailureCause::Unknown;  // the kind says it
    } else if (prospect.kind == WriteProspect::Kind::Socket) {
      WouldFail(prospect, ENXIO, false);
      prospect.cause = FailureCause::Unknown;
    } else if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
      // The permission the open would be checked against; a read-only file
      // system shows here too (EROFS) for the files it refuses to write.
      WouldFail(prospect, errno, false);
    }
    return {prospect};
  }
  if (errno != ENOENT) {
    prospect.kind = WriteProspect::Kind::Other;
    WouldFail(prospect, errno, false);
    return {prospect};
  }
  // Missing: the open would create it, which needs write and search
  // permission in its directory, a writable file system and a free entry.
  const std::string directory = CreationDirectory(path);
  if (faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    WouldFail(prospect, errno, true);
    return {prospect};
  }
  struct statvfs fileSystem {};
  if (statvfs(directory.c_str(), &fileSystem) == 0 && fileSystem.f_files > 0 &&
      fileSystem.f_ffree == 0) {
    WouldFail(prospect, ENOSPC, true);
    prospect.cause = FailureCause::NoSpace;
  }
  return {prospect};
}

void PosixFileSystem::RestoreTerminal(FileHandle handle) {
  const auto saved = savedTerminalModes_.find(handle);
  if (saved != savedTerminalModes_.end()) {
    terminal_restore::PutModeBack(handle, saved->second);
    savedTerminalModes_.erase(saved);
  }
}

}  // namespace dialsort::platform
