#pragma once

#include <span>

namespace dialsort {

// The program's own start. The entry point of each system
// (platform/posix/ProgramEntry.cpp, platform/windows/ProgramEntry.cpp,
// which only the program links) reads the command line as its system gives
// it and calls this with the words after the program's name, each a text
// as the program holds names: the bytes a POSIX system passes; on Windows
// the wide characters it passes, as UTF-8 (a lone surrogate as WTF-8 has
// it), so that a name goes back to the system exactly as it came. Returns
// the exit status. Defined by the program (app/main.cpp).
int ProgramMain(std::span<const char* const> arguments);

}  // namespace dialsort
