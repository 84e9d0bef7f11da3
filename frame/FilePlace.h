#pragma once

#include <string_view>

#include "platform/FileSystem.h"

namespace dialsort {

// Where the files of a run or a check are, for what tells the user about
// them: the file system, which an explanation may look at again, and the
// directory they are shown in as the user named it (where -C led, ending in
// the system's separator; empty for the directory the program was started
// in), so that "AC.DAT" is shown as "data/AC.DAT".
struct FilePlace {
  platform::FileSystem& system;
  std::string_view shownDirectory;
};

}  // namespace dialsort
