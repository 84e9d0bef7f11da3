/*
 * Makes the system's parts once and opens their screen only for ConsoleUse::Screen; Os() passes on
 * what they hold at each call.
 */
#include "platform/System.h"

#include "platform/SystemParts.h"

namespace dialsort::platform {

System::System(ConsoleUse console) : parts_(MakeSystemParts()) {
  if (console == ConsoleUse::Screen) {
    parts_->OpenScreen();
  }
}

System::~System() = default;

platform::Os System::Os() {
  return {parts_->Files(), ProcessStreams(), parts_->Screen(), parts_->InBackground()};
}

}  // namespace dialsort::platform
