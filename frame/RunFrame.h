#pragma once

#include <cstdint>

#include "platform/Os.h"
#include "frame/ProgramServices.h"

namespace dialsort {

// The main program, entered once by the frame with the services prepared,
// and the code-block value that its reports name.
struct MainProgram {
  void (*run)(ProgramServices& io) = nullptr;
  std::uint16_t codeBlock = 0;
};

// Runs the whole process: the start-up sequence, the main program, and the
// shutdown sequence after its normal end or after a failure's report.
// Returns the exit status: 0 after a normal end, the error number after a
// report of a numbered failure, 255 after a failure without a number.
int StartUp(platform::Os os, MainProgram mainProgram);

}  // namespace dialsort
