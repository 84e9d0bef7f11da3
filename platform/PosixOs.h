#pragma once

#include <memory>

#include "platform/Os.h"
#include "platform/PosixFileSystem.h"
#include "platform/PosixStandardStreams.h"
#include "platform/PosixTerminal.h"

namespace dialsort::platform {

// The operating system of the running process: its file system, its standard
// streams and, when it has one, its controlling terminal as the screen.
class PosixOs {
 public:
  PosixOs() : screen_(PosixScreen::Open()) {}
  PosixOs(const PosixOs&) = delete;
  PosixOs& operator=(const PosixOs&) = delete;

  platform::Os Os() { return {files_, streams_, screen_ ? &screen_->Screen() : nullptr}; }

 private:
  PosixFileSystem files_;
  PosixStandardStreams streams_;
  std::unique_ptr<PosixScreen> screen_;
};

}  // namespace dialsort::platform
