#pragma once

#include <memory>

#include "platform/FileSystem.h"
#include "platform/System.h"
#include "platform/Terminal.h"

namespace dialsort::platform {

// What one operating system's layer gives a System: its file system, the
// screen of its console when the run has one, and whether the process is in
// the background of its terminal (found once, when the parts are made, so
// that the screen and the pause go by the same answer).
class SystemParts {
 public:
  virtual ~SystemParts() = default;

  virtual FileSystem& Files() = 0;
  // nullptr when the run has no console.
  virtual Terminal* Screen() = 0;
  virtual bool InBackground() const = 0;
};

// The parts of this process on the operating system the build is for; each
// implementation folder defines it once.
std::unique_ptr<SystemParts> MakeSystemParts(ConsoleUse console);

}  // namespace dialsort::platform
