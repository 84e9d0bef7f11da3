#pragma once

#include <memory>

#include "platform/Foreground.h"
#include "platform/Os.h"
#include "platform/PosixFileSystem.h"
#include "platform/PosixScreen.h"
#include "platform/PosixStandardStreams.h"

namespace dialsort::platform {

// The operating system of the running process: its file system, its standard
// streams and, when it has one, its console. Whether the process is in the
// background of its terminal is found once, here, and both the screen and the
// pause go by that answer.
class PosixOs {
 public:
  PosixOs() : inBackground_(InBackgroundOfTerminal()), screen_(PosixScreen::Open(inBackground_)) {}
  PosixOs(const PosixOs&) = delete;
  PosixOs& operator=(const PosixOs&) = delete;

  platform::Os Os() {
    return {files_, streams_, screen_ ? &screen_->Screen() : nullptr, inBackground_};
  }

 private:
  PosixFileSystem files_;
  PosixStandardStreams streams_;
  bool inBackground_ = false;
  std::unique_ptr<PosixScreen> screen_;
};

}  // namespace dialsort::platform
