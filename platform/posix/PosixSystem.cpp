#include "platform/System.h"

#include <memory>

#include "platform/posix/Foreground.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixScreen.h"
#include "platform/posix/PosixStandardStreams.h"

namespace dialsort::platform {

StandardStreams& ProcessStreams() {
  // Constant-initialised: making them needs no memory.
  static constinit PosixStandardStreams streams;
  return streams;
}

// Whether the process is in the background of its terminal is found once,
// here, and both the screen and the pause go by that answer.
struct System::Parts {
  PosixFileSystem files;
  bool inBackground = false;
  std::unique_ptr<PosixScreen> screen;
};

System::System(ConsoleUse console) : parts_(std::make_unique<Parts>()) {
  if (console == ConsoleUse::Screen) {
    parts_->inBackground = InBackgroundOfTerminal();
    parts_->screen = PosixScreen::Open(parts_->inBackground);
  }
}

System::~System() = default;

platform::Os System::Os() {
  return {parts_->files, ProcessStreams(), parts_->screen ? &parts_->screen->Screen() : nullptr,
          parts_->inBackground};
}

}  // namespace dialsort::platform
