#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/FileHandle.h"
#include "platform/OsResult.h"
#include "platform/Precondition.h"

namespace dialsort::platform {

// What a name is, as a look finds it: the kind of what it leads to (through
// its symbolic links), or Missing.
enum class LookedKind : std::uint8_t {
  Missing,  // nothing is there: an open for writing would create it
  RegularFile,
  Directory,
  Fifo,  // an open waits until something opens the other end
  CharacterDevice,
  Socket,
  Other,
};

// The symbolic links that a name is, followed one after another as an open
// follows them, as far as the system follows them.
struct LinkChain {
  // How many links were followed: 0 when the name is no link.
  int links = 0;
  // Where the last one leads, as a path from the current directory (a
  // relative link taken from the directory of the link); empty when the
  // name is no link. The chain may end at nothing: a dangling link.
  std::string end;
  bool IsLink() const { return links > 0; }
};

// What a name leads to, found by looking only: nothing is opened, created or
// changed, and nothing waits.
struct FileLook {
  LookedKind kind = LookedKind::Missing;
  LinkChain link;
  // Missing (or Other): why, as an open would be told: NoSuchFile (the
  // name, or the end of its links, is not there), DirectoryGone,
  // NotADirectory, LinkLoop (more links than the system follows),
  // NameTooLong, PermissionRefused (a directory on the way).
  FailureCause cause = FailureCause::Unknown;
  FileIdentity identity;  // of what exists
};

// The room of a file system, as a look at it finds it: in blocks of its own
// size, and in file entries (inodes) where it counts them. Unknown when the
// system does not tell.
struct FileSystemRoom {
  bool known = false;
  // The same for every file on that file system.
  std::uint64_t id = 0;
  std::uint64_t blockSize = 0;
  // The blocks this user may still fill.
  std::uint64_t freeBlocks = 0;
  bool countsEntries = false;
  std::uint64_t freeEntries = 0;
};

// What opening a file for writing would meet, as a look at it finds it:
// what the name is, and whether the open would fail, how and why. For a
// name that does not exist the look is at the directory the file would be
// created in (at the end of the name's links).
struct WriteProspect {
  using Kind = LookedKind;
  Kind kind = Kind::Missing;
  // None when the open would succeed; otherwise the failure the open of
  // the file would report, or, with `creating`, its creation.
  FailureKind failure = FailureKind::None;
  bool creating = false;
  // Why the open would fail, beside what the kind says: the permission to
  // write the file or to create one in its directory, a read-only file
  // system, a file marked append-only or immutable, a running program's
  // file (RunningProgram), a link into a directory that is not there (NoSuchFile),
  // a path that cannot be followed.
  FailureCause cause = FailureCause::Unknown;
  LinkChain link;
  FileIdentity identity;  // of an existing file
  // The bytes an existing regular file takes on its file system, which
  // cutting it frees.
  std::uint64_t takenBytes = 0;
  // The file system that holds the file, or would hold it once created.
  FileSystemRoom room;
};

// Called with each name that a directory holds.
class NameVisitor {
 public:
  virtual void Visit(std::string_view name) = 0;

 protected:
  ~NameVisitor() = default;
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
  // would meet, found by looking: nothing is created or changed, and nothing
  // waits on a FIFO (which is not opened). Where another program can hold a
  // file for itself (Windows), an existing regular file is opened for
  // writing as a run opens it and closed at once, without a byte cut or
  // written, to see the hold. The failure of the result is that of the look
  // itself.
  virtual OsResult<WriteProspect> ProbeForWriting(const std::string& path) = 0;
  // What `path` leads to, by looking only (a FIFO is not opened).
  virtual OsResult<FileLook> LookAt(const std::string& path) = 0;
  // Calls `visitor` with each name in `directory` ("." and ".." left out),
  // in no particular order.
  virtual OsResult<Unit> VisitNames(const std::string& directory, NameVisitor& visitor) = 0;

 protected:
  // What the implementations see of a handle: the system's own value (a
  // descriptor, a kernel handle) and the kind its open found.
  FileHandle Adopt(std::intptr_t native, FileKind kind, FileIdentity identity = {}) {
    return {*this, native, kind, identity};
  }
  static std::intptr_t NativeOf(const FileHandle& handle) { return handle.native_; }
  // Whether this file system opened the handle (and it is open): what every
  // handle call requires of its handle.
  bool Owns(const FileHandle& handle) const { return handle.owner_ == this; }
  static FileKind KindOf(const FileHandle& handle) { return handle.kind_; }
  // Empties the handle, for its Close, and gives the value to close.
  static std::intptr_t Release(FileHandle& handle) {
    handle.owner_ = nullptr;
    handle.kind_ = FileKind::Unknown;
    handle.identity_ = {};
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
