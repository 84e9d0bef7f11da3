#pragma once

#include "platform/StandardStreams.h"

namespace dialsort {

// After a report on an interactive console (neither standard input nor
// standard output redirected): "Hit any key to return to system", then one
// key read without echo, and a line end, through the streams of the console
// the report was written on (ConsoleReportStreams, which keeps the prompt on
// the screen, so that a repaint while the pause waits shows it). Tells
// whether the key was the terminal's interrupt or quit key. Allocates
// nothing.
platform::PauseKey ExitPause(platform::StandardStreams& streams, bool inputRedirected,
                             bool outputRedirected);

}  // namespace dialsort
