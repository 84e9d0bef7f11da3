#pragma once

#include <windows.h>

#include <bit>
#include <cstdint>
#include <span>

#include "platform/WriteLoop.h"

namespace dialsort::platform {

// A kernel handle as the layer passes it inside platform/, and back: the
// same bits, whatever the handle is (a pseudo-handle of -1 too).
inline NativeHandle ToNative(HANDLE handle) {
  return std::bit_cast<NativeHandle>(handle);
}
inline HANDLE ToWin32Handle(NativeHandle handle) {
  return std::bit_cast<HANDLE>(handle);
}

// One WriteFile of as much of `bytes` as one call hands over (a
// WriteOnceCall).
WriteStep WriteOnceToHandle(NativeHandle handle, std::span<const std::uint8_t> bytes);

}  // namespace dialsort::platform
