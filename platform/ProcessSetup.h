#pragma once

namespace dialsort::platform {

// Everything the program changes about its own process, done once, before
// anything else, by main:
// - each of standard input, output and error that is closed is opened on
//   /dev/null, before any file is opened: a run with standard output closed
//   is then a run with standard output redirected to /dev/null, and no
//   listing can take descriptor 1;
// - SIGPIPE is ignored: when the reader of standard output has gone, the
//   lines meant for it are lost without an error and the run goes on to
//   complete its listing files, instead of ending with them half written;
// - SIGXFSZ is ignored: a write past the file size limit then fails with
//   EFBIG, which reads as a full disk, instead of ending the process without
//   a report;
// - the signals that end or stop the process put the terminal back first,
//   the faults among them on a stack of their own, and continuing or a
//   resize notes that the screen is to be drawn again (see
//   TerminalRestore.h); one call per signal sets each handler up.
void PrepareProcess();

}  // namespace dialsort::platform
