#pragma once

#include "platform/StandardStreams.h"

namespace dialsort {

// Lines lost on standard output end the process as the same failure on a
// listing would (61 for a full file system, 57 for a full or failing device)
// unless it ends with another status already; either way one line on
// standard error says so, with the system's cause as a listing's
// explanation gives it: "dialsort: standard output could not be written:
// the process's file-size limit is reached (error 61)". A reader that left
// early is no loss. Returns the exit status.
int StatusAfterLostOutput(platform::StandardStreams& streams, int status);

}  // namespace dialsort
