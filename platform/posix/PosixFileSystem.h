#pragma once

#include <termios.h>

#include <map>

#include "platform/OsFileSystem.h"

namespace dialsort::platform {

// The file services over the POSIX calls (SystemCalls.h). Every descriptor
// is opened close-on-exec and never becomes the controlling terminal;
// interrupted calls are repeated.
class PosixFileSystem final : public OsFileSystem {
 public:
  PosixFileSystem() = default;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;
  // Puts back the modes of terminals still open in raw mode.
  ~PosixFileSystem() override;

  // A handle of this file system for a descriptor opened elsewhere (a pipe
  // of a test), of the kind fstat finds; it is closed as any other.
  FileHandle AdoptDescriptor(int fd);

  OsResult<FileHandle> OpenReadOnly(const std::string& path) override;
  OsResult<FileHandle> OpenWriteOnly(const std::string& path) override;
  OsResult<FileHandle> Create(const std::string& path) override;
  OsResult<std::size_t> Read(const FileHandle& handle, std::span<std::uint8_t> into) override;
  // On a terminal, switches output processing off until the handle is
  // closed, unless the process is in the terminal's background (which must
  // leave its mode alone); any other character device has nothing to switch.
  OsResult<Unit> SetRawMode(const FileHandle& handle) override;
  // By lstat, stat, readlink, statx, access with the effective ids and
  // statvfs, and the programs running from the file by /proc.
  OsResult<WriteProspect> ProbeForWriting(const std::string& path) override;
  OsResult<FileLook> LookAt(const std::string& path) override;
  OsResult<Unit> VisitNames(const std::string& directory, NameVisitor& visitor) override;

 private:
  WriteOnceCall WriteOnce() const override;
  OsResult<Unit> CutFile(NativeHandle handle) override;
  OsResult<Unit> SeekFileEnd(NativeHandle handle) override;
  OsResult<Unit> CloseNative(NativeHandle handle) override;

  OsResult<FileHandle> Open(const std::string& path, int flags);
  static int Descriptor(const FileHandle& handle) { return static_cast<int>(NativeOf(handle)); }
  void RestoreTerminal(int fd);

  // The modes of terminals switched to raw mode, by descriptor.
  std::map<int, termios> savedTerminalModes_;
};

}  // namespace dialsort::platform
