#pragma once

#include "platform/FileSystem.h"
#include "platform/StandardStreams.h"

namespace dialsort::platform {

class Terminal;

// Everything of the operating system that a run uses: the file services,
// standard input and output, and the terminal that shows the screen (none
// when the process has no terminal at all).
struct Os {
  FileSystem& files;
  StandardStreams& streams;
  Terminal* terminal = nullptr;
};

}  // namespace dialsort::platform
