#pragma once

#include <string>
#include <string_view>

namespace dialsort {

// A name given to OpenChannel after the name rules: the path that the file
// system is asked for, or the mark of a device name.
struct ExpandedName {
  // Absolute when the name starts at the root; otherwise relative, for the
  // file system to take from the current directory as it stands.
  std::string path;
  // "KYBD:", "LPT1:" and the like: devices are not available through
  // channels; the caller raises 68 once its own checks have passed.
  bool namesDevice = false;
};

// Expands a name as the program passes it: its letters upper-cased, slash and
// backslash both separating its components, "." dropped and ".." stepping
// back over the component before it. The current directory is never spelled
// out: a relative name stays relative (a ".." that reaches back past its
// first component is kept, for the file system to resolve from the current
// directory), so the directory's own name, whatever it holds, and its length
// play no part. Raises 52 for an empty name and 64 for a bad one (a bad
// character, a wildcard in the last component, two dots in one component,
// an absolute name that climbs above the root, or a path longer than the
// system takes).
ExpandedName ExpandFileName(std::string_view name);

}  // namespace dialsort
