#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "platform/SystemParts.h"
#include "platform/windows/ConsoleBufferTerminal.h"
#include "platform/windows/SystemPath.h"
#include "platform/windows/WindowsFileSystem.h"
#include "platform/windows/Wtf8.h"

namespace dialsort::platform {
namespace {

// A Windows console has no background: a process drawing on it is always
// free to draw and to wait for a key.
class WindowsParts final : public SystemParts {
 public:
  FileSystem& Files() override { return files_; }
  void OpenScreen() override { screen_ = OpenConsoleScreen(); }
  Terminal* Screen() override { return screen_.get(); }

 private:
  WindowsFileSystem files_;
  std::unique_ptr<ConsoleBufferTerminal> screen_;
};

}  // namespace

DirectoryChange EnterDirectory(const std::string& path) {
  const DWORD error = EnterRunDirectory(path);
  if (error == ERROR_SUCCESS) {
    return {true, {}};
  }
  // The system's own words for the reason, in the user's language, without
  // their line end.
  std::array<wchar_t, 512> words{};
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), words.data(),
                                static_cast<DWORD>(words.size()), nullptr);
  while (length > 0 && (words[length - 1] == L'\r' || words[length - 1] == L'\n' ||
                        words[length - 1] == L' ' || words[length - 1] == L'.')) {
    --length;
  }
  if (length == 0) {
    return {false, "error " + std::to_string(error)};
  }
  std::string reason(length * kWtf8BytesPerUnit, '\0');
  reason.resize(ToWtf8({words.data(), length}, reason));
  return {false, reason};
}

namespace {

// After a separator or a drive's colon, nothing more is put between.
bool EndsAPath(const std::string& path) {
  return path.ends_with('\\') || path.ends_with('/') || path.ends_with(':');
}

}  // namespace

std::string ShownDirectory(std::span<const std::string_view> directories) {
  std::string shown;
  for (const std::string_view directory : directories) {
    // From the root of the drive, or from a drive of its own.
    const bool fromRoot = directory.starts_with('\\') || directory.starts_with('/') ||
                          (directory.size() >= 2 && directory[1] == ':');
    if (fromRoot) {
      shown.clear();
    } else if (!shown.empty() && !EndsAPath(shown)) {
      shown += '\\';
    }
    shown += directory;
  }
  if (!shown.empty() && !EndsAPath(shown)) {
    shown += '\\';
  }
  return shown;
}

std::unique_ptr<SystemParts> MakeSystemParts() {
  return std::make_unique<WindowsParts>();
}

}  // namespace dialsort::platform
