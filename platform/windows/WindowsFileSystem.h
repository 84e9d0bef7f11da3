#pragma once

#include <windows.h>

#include "platform/OsFileSystem.h"
#include "platform/windows/HeldFileWait.h"
#include "platform/windows/SystemPath.h"

namespace dialsort::platform {

// The file services over the Win32 calls on kernel handles: no byte passes
// through the C runtime, so none is translated. Every handle is opened so
// that other programs may read and write the file too (as on other systems,
// where nothing is locked), and is not inherited by child processes; a
// program that holds the file without sharing makes the open fail with a
// sharing violation.
class WindowsFileSystem final : public OsFileSystem {
 public:
  // `heldFileWait` waits between the tries of an open while another
  // program holds the file (HeldFileWait.h); it must outlive the file system.
  explicit WindowsFileSystem(HeldFileWait& heldFileWait = SleepingWait())
      : heldFileWait_(heldFileWait) {}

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
  // Besides the name's attributes, an existing regular file is opened for
  // writing as a run opens it, to see whether another program holds it
  // (HeldByAnotherProgram), and closed at once: nothing is truncated,
  // written or created.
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
  // CreateFileW of name_, shared with others, tried again while another
  // program holds the file; INVALID_HANDLE_VALUE with the last error set
  // when it fails.
  HANDLE CreateWaitingOutHolds(DWORD access, DWORD disposition);
  // Whether a run's open for writing of the existing regular file name_
  // would meet another program's hold (or any other failure the attributes
  // do not show): the prospect's failure when it would.
  void LookForAHold(WriteProspect& prospect);

  HeldFileWait& heldFileWait_;

  // The name of the call under way, as the system takes it.
  SystemPath name_;
};

}  // namespace dialsort::platform
