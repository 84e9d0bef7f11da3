#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/FileSystem.h"

namespace dialsort::platform {

// Looking at names without opening them, for the POSIX file services: the
// kind and identity of what a name leads to, the chain of its symbolic
// links, the directory a creation through them would make its file in, and
// the room of a file system.

// The kind of a file by its mode.
LookedKind LookedKindOf(mode_t mode);
FileIdentity IdentityOf(const struct stat& status);

// A look at `path`, with the error number that stopped it (0 when it found
// what the name leads to, ENOENT for a name that leads nowhere).
struct PosixLook {
  FileLook look;
  int error = 0;
};
PosixLook LookUp(const std::string& path);

// Whether a relative name that is not found may be missing because the
// current directory itself has been removed (it has no link left).
bool CurrentDirectoryGone(const std::string& path);

// The directory part of a path: "." for a plain name.
std::string DirectoryOf(const std::string& path);

// The directory a creation of `path` makes its file in: that of the end of
// its links, as an open that creates follows them.
std::string CreationDirectory(const std::string& path, const LinkChain& link);

// The room of the file system that holds `path` (a file or a directory),
// as this user may fill it; unknown when the system does not tell.
FileSystemRoom RoomOf(const std::string& path);

}  // namespace dialsort::platform
