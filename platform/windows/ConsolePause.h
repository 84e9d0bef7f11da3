#pragma once

namespace dialsort::platform {

// The pause after an error report on the console: keys typed before it are
// discarded, then one key press is read from the console's input without
// echo, and the console's input mode is put back as found. Ctrl-C and
// Ctrl-Break are no keys there but an interruption, as anywhere else in the
// run: they end the wait, the mode put back all the same, and the answer is
// true, for the program to explain its report and end as Ctrl-C ends it
// (EndAsInterrupted). Returns false at once when standard input is not a
// console.
bool WaitForConsoleKey();

}  // namespace dialsort::platform
