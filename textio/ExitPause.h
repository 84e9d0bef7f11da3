#pragma once

#include "platform/StandardStreams.h"

namespace dialsort {

// After a report on an interactive console (neither standard input nor
// standard output redirected): "Hit any key to return to system", then one
// key read without echo, through the streams of the console the report was
// written on (ConsoleReportStreams, which draws the screen again while the
// pause waits). Allocates nothing.
void ExitPause(platform::StandardStreams& streams, bool inputRedirected, bool outputRedirected);

}  // namespace dialsort
