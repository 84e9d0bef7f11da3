#pragma once

#include "platform/Terminal.h"

namespace dialsort::platform {

// The pause after an error report on the console: keys typed before it are
// discarded, then one key press is read from the console's input without
// echo, and the console's input mode is put back as found. Ctrl-C and
// Ctrl-Break are no keys there but an interruption, as anywhere else in the
// run: they end the wait, the mode put back all the same, and the answer is
// true, for the program to explain its report and end as Ctrl-C ends it
// (EndAsInterrupted). Returns false at once when standard input is not a
// console.
//
// While it waits for the key, the pause has the screen look at the console's
// window every so often (RedrawDuringPause), since a console tells a program
// of no move or resize of its window: a window changed meanwhile gets the
// screen again where it now stands, the report and the prompt in view.
bool WaitForConsoleKey();

// From now on the pause draws the screen again through `redraw` if that is
// due; nullptr: no longer.
void RedrawDuringPause(ScreenRedraw* redraw);

}  // namespace dialsort::platform
