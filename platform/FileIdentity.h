#pragma once

#include <cstdint>

namespace dialsort::platform {

// Which file a name leads to, as the system tells files apart: two names
// (through symbolic or hard links) lead to the same file exactly when their
// identities are equal. POSIX: the device and the inode; Windows: the
// volume's serial number and the file's index on it.
struct FileIdentity {
  bool known = false;
  std::uint64_t volume = 0;
  std::uint64_t file = 0;

  bool SameFileAs(const FileIdentity& other) const {
    return known && other.known && volume == other.volume && file == other.file;
  }
};

}  // namespace dialsort::platform
