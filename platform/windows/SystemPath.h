#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <string_view>

namespace dialsort::platform {

// The longest name the Win32 calls take, in UTF-16 units: that of the
// \\?\ form, which passes the names of every length to the file system.
inline constexpr std::size_t kLongestSystemPath = 32767;

// A name as the Win32 calls take it, in room for the longest one (64 KiB,
// so it is kept off the stack).
struct SystemPath {
  std::array<wchar_t, kLongestSystemPath + 1> units{};

  const wchar_t* Name() const { return units.data(); }
};

// The name the Win32 file calls are given for `path` (a name as the program
// holds it: WTF-8, see Wtf8.h): its full path, a relative name taken from
// the run's directory (EnterRunDirectory), "." and ".." resolved, slashes as
// backslashes, in the \\?\ form (\\?\UNC\ for a network share), which every
// Windows takes for a path of any length without a setting of its own; a
// device (NUL, COM1) by the name it was given. Returns the Win32 error code,
// ERROR_SUCCESS when `out` holds the name.
DWORD ToSystemPath(std::string_view path, SystemPath& out);

// Makes the directory `path` (relative names from the run's directory as it
// stands) the directory the run takes relative names from, as a shell's cd
// does: the process's own current directory too when it is short enough for
// one (a Windows whose long paths are not switched on takes no current
// directory of MAX_PATH or more), the program's own note of it whatever its
// length. Returns the Win32 error code; ERROR_SUCCESS when entered.
DWORD EnterRunDirectory(std::string_view path);

}  // namespace dialsort::platform
