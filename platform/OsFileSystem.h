#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/FileSystem.h"
#include "platform/WriteLoop.h"

namespace dialsort::platform {

// The file services of a real operating system, as far as they are the same
// on every system: a write goes on until every byte is out; only a regular
// file (as its open found it) is cut or has its end sought, anything else
// has no length and the call does nothing and succeeds; a character device
// is what its open found; a handle is closed once. Each system gives the
// primitives below.
class OsFileSystem : public FileSystem {
 public:
  OsResult<std::size_t> Write(const FileHandle& handle, std::span<const std::uint8_t> bytes) final;
  OsResult<Unit> CutAtCurrentPosition(const FileHandle& handle) final;
  OsResult<Unit> SeekToEnd(const FileHandle& handle) final;
  OsResult<bool> IsCharacterDevice(const FileHandle& handle) final;
  // A handle that is closed already (or was never opened) is no handle of
  // the system's: its close fails, without a call.
  OsResult<Unit> Close(FileHandle& handle) final;

 protected:
  // The system's write of one call (see WriteOnceCall).
  virtual WriteOnceCall WriteOnce() const = 0;
  // Cuts the regular file at its current position.
  virtual OsResult<Unit> CutFile(NativeHandle handle) = 0;
  // Moves the regular file's position to its end.
  virtual OsResult<Unit> SeekFileEnd(NativeHandle handle) = 0;
  // Closes the system's handle.
  virtual OsResult<Unit> CloseNative(NativeHandle handle) = 0;
};

}  // namespace dialsort::platform
