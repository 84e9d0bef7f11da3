#include <memory>

#include "platform/System.h"
#include "platform/windows/WindowsFileSystem.h"
#include "platform/windows/WindowsScreen.h"
#include "platform/windows/WindowsStandardStreams.h"

namespace dialsort::platform {

StandardStreams& ProcessStreams() {
  // Constant-initialised: making them needs no memory.
  static constinit WindowsStandardStreams streams;
  return streams;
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
