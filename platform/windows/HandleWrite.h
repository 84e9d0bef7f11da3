#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

#include "platform/WriteLoop.h"

namespace dialsort::platform {

// A kernel handle as the layer passes it inside platform/, and back.
inline NativeHandle ToNative(HANDLE handle) {
  return reinterpret_cast<NativeHandle>(handle);
}
inline HANDLE ToWin32Handle(NativeHandle handle) {
  return reinterpret_cast<HANDLE>(handle);
}

// One WriteFile of as much of `bytes` as one call hands over (a
// WriteOnceCall).
WriteStep WriteOnceToHandle(NativeHandle handle, std::span<const std::uint8_t> bytes);

}  // namespace dialsort::platform
