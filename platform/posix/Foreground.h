#pragma once

namespace dialsort::platform {

// Whether the process is in the background of its controlling terminal: that
// terminal reports a foreground process group other than the process's own.
// Such a process must not draw on the terminal, change its mode or read it
// (each would stop it until it is brought to the foreground). A process
// without a controlling terminal is in nobody's background.
bool InBackgroundOfTerminal();

// The same test through the terminal descriptor fd; false when fd is not the
// process's controlling terminal. Safe in a signal handler.
bool InBackgroundOf(int fd);

}  // namespace dialsort::platform
