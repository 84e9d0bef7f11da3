#pragma once

#include <windows.h>

#include "platform/OsFileSystem.h"

namespace dialsort::platform {

// The file services over the Win32 calls on kernel handles: no byte passes
// through the C runtime, so none is translated. Every handle is opened so
// that other programs may read and write the file too (as on other systems,
// where nothing is locked), and is not inherited by child processes; a
// program that holds the file without sharing makes the open fail with a
// sharing violation.
class WindowsFileSystem final : public OsFileSystem {
 public:
  // A handle of this file system for a kernel handle opened elsewhere (a
  // pipe of a test), of the kind GetFileType finds; it is closed as any other.
  FileHandle AdoptHandle(HANDLE handle);

  OsResult<FileHandle> OpenReadOnly(const std::string& path) override;
  OsResult<FileHandle> OpenWriteOnly(const std::string& path) override;
  OsResult<FileHandle> Create(const std::string& path) override;
  OsResult<std::size_t> Read(const FileHandle& handle, std::span<std::uint8_t> into) override;
  // Nothing to switch: a console, and every other character device (the
  // console, NUL, a serial or a printer port), takes the bytes written to it
  // as they are; only the C runtime's text mode, which these services never
  // use, would translate them.
  OsResult<Unit> SetRawMode(const FileHandle& handle) override;
  OsResult<WriteProspect> ProbeForWriting(const std::string& path) override;
  OsResult<FileLook> LookAt(const std::string& path) override;
  OsResult<Unit> VisitNames(const std::string& directory, NameVisitor& visitor) override;

 private:
  WriteOnceCall WriteOnce() const override;
  OsResult<Unit> CutFile(NativeHandle handle) override;
  OsResult<Unit> SeekFileEnd(NativeHandle handle) override;
  OsResult<Unit> CloseNative(NativeHandle handle) override;

  OsResult<FileHandle> Open(const std::string& path, DWORD access, DWORD disposition,
                            CallContext context);
};

}  // namespace dialsort::platform
