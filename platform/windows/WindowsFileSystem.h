#pragma once

#include "platform/FileSystem.h"

namespace dialsort::platform {

// The file services over the Win32 calls on kernel handles: no byte passes
// through the C runtime, so none is translated. Every handle is opened so
// that other programs may read and write the file too (as on other systems,
// where nothing is locked), and is not inherited by child processes; a
// program that holds the file without sharing makes the open fail with a
// sharing violation.
class WindowsFileSystem final : public FileSystem {
 public:
  OsResult<FileHandle> OpenReadOnly(const std::string& path) override;
  OsResult<FileHandle> OpenWriteOnly(const std::string& path) override;
  OsResult<FileHandle> Create(const std::string& path) override;
  OsResult<std::size_t> Read(FileHandle handle, std::span<std::uint8_t> into) override;
  OsResult<std::size_t> Write(FileHandle handle, std::span<const std::uint8_t> bytes) override;
  OsResult<Unit> CutAtCurrentPosition(FileHandle handle) override;
  OsResult<Unit> SeekToEnd(FileHandle handle) override;
  OsResult<Unit> Close(FileHandle handle) override;
  // The console, NUL, a serial or a printer port.
  OsResult<bool> IsCharacterDevice(FileHandle handle) override;
  // Nothing to switch: a console, and every other character device, takes
  // the bytes written to it as they are; only the C runtime's text mode,
  // which these services never use, would translate them.
  OsResult<Unit> SetRawMode(FileHandle handle) override;
  OsResult<WriteProspect> ProbeForWriting(const std::string& path) override;
};

}  // namespace dialsort::platform
