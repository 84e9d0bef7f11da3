#pragma once

#include <cstdint>
#include <utility>

namespace dialsort::platform {

class FileSystem;

// What an open file is, as its open found it. Only a regular file has a
// length to cut and an end to move to.
enum class FileKind : std::uint8_t {
  Unknown,  // the system could not tell
  RegularFile,
  CharacterDevice,
  Other,  // a pipe, a FIFO, a socket
};

// An open file of a file system, owned: it can be moved but not copied, and
// it is closed once, by FileSystem::Close, which empties it, or else when it
// ends (without a word of how the close went). What the system calls it (a
// descriptor, a kernel handle) only the file system that opened it can see.
// A handle must not outlive its file system.
class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(FileHandle&& other) noexcept
      : owner_(std::exchange(other.owner_, nullptr)),
        native_(std::exchange(other.native_, kNone)),
        kind_(std::exchange(other.kind_, FileKind::Unknown)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      CloseUnheard();
      owner_ = std::exchange(other.owner_, nullptr);
      native_ = std::exchange(other.native_, kNone);
      kind_ = std::exchange(other.kind_, FileKind::Unknown);
    }
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { CloseUnheard(); }

  bool IsOpen() const { return owner_ != nullptr; }

 private:
  friend class FileSystem;
  static constexpr std::intptr_t kNone = -1;

  FileHandle(FileSystem& owner, std::intptr_t native, FileKind kind)
      : owner_(&owner), native_(native), kind_(kind) {}
  void CloseUnheard();

  FileSystem* owner_ = nullptr;
  std::intptr_t native_ = kNone;
  FileKind kind_ = FileKind::Unknown;
};

}  // namespace dialsort::platform
