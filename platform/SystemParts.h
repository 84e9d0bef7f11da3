#pragma once

#include <memory>

#include "platform/FileSystem.h"
#include "platform/System.h"
#include "platform/Terminal.h"

namespace dialsort::platform {

// What one operating system's layer gives a System: its file system, the
// screen of its console when the run has one, and whether the process is in
// the background of its terminal (found once, when the screen is opened, so
// that the screen and the pause go by the same answer).
class SystemParts {
 public:
  virtual ~SystemParts() = default;

  virtual FileSystem& Files() = 0;
  // Opens the screen of the console, for a run that has one.
  virtual void OpenScreen() = 0;
  // nullptr until the screen is open, and when the process has no console.
  virtual Terminal* Screen() = 0;
  bool InBackground() const { return inBackground_; }

 protected:
  bool inBackground_ = false;
};

// The parts of this process on the operating system the build is for; each
// implementation folder defines it once.
std::unique_ptr<SystemParts> MakeSystemParts();

}  // namespace dialsort::platform
