#pragma once

#include <termios.h>

#include <map>

#include "platform/FileSystem.h"

namespace dialsort::platform {

// The file services over the POSIX calls. Every handle is opened close-on-exec
// and never becomes the controlling terminal; interrupted calls are repeated.
class PosixFileSystem : public FileSystem {
 public:
  PosixFileSystem() = default;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;
  // Puts back the modes of terminals still open in raw mode.
  ~PosixFileSystem() override;

  OsResult<FileHandle> OpenReadOnly(const std::string& path) override;
  OsResult<FileHandle> OpenWriteOnly(const std::string& path) override;
  OsResult<FileHandle> Create(const std::string& path) override;
  OsResult<std::size_t> Read(FileHandle handle, std::span<std::uint8_t> into) override;
  OsResult<std::size_t> Write(FileHandle handle, std::span<const std::uint8_t> bytes) override;
  OsResult<Unit> CutAtCurrentPosition(FileHandle handle) override;
  OsResult<Unit> SeekToEnd(FileHandle handle) override;
  OsResult<Unit> Close(FileHandle handle) override;
  OsResult<bool> IsCharacterDevice(FileHandle handle) override;
  // On a terminal, switches output processing off until the handle is
  // closed, unless the process is in the terminal's background (which must
  // leave its mode alone); any other character device has nothing to switch.
  OsResult<Unit> SetRawMode(FileHandle handle) override;
  // By stat, access with the effective ids, readlink and statvfs.
  OsResult<WriteProspect> ProbeForWriting(const std::string& path) override;

 private:
  OsResult<FileHandle> Open(const std::string& path, int flags);
  // Whether the handle is a regular file, the only kind with a length.
  OsResult<bool> IsRegularFile(FileHandle handle);
  void RestoreTerminal(FileHandle handle);

  // The modes of terminals switched to raw mode, by handle.
  std::map<FileHandle, termios> savedTerminalModes_;
};

}  // namespace dialsort::platform
