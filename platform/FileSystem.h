#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/FileHandle.h"
#include "platform/OsResult.h"

namespace dialsort::platform {

// What opening a file for writing would meet, as a look at it finds it:
// what the name is, and whether the open would fail, how and why. For a
// name that does not exist the look is at the directory the file would be
// created in.
struct WriteProspect {
  enum class Kind : std::uint8_t {
    Missing,  // no such file: the open would create it
    RegularFile,
    Directory,
    Fifo,  // an open for writing waits until something opens it for reading
    CharacterDevice,
    Socket,
    Other,
  };
  Kind kind = Kind::Missing;
  // None when the open would succeed; otherwise the failure the open of
  // the file would report, or, with `creating`, its creation.
  FailureKind failure = FailureKind::None;
  bool creating = false;
  // Why the open would fail, beside what the kind says: the permission to
  // write the file or to create one in its directory, a read-only file
  // system, no room for another file, a link into a directory that is not
  // there (NoSuchFile), a path that cannot be followed.
  FailureCause cause = FailureCause::Unknown;
};

// The file services the channels rest on: exactly what opening, reading,
// writing and closing a text file need, and no more. One implementation talks
// to the operating system; a scriptable fake stands in for it in tests. The
// handle calls take handles that this file system opened (a file system that
// only stands in front of another passes them on to it).
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file; never creates and never truncates. A relative
  // path is taken from the current directory as it stands.
  virtual OsResult<FileHandle> OpenReadOnly(const std::string& path) = 0;
  virtual OsResult<FileHandle> OpenWriteOnly(const std::string& path) = 0;
  // Creates a file with normal attributes (an existing one is left as it is).
  virtual OsResult<FileHandle> Create(const std::string& path) = 0;
  // Reads up to into.size() bytes; 0 at the end of the file.
  virtual OsResult<std::size_t> Read(const FileHandle& handle, std::span<std::uint8_t> into) = 0;
  // Writes the bytes and returns how many were written; a full medium shows
  // as a count below what was asked, not as a failure. A failure that came
  // after some of the bytes went out comes with their count.
  virtual OsResult<std::size_t> Write(const FileHandle& handle,
                                      std::span<const std::uint8_t> bytes) = 0;
  // Cuts the file at the current position. Only a regular file has a length
  // to cut: on anything else (a FIFO, a pipe, a socket, a device) this does
  // nothing and succeeds, and the bytes are written straight through.
  virtual OsResult<Unit> CutAtCurrentPosition(const FileHandle& handle) = 0;
  // Moves the position to the end of a regular file; does nothing and
  // succeeds on anything else, which has no end to move to.
  virtual OsResult<Unit> SeekToEnd(const FileHandle& handle) = 0;
  // Closes the file and empties the handle, also when the close fails: the
  // system has let the file go all the same.
  virtual OsResult<Unit> Close(FileHandle& handle) = 0;
  virtual OsResult<bool> IsCharacterDevice(const FileHandle& handle) = 0;
  // Switches a character device to raw mode for as long as it stays open.
  virtual OsResult<Unit> SetRawMode(const FileHandle& handle) = 0;
  // What opening `path` for writing (and creating it, when it is missing)
  // would meet, found by looking only: nothing is opened, created or changed,
  // and nothing waits (a FIFO is not opened). The failure of the result is
  // that of the look itself.
  virtual OsResult<WriteProspect> ProbeForWriting(const std::string& path) = 0;

 protected:
  // What the implementations see of a handle: the system's own value (a
  // descriptor, a kernel handle) and the kind its open found.
  FileHandle Adopt(std::intptr_t native, FileKind kind) { return {*this, native, kind}; }
  static std::intptr_t NativeOf(const FileHandle& handle) { return handle.native_; }
  static FileKind KindOf(const FileHandle& handle) { return handle.kind_; }
  // Empties the handle, for its Close, and gives the value to close.
  static std::intptr_t Release(FileHandle& handle) {
    handle.owner_ = nullptr;
    handle.kind_ = FileKind::Unknown;
    return std::exchange(handle.native_, FileHandle::kNone);
  }
};

// The end of a handle that was not closed: its file system closes it.
inline void FileHandle::CloseUnheard() {
  if (owner_ != nullptr) {
    static_cast<void>(owner_->Close(*this));
  }
}

}  // namespace dialsort::platform
