#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace dialsort::platform {

enum class FsOperation : std::uint8_t {
  OpenReadOnly,
  OpenWriteOnly,
  Create,
  Read,
  Write,
  CutAtCurrentPosition,
  SeekToEnd,
  Close,
  IsCharacterDevice,
  SetRawMode,
  ProbeForWriting,
  LookAt,
  VisitNames,
};

std::string_view NameOf(FsOperation operation);

// An in-memory file system for tests, fuzzing and benchmarks. An absolute path
// is taken exactly as given (no normalising); a relative one is taken from the
// current directory, its leading ".." components stepping up from it, and is
// logged and matched as the absolute path it names. It holds files (bytes), directories,
// two kinds of character device and symbolic links, lets a file have more than
// one name (a hard link), keeps a read/write position per handle, can be
// scripted to fail or shorten any call, and logs every call.
//
//   FakeFileSystem fs;                              // current directory "/work"
//   fs.AddFile("/work/AC.DAT", "Iowa,319\r\n");
//   fs.Fail(FsOperation::Write, FailureKind::DeviceFailure, 2);  // the 2nd Write
//   ... run the code under test ...
//   EXPECT_EQ(fs.Contents("/work/ACDATA.A"), "...");
//   EXPECT_EQ(fs.OpenHandleCount(), 0u);
class FakeFileSystem : public FileSystem {
 public:
  // The fake's own number of an open handle, as its log shows it.
  using HandleNumber = std::intptr_t;

  enum class DeviceKind : std::uint8_t {
    Null,  // reads give 0 bytes, writes take everything
    Full,  // reads give 0 bytes, writes write 0 bytes (a full medium)
  };

  // One call as it was made and answered.
  struct Call {
    std::size_t sequence = 0;  // 1 for the first call of any operation
    FsOperation operation = FsOperation::OpenReadOnly;
    std::string path;          // opens: the absolute path named; handle calls: the handle's path
    HandleNumber handle = -1;  // opens: the handle returned (-1 on failure)
    std::size_t bytesAsked = 0;
    std::size_t bytesMoved = 0;
    FailureKind failure = FailureKind::None;
  };

  FakeFileSystem();

  // --- Setting up. Adding a path also adds every directory above it.
  void SetCurrentDirectory(const std::string& path);
  void AddFile(const std::string& path, std::string_view contents = {});
  void AddDirectory(const std::string& path);
  void AddDevice(const std::string& path, DeviceKind kind);
  // Takes away the permission to write: a file is then refused to an open
  // for writing, a directory to the creation of a file in it (AccessDenied,
  // as the system refuses a user without the permission).
  void Protect(const std::string& path);
  // A symbolic link at `path` to `target` (absolute, or relative to the
  // link's directory), which need not exist; opens follow it, one that
  // creates makes the file it points to.
  void AddLink(const std::string& path, const std::string& target);
  // A second name for the existing file `existing` (a hard link): both
  // names are the same file.
  void AddHardLink(const std::string& path, const std::string& existing);
  // The file is refused to an open for writing as the system refuses a
  // running program's file (SharingViolation, RunningProgram), or one
  // marked append-only (AccessDenied, AppendOnly).
  void MarkBusy(const std::string& path);
  void MarkAppendOnly(const std::string& path);
  // Takes the name away (the file, directory or link it names).
  void Remove(const std::string& path);

  // --- Scripting failures. A call matches when it has this operation and, if
  // `path` is not empty, names that path (a handle call: the path its handle
  // was opened with). `occurrence` n hits the n-th matching call (counting
  // from 1); 0 hits every one.
  // The matching call fails with `kind` and has no effect.
  void Fail(FsOperation operation, FailureKind kind, int occurrence = 0, std::string path = {});
  // The matching Read or Write moves at most `maxBytes` bytes and succeeds (a
  // short read or a short write).
  void Shorten(FsOperation operation, std::size_t maxBytes, int occurrence = 0,
               std::string path = {});
  // The matching Write moves at most `bytesFirst` bytes and then fails with
  // `kind` (a device that fails partway through a write).
  void FailPartway(FailureKind kind, std::size_t bytesFirst, int occurrence = 0,
                   std::string path = {});
  // The call with this sequence number (any operation) fails with `kind`.
  void FailCallNumber(std::size_t sequence, FailureKind kind);
  // The cause that every failure, and every write that moves fewer bytes
  // than asked, reports beside its kind.
  FailureCause failureCause = FailureCause::Unknown;

