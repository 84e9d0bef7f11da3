#pragma once

#include <string_view>

namespace dialsort::platform {

// How the users of the system ask a program for its help and where they
// read more about it; each implementation folder says it for its system.
struct HelpConventions {
  // A word that asks for the help besides --help ("/?" on Windows); empty
  // where there is none.
  std::string_view helpWord;
  // The help's last line: where to read more, with its line end.
  std::string_view readMore;
};

const HelpConventions& SystemHelp();

}  // namespace dialsort::platform
