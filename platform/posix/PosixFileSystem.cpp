#include "platform/posix/PosixFileSystem.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "platform/posix/DescriptorWrite.h"
#include "platform/posix/ErrnoTable.h"
#include "platform/posix/Foreground.h"
#include "platform/posix/RetryOnInterrupt.h"
#include "platform/posix/SystemCalls.h"
#include "platform/posix/TerminalRestore.h"

namespace dialsort::platform {

namespace {

template <typename T>
OsResult<T> FailedWithErrno(CallContext context) {
  return FailedWith<T>(ErrorFromErrno(errno), context);
}

// A relative name that is not found may be missing because the current
// directory itself has been removed (it has no link left).
bool CurrentDirectoryGone(const std::string& path) {
  struct stat status {};
  return !path.starts_with('/') && (systemCalls.stat(".", &status) != 0 || status.st_nlink == 0);
}

// Modes of the files that are created: read and write for all, less umask.
constexpr mode_t kNormalFileMode = 0666;

FileKind FileKindOf(mode_t mode) {
  if (S_ISREG(mode)) {
    return FileKind::RegularFile;
  }
  return S_ISCHR(mode) ? FileKind::CharacterDevice : FileKind::Other;
}

WriteProspect::Kind ProspectKindOf(mode_t mode) {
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
  const OsError error = ErrorFromErrno(errorNumber);
  prospect.failure = KindFor(error.condition, creating ? CallContext::Create : CallContext::Open);
  prospect.creating = creating;
  prospect.cause = error.cause;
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
  const ssize_t length = systemCalls.readlink(path.c_str(), target.data(), target.size() - 1);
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

FileHandle PosixFileSystem::AdoptDescriptor(int fd) {
  struct stat status {};
  return Adopt(
      fd, systemCalls.fstat(fd, &status) == 0 ? FileKindOf(status.st_mode) : FileKind::Unknown);
}

OsResult<FileHandle> PosixFileSystem::Open(const std::string& path, int flags) {
  const CallContext context = (flags & O_CREAT) != 0 ? CallContext::Create : CallContext::Open;
  const int fd = RetryOnInterrupt([&] {
    return systemCalls.open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, kNormalFileMode);
  });
  if (fd < 0) {
    const int error = errno;
    OsResult<FileHandle> failed = FailedWithErrno<FileHandle>(context);
    if (error == ENOENT && CurrentDirectoryGone(path)) {
      failed.cause = FailureCause::DirectoryGone;
    }
    return failed;
  }
  // The kind of the file, told once for the handle's life. A directory
  // opens for reading here but is no file to read: refuse it as opening it
  // for writing would be refused.
  struct stat status {};
  if (systemCalls.fstat(fd, &status) != 0) {
    return {Adopt(fd, FileKind::Unknown)};
  }
  if (S_ISDIR(status.st_mode)) {
    systemCalls.close(fd);
    return OsResult<FileHandle>::Failed(FailureKind::AccessDenied, FailureCause::IsDirectory);
  }
  return {Adopt(fd, FileKindOf(status.st_mode))};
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

OsResult<std::size_t> PosixFileSystem::Read(const FileHandle& handle,
                                            std::span<std::uint8_t> into) {
  const int fd = Descriptor(handle);
  const ssize_t count =
      CallWhenReady(fd, POLLIN, [&] { return systemCalls.read(fd, into.data(), into.size()); });
  if (count < 0) {
    return FailedWithErrno<std::size_t>(CallContext::Transfer);
  }
  return {static_cast<std::size_t>(count)};
}

WriteOnceCall PosixFileSystem::WriteOnce() const {
  return WriteOnceToDescriptor;
}

OsResult<Unit> PosixFileSystem::CutFile(NativeHandle handle) {
  const auto fd = static_cast<int>(handle);
  const off_t position = systemCalls.lseek(fd, 0, SEEK_CUR);
  if (position < 0) {
    return FailedWithErrno<Unit>(CallContext::Other);
  }
  const int result = RetryOnInterrupt([&] { return systemCalls.ftruncate(fd, position); });
  if (result < 0) {
    return FailedWithErrno<Unit>(CallContext::Transfer);
  }
  return {};
}

OsResult<Unit> PosixFileSystem::SeekFileEnd(NativeHandle handle) {
  if (systemCalls.lseek(static_cast<int>(handle), 0, SEEK_END) < 0) {
    return FailedWithErrno<Unit>(CallContext::Other);
  }
  return {};
}

OsResult<Unit> PosixFileSystem::CloseNative(NativeHandle handle) {
  const auto fd = static_cast<int>(handle);
  RestoreTerminal(fd);
  // An interrupted close has released the descriptor all the same; it must
  // not be repeated, since the number may already belong to another file.
  if (systemCalls.close(fd) < 0 && errno != EINTR) {
    return FailedWithErrno<Unit>(CallContext::Close);
  }
  return {};
}

OsResult<Unit> PosixFileSystem::SetRawMode(const FileHandle& handle) {
  const int fd = Descriptor(handle);
  termios mode{};
  if (systemCalls.tcgetattr(fd, &mode) < 0) {
    if (errno == ENOTTY || errno == EINVAL) {
      return {};  // not a terminal: no output processing to switch off
    }
    return FailedWithErrno<Unit>(CallContext::Other);
  }
  // A process in the background of this terminal leaves its mode alone:
  // setting it would stop the process until it is brought to the foreground.
  if (InBackgroundOf(fd)) {
    return {};
  }
  termios raw = mode;
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // The mode to put back is kept before it is changed (keeping it may need
  // memory), and a signal that ends or stops the process puts it back too.
  savedTerminalModes_.try_emplace(fd, mode);
  terminal_restore::RememberMode(fd, mode, raw);
  const int result = RetryOnInterrupt([&] { return systemCalls.tcsetattr(fd, TCSANOW, &raw); });
  if (result < 0) {
    const int failure = errno;
    terminal_restore::ForgetMode(fd);
    savedTerminalModes_.erase(fd);
    errno = failure;
    return FailedWithErrno<Unit>(CallContext::Other);
  }
  return {};
}

OsResult<WriteProspect> PosixFileSystem::ProbeForWriting(const std::string& path) {
  WriteProspect prospect;
  struct stat status {};
  if (systemCalls.stat(path.c_str(), &status) == 0) {
    prospect.kind = ProspectKindOf(status.st_mode);
    if (prospect.kind == WriteProspect::Kind::Directory) {
      WouldFail(prospect, EISDIR, false);
      prospect.cause = FailureCause::Unknown;  // the kind says it
    } else if (prospect.kind == WriteProspect::Kind::Socket) {
      WouldFail(prospect, ENXIO, false);
      prospect.cause = FailureCause::Unknown;
    } else if (systemCalls.faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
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
  if (systemCalls.faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    WouldFail(prospect, errno, true);
    return {prospect};
  }
  struct statvfs fileSystem {};
  if (systemCalls.statvfs(directory.c_str(), &fileSystem) == 0 && fileSystem.f_files > 0 &&
      fileSystem.f_ffree == 0) {
    WouldFail(prospect, ENOSPC, true);
    prospect.cause = FailureCause::NoSpace;
  }
  return {prospect};
}

void PosixFileSystem::RestoreTerminal(int fd) {
  const auto saved = savedTerminalModes_.find(fd);
  if (saved != savedTerminalModes_.end()) {
    terminal_restore::PutModeBack(fd, saved->second);
    savedTerminalModes_.erase(saved);
  }
}

}  // namespace dialsort::platform
