#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/FileSystem.h"
#include "platform/windows/SystemPath.h"

namespace dialsort::platform {

// Looking at names without reading or writing them, for the Windows file
// services: which file a handle or a name is, what a name leads to, and the
// room of the volume that holds a file.

// The volume's serial number and the file's index, for a handle on a disk
// file; unknown for anything else.
FileIdentity IdentityOfHandle(HANDLE handle);

// What `path` leads to, through its links: the name's attributes, and for
// what exists its identity by an open that asks for no access at all (so
// that it reads nothing and no other program's sharing refuses it). `name`
// is room for the name as the system takes it.
FileLook LookUpName(const std::string& path, SystemPath& name);

// The directory part of a path, with either separator: "." for a plain name.
std::string DirectoryOf(const std::string& path);

// The room of the volume that holds `directory`, in its clusters, as this
// user may fill it (the disk quota counted); `name` as for LookUpName.
FileSystemRoom RoomOf(const std::string& directory, SystemPath& name);

// The bytes a file of `size` bytes takes in clusters of `blockSize`.
std::uint64_t TakenBytes(std::uint64_t size, std::uint64_t blockSize);

}  // namespace dialsort::platform
