#pragma once

#include <cstdint>

#include "frame/ProgramServices.h"
#include "frame/ReportExplanation.h"
#include "platform/Os.h"

namespace dialsort {

// The main program, entered once by the frame with the services prepared,
// and the code-block value that its reports name.
struct MainProgram {
  void (*run)(ProgramServices& io) = nullptr;
  std::uint16_t codeBlock = 0;
  // Says in the user's terms what went wrong and where, for the line on
  // standard error after a report ("AC.DAT line 2: state name ... is 20
  // bytes; ..."); a line left empty falls back on the report's own text.
  Explainer explain = nullptr;
  // Called once at the very end of the run, after the explanations: the main
  // program lets go of the data it kept for them.
  void (*release)() = nullptr;
};

// Runs the whole process: the start-up sequence, the main program, and the
// shutdown sequence after its normal end or after a failure's report; after
// the terminal is put back, one line on standard error for each report.
// Returns the exit status: 0 after a normal end, the error number after a
// report of a numbered failure, 255 after a failure without a number.
int StartUp(platform::Os os, MainProgram mainProgram);

}  // namespace dialsort
