#include "platform/HelpConventions.h"

namespace dialsort::platform {

// Every Windows user asks a console program for its help with "/?"; the
// program has no manual page there, and the README that comes with it in
// its download tells more.
const HelpConventions& SystemHelp() {
  static constexpr HelpConventions kWindows{
      "/?", "README.txt, which comes with dialsort.exe, tells more.\n"};
  return kWindows;
}

}  // namespace dialsort::platform
