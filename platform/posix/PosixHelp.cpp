#include "platform/HelpConventions.h"

namespace dialsort::platform {

// A POSIX system's programs take no other word for their help, and their
// manual pages tell more.
const HelpConventions& SystemHelp() {
  static constexpr HelpConventions kPosix{{}, "The manual page tells more: man dialsort\n"};
  return kPosix;
}

}  // namespace dialsort::platform
