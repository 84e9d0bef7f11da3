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

// The first half of the pause, for the program to call before it shows the
// prompt: the console's input is set for the pause and the keys typed so far
// are gathered and discarded, so that every key pressed once the prompt is
// in view counts. Ctrl-C meanwhile is the pause's interruption already.
// WaitForConsoleKey does it itself when it was not called.
void DiscardConsoleKeys();

// From now on the pause draws the screen again through `redraw` if that is
// due; nullptr: no longer.
void RedrawDuringPause(ScreenRedraw* redraw);

}  // namespace dialsort::platform
