#include "platform/windows/SystemPath.h"

#include <wchar.h>

#include <algorithm>
#include <span>

#include "platform/windows/Wtf8.h"

namespace dialsort::platform {
namespace {

constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
constexpr std::wstring_view kShareExtendedPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kSharePrefix = L"\\\\";

// The process's current directory takes a path shorter than this, its
// closing backslash included, unless the long paths of the system are
// switched on and the program says it can take them.
constexpr std::size_t kLongestCurrentDirectory = MAX_PATH - 2;

// The run's directory once -C has named one (length 0 until then: relative
// names are taken from the process's current directory), as a full path
// without the \\?\ prefix, so that a relative name joined to it can still
// be resolved. Used by the program's thread only, as the scratch room below.
SystemPath runDirectory;
std::size_t runDirectoryLength = 0;
SystemPath joined;
SystemPath resolved;
SystemPath candidate;

std::wstring_view View(const SystemPath& path) {
  return {path.Name(), wcslen(path.Name())};
}

bool IsSeparator(wchar_t unit) {
  return unit == L'\\' || unit == L'/';
}

// A name that starts neither at a root nor with a drive.
bool IsRelative(std::wstring_view name) {
  if (!name.empty() && IsSeparator(name.front())) {
    return false;
  }
  return name.size() < 2 || name[1] != L':';
}

// The full path of `path`, without the \\?\ prefix, into `full`.
DWORD FullPath(std::string_view path, SystemPath& full) {
  std::size_t start = 0;
  if (runDirectoryLength > 0) {
    std::copy_n(runDirectory.units.begin(), runDirectoryLength, joined.units.begin());
    start = runDirectoryLength;
    if (!IsSeparator(joined.units[start - 1])) {
      joined.units[start++] = L'\\';
    }
  }
  std::size_t length = 0;
  if (!ToUtf16(path, std::span(joined.units).subspan(start), length)) {
    return IsWtf8(path) ? ERROR_FILENAME_EXCED_RANGE : ERROR_INVALID_NAME;
  }
  const std::wstring_view given(joined.units.data() + start, length);
  if (given.starts_with(kExtendedPrefix)) {
    std::copy_n(given.begin(), given.size() + 1, full.units.begin());
    return ERROR_SUCCESS;
  }
  // A name that is not relative stands on its own.
  const wchar_t* const name = IsRelative(given) ? joined.Name() : given.data();
  const DWORD count =
      GetFullPathNameW(name, static_cast<DWORD>(full.units.size()), full.units.data(), nullptr);
  if (count == 0) {
    return GetLastError();
  }
  if (count >= full.units.size()) {
    return ERROR_FILENAME_EXCED_RANGE;
  }
  return ERROR_SUCCESS;
}

// `full` in the \\?\ form, into `out`.
DWORD Extended(std::wstring_view full, SystemPath& out) {
  std::wstring_view prefix = kExtendedPrefix;
  std::wstring_view rest = full;
  if (full.starts_with(kExtendedPrefix) || full.starts_with(kDevicePrefix)) {
    prefix = {};
  } else if (full.starts_with(kSharePrefix)) {
    prefix = kShareExtendedPrefix;
    rest.remove_prefix(kSharePrefix.size());
  }
  if (prefix.size() + rest.size() >= out.units.size()) {
    return ERROR_FILENAME_EXCED_RANGE;
  }
  const auto end = std::copy(prefix.begin(), prefix.end(), out.units.begin());
  *std::copy(rest.begin(), rest.end(), end) = L'\0';
  return ERROR_SUCCESS;
}

}  // namespace

DWORD ToSystemPath(std::string_view path, SystemPath& out) {
  if (const DWORD error = FullPath(path, resolved); error != ERROR_SUCCESS) {
    return error;
  }
  // A device (NUL, COM1) goes by the name it was given, which every call
  // takes, as some do not take its \\.\ form.
  if (View(resolved).starts_with(kDevicePrefix)) {
    std::size_t length = 0;
    return ToUtf16(path, out.units, length) ? ERROR_SUCCESS : ERROR_INVALID_NAME;
  }
  return Extended(View(resolved), out);
}

DWORD EnterRunDirectory(std::string_view path) {
  if (const DWORD error = FullPath(path, candidate); error != ERROR_SUCCESS) {
    return error;
  }
  if (const DWORD error = Extended(View(candidate), resolved); error != ERROR_SUCCESS) {
    return error;
  }
  const DWORD attributes = GetFileAttributesW(resolved.Name());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return GetLastError();
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return ERROR_DIRECTORY;
  }
  const std::wstring_view full = View(candidate);
  if (full.size() < kLongestCurrentDirectory && SetCurrentDirectoryW(candidate.Name()) == 0) {
    return GetLastError();
  }
  std::copy(full.begin(), full.end(), runDirectory.units.begin());
  runDirectory.units[full.size()] = L'\0';
  runDirectoryLength = full.size();
  return ERROR_SUCCESS;
}

}  // namespace dialsort::platform