  // --- Looking at the outcome.
  bool Exists(const std::string& path) const;
  // The bytes of a file ("" for a path that is not a file).
  std::string Contents(const std::string& path) const;
  std::size_t OpenHandleCount() const { return handles_.size(); }
  // Whether the handle is open with raw mode switched on.
  bool IsRaw(const FileHandle& handle) const;
  const std::vector<Call>& Log() const { return log_; }
  std::vector<Call> CallsOf(FsOperation operation) const;
  std::size_t CallCount() const { return log_.size(); }

  // --- FileSystem.
  OsResult<FileHandle> OpenReadOnly(const std::string& path) override;
  OsResult<FileHandle> OpenWriteOnly(const std::string& path) override;
  OsResult<FileHandle> Create(const std::string& path) override;
  OsResult<std::size_t> Read(const FileHandle& file, std::span<std::uint8_t> into) override;
  OsResult<std::size_t> Write(const FileHandle& file, std::span<const std::uint8_t> bytes) override;
  OsResult<Unit> CutAtCurrentPosition(const FileHandle& file) override;
  OsResult<Unit> SeekToEnd(const FileHandle& file) override;
  // A Close that is made to fail still releases the handle, as the OS does.
  OsResult<Unit> Close(FileHandle& file) override;
  OsResult<bool> IsCharacterDevice(const FileHandle& file) override;
  OsResult<Unit> SetRawMode(const FileHandle& file) override;
  // Answers from the nodes as the opens would: a directory, a protected, a
  // busy and an append-only file refuse an open for writing, a protected
  // directory the creation; links are followed. The room is unknown.
  OsResult<WriteProspect> ProbeForWriting(const std::string& path) override;
  OsResult<FileLook> LookAt(const std::string& path) override;
  OsResult<Unit> VisitNames(const std::string& directory, NameVisitor& visitor) override;

 private:
  struct Node {
    enum class Type : std::uint8_t { File, Directory, Device, Link } type = Type::File;
    DeviceKind device = DeviceKind::Null;
    std::string bytes;  // a link: its target
    bool writable = true;
    bool busy = false;
    bool appendOnly = false;
    std::uint64_t id = 0;
  };
  struct OpenFile {
    std::string path;
    bool canRead = false;
    bool canWrite = false;
    bool raw = false;
    std::size_t position = 0;
  };
  struct Fault {
    FsOperation operation = FsOperation::Read;
    int occurrence = 0;
    std::string path;
    FailureKind failure = FailureKind::None;  // None: a shortened transfer
    std::size_t byteLimit = 0;                // with a failure: bytes moved before it
    int matchesSoFar = 0;
  };
  struct Outcome {
    FailureKind failure = FailureKind::None;
    std::optional<std::size_t> byteLimit;
  };

  // Logs the call, counts it against the scripted faults and says what to do.
  Outcome Begin(FsOperation operation, const std::string& path, HandleNumber handle,
                std::size_t bytesAsked);
  // Fills in the answer of the call logged last.
  void Finish(FailureKind failure, HandleNumber handle = -1, std::size_t bytesMoved = 0);
  OsResult<FileHandle> Open(FsOperation operation, const std::string& named, bool canRead,
                            bool canWrite, bool create);
  std::string PathOf(HandleNumber handle) const;
  // The absolute path that a path names from the current directory.
  std::string Resolve(const std::string& path) const;
  // The path the links of an absolute `path` lead to (the links it
  // followed counted), and the name of the file it is.
  std::string FollowLinks(const std::string& path, int* links = nullptr) const;
  std::string FileOf(const std::string& path) const;
  // What a name leads to, its links' end shown as the system shows it.
  FileLook LookUp(const std::string& named) const;
  void AddParents(const std::string& path);
  static Node MakeNode(Node::Type type, DeviceKind device = DeviceKind::Null,
                       std::string_view bytes = {});
  void AddNode(const std::string& path, Node node);

  std::string currentDirectory_ = "/work";
  std::map<std::string, Node> nodes_;
  // Second names of files, each with the name the file has in nodes_.
  std::map<std::string, std::string> hardLinks_;
  std::uint64_t nextId_ = 1;
  std::map<HandleNumber, OpenFile> handles_;
  HandleNumber nextHandle_ = 5;
  std::vector<Fault> faults_;
  std::map<std::size_t, FailureKind> failingCalls_;
  std::vector<Call> log_;
};

}  // namespace dialsort::platform
