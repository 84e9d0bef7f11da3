#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "platform/PathLimit.h"

namespace dialsort::platform {

// A path as the wide characters the system takes, in a buffer of the
// longest path it takes: nothing is allocated.
using WidePath = std::array<wchar_t, kPathLimit>;

// The bytes of `path` read in the system's code page for programs; false
// when the name has no such form or does not fit.
inline bool ToWidePath(const std::string& path, WidePath& wide) {
  if (path.size() >= wide.size()) {
    return false;
  }
  const int count =
      MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                          wide.data(), static_cast<int>(wide.size() - 1));
  if (count <= 0 && !path.empty()) {
    return false;
  }
  wide[static_cast<std::size_t>(count)] = L'\0';
  return true;
}

}  // namespace dialsort::platform
