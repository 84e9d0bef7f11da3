/*
 * Answers questions about files from a name or an open handle, using attribute queries and an open
 * without access rights. A name lookup converts the path into the caller's SystemPath, reads the
 * attributes, then opens what the name leads to for its identity. The room query runs the same
 * lookup on the directory, so that its volume id can be compared with the one in a file's
 * identity. Failures come back inside the results, as a kind and cause or as an identity or room
 * left unknown.
 */
#include "platform/windows/FileLookup.h"

#include <array>

#include "platform/windows/LastErrorTable.h"

namespace dialsort::platform {
namespace {

// Others may do anything with the file while the look holds it.
constexpr DWORD kShareEverything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

LookedKind KindOfAttributes(DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return LookedKind::Directory;
  }
  return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? LookedKind::CharacterDevice
                                                   : LookedKind::RegularFile;
}

}  // namespace

FileIdentity IdentityOfHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(handle) != FILE_TYPE_DISK ||
      GetFileInformationByHandle(handle, &information) == 0) {
    return {};
  }
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 5 give 4294967301.
  return {true, information.dwVolumeSerialNumber,
          (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

FileLook LookUpName(const std::string& path, SystemPath& name) {
  FileLook look;
  if (const DWORD error = ToSystemPath(path, name); error != ERROR_SUCCESS) {
    look.kind = LookedKind::Other;
    look.cause = ErrorFromLastError(error).cause;
    return look;
  }
  const DWORD attributes = GetFileAttributesW(name.Name());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    // Only ERROR_FILE_NOT_FOUND counts as Missing here; a directory lacking on the way there
    // (ERROR_PATH_NOT_FOUND) gives Other.
    look.kind = error == ERROR_FILE_NOT_FOUND ? LookedKind::Missing : LookedKind::Other;
    look.cause = ErrorFromLastError(error).cause;
    return look;
  }
  look.kind = KindOfAttributes(attributes);
  // A symbolic link or junction: the system does not say where it leads
  // without opening what it leads to.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    look.link.links = 1;
  }
  if (look.kind == LookedKind::CharacterDevice) {
    return look;
  }
  // A directory opens only with backup semantics. Links are followed, as
  // FILE_FLAG_OPEN_REPARSE_POINT is not given.
  const HANDLE handle = CreateFileW(name.Name(), 0, kShareEverything, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // A link whose end is not there.
    const DWORD error = GetLastError();
    if (look.link.IsLink() && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)) {
      look.kind = LookedKind::Missing;
      look.cause = FailureCause::NoSuchFile;
    }
    // After any other refusal the kind from the attributes stands, without an identity.
    return look;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileInformationByHandle(handle, &information) != 0) {
    // The first attributes of a link describe the link itself; those of the handle describe its
    // end, so the kind is set anew.
    look.kind = KindOfAttributes(information.dwFileAttributes);
    look.identity = {true, information.dwVolumeSerialNumber,
                     (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
  }
  CloseHandle(handle);
  return look;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  if (separator == std::string::npos) {
    // "D:NAME" is in the current directory of drive D.
    return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : ".";
  }
  // The separator is kept so that a root stays a root: "C:\X" gives "C:\", whereas "C:" would mean
  // that drive's current directory.
  return path.substr(0, separator + 1);
}

FileSystemRoom RoomOf(const std::string& directory, SystemPath& name) {
  FileSystemRoom room;
  std::array<wchar_t, MAX_PATH + 1> volume{};
  if (ToSystemPath(directory, name) != ERROR_SUCCESS ||
      GetVolumePathNameW(name.Name(), volume.data(), static_cast<DWORD>(volume.size())) == 0) {
    return room;
  }
  DWORD sectorsPerCluster = 0;
  DWORD bytesPerSector = 0;
  DWORD freeClusters = 0;
  DWORD clusters = 0;
  ULARGE_INTEGER available{};
  // The cluster size is asked of the volume's root, the available bytes of the directory itself.
  if (GetDiskFreeSpaceW(volume.data(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                        &clusters) == 0 ||
      GetDiskFreeSpaceExW(name.Name(), &available, nullptr, nullptr) == 0) {
    return room;
  }
  // The volume, by the serial number its directory's identity carries.
  const FileIdentity place = LookUpName(directory, name).identity;
  if (!place.known) {
    return room;
  }
  const std::uint64_t clusterBytes = std::uint64_t{sectorsPerCluster} * bytesPerSector;
  if (clusterBytes == 0) {
    return room;
  }
  room.known = true;
  room.id = place.volume;
  room.blockSize = clusterBytes;
  // The bytes this user may still fill, the quota counted, in clusters.
  room.freeBlocks = available.QuadPart / clusterBytes;
  return room;
}

std::uint64_t TakenBytes(std::uint64_t size, std::uint64_t blockSize) {
  if (blockSize == 0) {
    return size;
  }
  // Rounds up to whole clusters: 4097 bytes in clusters of 4096 take 8192, and an empty file takes
  // 0.
  return (size + blockSize - 1) / blockSize * blockSize;
}

}  // namespace dialsort::platform
