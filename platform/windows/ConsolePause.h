#pragma once

namespace dialsort::platform {

// The pause after an error report on the console: keys typed before it are
// discarded, then one key press is read from the console's input without
// echo (Ctrl-C counts as a key, as every other key does), and the console's
// input mode is put back as found. Returns at once when standard input is
// not a console.
void WaitForConsoleKey();

}  // namespace dialsort::platform
