#include "platform/posix/PosixFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/DescriptorWrite.h"
#include "platform/posix/ErrnoTable.h"
#include "platform/posix/FileLookup.h"
#include "platform/posix/Foreground.h"
#include "platform/posix/RetryOnInterrupt.h"
#include "platform/posix/RunningPrograms.h"
#include "platform/posix/SystemCalls.h"
#include "platform/posix/TerminalRestore.h"

namespace dialsort::platform {

namespace {

template <typename T>
OsResult<T> FailedWithErrno(CallContext context) {
  return FailedWith<T>(ErrorFromErrno(errno), context);
}

// Modes of the files that are created: read and write for all, less umask.
constexpr mode_t kNormalFileMode = 0666;

FileKind FileKindOf(mode_t mode) {
  if (S_ISREG(mode)) {
    return FileKind::RegularFile;
  }
  return S_ISCHR(mode) ? FileKind::CharacterDevice : FileKind::Other;
}

// The open of an existing file, or the creation of a missing one, would fail
// with this error number.
void WouldFail(WriteProspect& prospect, int errorNumber, bool creating) {
  const OsError error = ErrorFromErrno(errorNumber);
  prospect.failure = KindFor(error.condition, creating ? CallContext::Create : CallContext::Open);
  prospect.creating = creating;
  prospect.cause = error.cause;
}

// Whether the file has an execute permission: only such a file can be a
// running program's.
bool MayBeAProgram(mode_t mode) {
  return (mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

// A mark on an existing file that refuses an open for writing whatever the
// permissions say, found by statx where the file system reports it: append
// only (the file may only grow) or immutable. Unknown when there is none.
FailureCause WriteRefusingMark(const std::string& path) {
  struct statx status {};
  if (systemCalls.statx(AT_FDCWD, path.c_str(), 0, 0, &status) != 0) {
    return FailureCause::Unknown;
  }
  const auto marked = [&](std::uint64_t attribute) {
    return (status.stx_attributes_mask & attribute) != 0 &&
           (status.stx_attributes & attribute) != 0;
  };
  if (marked(STATX_ATTR_IMMUTABLE)) {
    return FailureCause::Immutable;
  }
  return marked(STATX_ATTR_APPEND) ? FailureCause::AppendOnly : FailureCause::Unknown;
}

// What an open for writing of an existing file (`status` its own) would
// meet beside its kind: a mark that refuses it, a running program's file,
// or this user's permissions (a read-only file system shows there too,
// EROFS, for the files it refuses to write).
void LookAtExistingFile(const std::string& path, const struct stat& status,
                        WriteProspect& prospect) {
  if (prospect.kind == WriteProspect::Kind::RegularFile) {
    prospect.takenBytes = static_cast<std::uint64_t>(status.st_blocks) * 512;
    if (const FailureCause mark = WriteRefusingMark(path); mark != FailureCause::Unknown) {
      WouldFail(prospect, EPERM, false);
      prospect.cause = mark;
      return;
    }
    if (MayBeAProgram(status.st_mode) && IsRunningProgram(prospect.identity)) {
      WouldFail(prospect, ETXTBSY, false);
      return;
    }
  }
  if (systemCalls.faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    WouldFail(prospect, errno, false);
  }
}

}  // namespace

PosixFileSystem::~PosixFileSystem() {
  for (const auto& [handle, mode] : savedTerminalModes_) {
    terminal_restore::PutModeBack(handle, mode);
  }
}

FileHandle PosixFileSystem::AdoptDescriptor(int fd) {
  struct stat status {};
  if (systemCalls.fstat(fd, &status) != 0) {
    return Adopt(fd, FileKind::Unknown);
  }
  return Adopt(fd, FileKindOf(status.st_mode), IdentityOf(status));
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
  // The kind of the file and which it is, told once for the handle's life. A directory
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
  return {Adopt(fd, FileKindOf(status.st_mode), IdentityOf(status))};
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
  DIALSORT_ASSERT(Owns(handle));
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
  DIALSORT_ASSERT(Owns(handle));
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
  const PosixLook found = LookUp(path);
  prospect.kind = found.look.kind;
  prospect.link = found.look.link;
  prospect.identity = found.look.identity;
  if (found.error == 0) {
    struct stat status {};
    systemCalls.stat(path.c_str(), &status);
    if (prospect.kind == WriteProspect::Kind::Directory) {
      WouldFail(prospect, EISDIR, false);
      prospect.cause = FailureCause::Unknown;  // the kind says it
    } else if (prospect.kind == WriteProspect::Kind::Socket) {
      WouldFail(prospect, ENXIO, false);
      prospect.cause = FailureCause::Unknown;
    } else {
      LookAtExistingFile(path, status, prospect);
    }
    prospect.room = RoomOf(path);
    return {prospect};
  }
  if (found.error != ENOENT) {
    WouldFail(prospect, found.error, false);  // a path that cannot be followed
    return {prospect};
  }
  // Missing: the open would create it at the end of its links, which needs
  // write and search permission in that directory and a writable file
  // system; whether there is room is for the caller to weigh.
  const std::string directory = CreationDirectory(path, prospect.link);
  if (systemCalls.faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    WouldFail(prospect, errno, true);
    return {prospect};
  }
  prospect.room = RoomOf(directory);
  return {prospect};
}

OsResult<FileLook> PosixFileSystem::LookAt(const std::string& path) {
  return {LookUp(path).look};
}

OsResult<Unit> PosixFileSystem::VisitNames(const std::string& directory, NameVisitor& visitor) {
  DIR* names = systemCalls.opendir(directory.c_str());
  if (names == nullptr) {
    return FailedWithErrno<Unit>(CallContext::Other);
  }
  while (const dirent* entry = systemCalls.readdir(names)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      visitor.Visit(name);
    }
  }
  systemCalls.closedir(names);
  return {};
}

void PosixFileSystem::RestoreTerminal(int fd) {
  const auto saved = savedTerminalModes_.find(fd);
  if (saved != savedTerminalModes_.end()) {
    terminal_restore::PutModeBack(fd, saved->second);
    savedTerminalModes_.erase(saved);
  }
}

}  // namespace dialsort::platform
