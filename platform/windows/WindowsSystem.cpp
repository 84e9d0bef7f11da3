#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "platform/System.h"
#include "platform/windows/WidePath.h"
#include "platform/windows/WindowsFileSystem.h"
#include "platform/windows/WindowsScreen.h"
#include "platform/windows/WindowsStandardStreams.h"

namespace dialsort::platform {

StandardStreams& ProcessStreams() {
  // Constant-initialised: making them needs no memory.
  static constinit WindowsStandardStreams streams;
  return streams;
}

DirectoryChange EnterDirectory(const std::string& path) {
  WidePath wide{};
  DWORD error = ERROR_INVALID_NAME;
  if (ToWidePath(path, wide)) {
    if (SetCurrentDirectoryW(wide.data()) != 0) {
      return {true, {}};
    }
    error = GetLastError();
  }
  // The system's own words for the reason, without their line end.
  std::array<char, 256> words{};
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), words.data(),
                                static_cast<DWORD>(words.size()), nullptr);
  while (length > 0 && (words[length - 1] == '\r' || words[length - 1] == '\n' ||
                        words[length - 1] == ' ' || words[length - 1] == '.')) {
    --length;
  }
  if (length == 0) {
    return {false, "error " + std::to_string(error)};
  }
  return {false, std::string(words.data(), length)};
}

// A Windows console has no background: a process drawing on it is always
// free to draw and to wait for a key.
struct System::Parts {
  WindowsFileSystem files;
  std::unique_ptr<WindowsScreen> screen;
};

System::System(ConsoleUse console) : parts_(std::make_unique<Parts>()) {
  if (console == ConsoleUse::Screen) {
    parts_->screen = WindowsScreen::Open();
  }
}

System::~System() = default;

platform::Os System::Os() {
  return {parts_->files, ProcessStreams(), parts_->screen ? &parts_->screen->Screen() : nullptr,
          false};
}

}  // namespace dialsort::platform
