#pragma once

#include "platform/FileSystem.h"
#include "platform/StandardStreams.h"

namespace dialsort::platform {

class Terminal;

// Everything of the operating system that a run uses: the file services,
// standard input and output, the terminal that shows the screen (none when
// the process has no console), and whether the process is in the background
// of its terminal, where it neither draws nor waits for a key.
struct Os {
  FileSystem& files;
  StandardStreams& streams;
  Terminal* terminal = nullptr;
  bool inBackground = false;
};

}  // namespace dialsort::platform
