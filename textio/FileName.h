#pragma once

#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace dialsort {

// A name given to OpenChannel after the name rules: the full path that the
// file system is asked for, or the mark of a device name.
struct ExpandedName {
  std::string path;
  // "KYBD:", "LPT1:" and the like: devices are not available through
  // channels; the caller raises 68 once its own checks have passed.
  bool namesDevice = false;
};

// Expands a name as the program passes it: its letters upper-cased, slash and
// backslash both separating components, "." dropped and ".." stepping back,
// and a name that does not start at the root placed in the current directory.
// Raises 52 for an empty name, 64 for a bad name and 68 when the current
// directory cannot be had.
ExpandedName ExpandFileName(std::string_view name, platform::FileSystem& fileSystem);

}  // namespace dialsort
