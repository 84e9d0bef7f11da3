#include "platform/posix/FileLookup.h"

#include <limits.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/posix/ErrnoTable.h"
#include "platform/posix/SystemCalls.h"

namespace dialsort::platform {
namespace {

// The most symbolic links one lookup follows: the system's own limit, or
// that of Linux (40) where the system does not say.
long LinkLimit() {
  const long limit = ::sysconf(_SC_SYMLOOP_MAX);
  constexpr long kLinuxLimit = 40;
  return limit > 0 ? limit : kLinuxLimit;
}

// `target` as a path from the current directory, for a link at `from`.
std::string TakenFrom(const std::string& from, const std::string& target) {
  if (target.starts_with('/')) {
    return target;
  }
  const std::string directory = DirectoryOf(from);
  if (directory == ".") {
    return target;
  }
  return directory + (directory.ends_with('/') ? "" : "/") + target;
}

// Follows the links that `path` is, one after another, up to the system's
// limit; `loops` when there are more.
LinkChain FollowLinks(const std::string& path, bool& loops) {
  LinkChain chain;
  std::string at = path;
  const long limit = LinkLimit();
  std::array<char, PATH_MAX> target{};
  for (;;) {
    const ssize_t length = systemCalls.readlink(at.c_str(), target.data(), target.size() - 1);
    if (length <= 0) {
      break;  // no link (or no name) there: the chain ends
    }
    if (chain.links == limit) {
      loops = true;
      break;
    }
    ++chain.links;
    at = TakenFrom(at, std::string(target.data(), static_cast<std::size_t>(length)));
  }
  if (chain.IsLink()) {
    chain.end = at;
  }
  return chain;
}

}  // namespace

LookedKind LookedKindOf(mode_t mode) {
  if (S_ISREG(mode)) {
    return LookedKind::RegularFile;
  }
  if (S_ISDIR(mode)) {
    return LookedKind::Directory;
  }
  if (S_ISFIFO(mode)) {
    return LookedKind::Fifo;
  }
  if (S_ISCHR(mode)) {
    return LookedKind::CharacterDevice;
  }
  return S_ISSOCK(mode) ? LookedKind::Socket : LookedKind::Other;
}

FileIdentity IdentityOf(const struct stat& status) {
  return {true, static_cast<std::uint64_t>(status.st_dev),
          static_cast<std::uint64_t>(status.st_ino)};
}

PosixLook LookUp(const std::string& path) {
  PosixLook found;
  FileLook& look = found.look;
  struct stat status {};
  if (systemCalls.lstat(path.c_str(), &status) != 0) {
    found.error = errno;
  } else if (S_ISLNK(status.st_mode)) {
    bool loops = false;
    look.link = FollowLinks(path, loops);
    if (loops) {
      found.error = ELOOP;
    } else if (systemCalls.stat(path.c_str(), &status) != 0) {
      found.error = errno;
    }
  }
  if (found.error == 0) {
    look.kind = LookedKindOf(status.st_mode);
    look.identity = IdentityOf(status);
    return found;
  }
  // Nothing to find, or a path that cannot be followed.
  look.kind = found.error == ENOENT ? LookedKind::Missing : LookedKind::Other;
  look.cause = ErrorFromErrno(found.error).cause;
  if (found.error == ENOENT && !look.link.IsLink() && CurrentDirectoryGone(path)) {
    look.cause = FailureCause::DirectoryGone;
  }
  return found;
}

bool CurrentDirectoryGone(const std::string& path) {
  struct stat status {};
  return !path.starts_with('/') && (systemCalls.stat(".", &status) != 0 || status.st_nlink == 0);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string CreationDirectory(const std::string& path, const LinkChain& link) {
  return DirectoryOf(link.IsLink() ? link.end : path);
}

FileSystemRoom RoomOf(const std::string& path) {
  FileSystemRoom room;
  struct statvfs fileSystem {};
  struct stat status {};
  if (systemCalls.statvfs(path.c_str(), &fileSystem) != 0 ||
      systemCalls.stat(path.c_str(), &status) != 0) {
    return room;
  }
  // The superuser may fill the blocks and entries kept back from others.
  const bool superuser = ::geteuid() == 0;
  room.known = true;
  room.id = static_cast<std::uint64_t>(status.st_dev);
  room.blockSize = fileSystem.f_frsize != 0 ? fileSystem.f_frsize : fileSystem.f_bsize;
  room.freeBlocks = superuser ? fileSystem.f_bfree : fileSystem.f_bavail;
  // A file system that counts no entries at all (f_files 0) has no limit
  // on them that a look can see.
  room.countsEntries = fileSystem.f_files > 0;
  room.freeEntries = superuser ? fileSystem.f_ffree : fileSystem.f_favail;
  return room;
}

}  // namespace dialsort::platform
