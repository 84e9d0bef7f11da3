#pragma once

#include "platform/FileIdentity.h"

namespace dialsort::platform {

// Whether a running program was started from the file: the system refuses
// to open such a file for writing (ETXTBSY) while the program runs. Found
// by the programs of /proc, as far as this user may see them; false where
// there is no /proc.
bool IsRunningProgram(const FileIdentity& file);

}  // namespace dialsort::platform
