#pragma once

#include <cstdint>
#include <utility>

#include "platform/FileIdentity.h"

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
// descriptor, a kernel handle) only the file system that opened it can see;
// which file it is (its identity, as its open found it) anyone can. A handle
// must not outlive its file system.
class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(FileHandle&& other) noexcept
      : owner_(std::exchange(other.owner_, nullptr)),
        native_(std::exchange(other.native_, kNone)),
        kind_(std::exchange(other.kind_, FileKind::Unknown)),
        identity_(std::exchange(other.identity_, {})) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      CloseUnheard();
      owner_ = std::exchange(other.owner_, nullptr);
      native_ = std::exchange(other.native_, kNone);
      kind_ = std::exchange(other.kind_, FileKind::Unknown);
      identity_ = std::exchange(other.identity_, {});
    }
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { CloseUnheard(); }

  bool IsOpen() const { return owner_ != nullptr; }
  // What the handle is open on, and which file it is (unknown when the
  // system could not tell).
  FileKind Kind() const { return kind_; }
  const FileIdentity& Identity() const { return identity_; }

 private:
  friend class FileSystem;
  static constexpr std::intptr_t kNone = -1;

  FileHandle(FileSystem& owner, std::intptr_t native, FileKind kind, FileIdentity identity)
      : owner_(&owner), native_(native), kind_(kind), identity_(identity) {}
  void CloseUnheard();

  FileSystem* owner_ = nullptr;
  std::intptr_t native_ = kNone;
  FileKind kind_ = FileKind::Unknown;
  FileIdentity identity_;
};

}  // namespace dialsort::platform
