#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/FileSystem.h"

namespace dialsort::platform {

// A kernel handle as the channels keep it. The handles of files, pipes and
// consoles have 32 significant bits (so that 32-bit and 64-bit processes can
// share them), so a handle goes into a FileHandle and back unchanged, with
// no table to keep and no memory to find; INVALID_HANDLE_VALUE is -1, the
// channels' own mark of no handle.
inline FileHandle ToFileHandle(HANDLE handle) {
  return static_cast<FileHandle>(HandleToLong(handle));
}
inline HANDLE ToWin32Handle(FileHandle handle) {
  return LongToHandle(handle);
}

// Writes every byte to the handle, as many calls as it takes. The count of
// the bytes that went out, and the code of the failure that stopped it
// (ERROR_SUCCESS when every byte went out; ERROR_DISK_FULL for a write that
// took nothing).
struct WriteOutcome {
  std::size_t written = 0;
  unsigned long error = ERROR_SUCCESS;

  bool Complete() const { return error == ERROR_SUCCESS; }
};
WriteOutcome WriteAll(HANDLE handle, std::span<const std::uint8_t> bytes);

}  // namespace dialsort::platform
