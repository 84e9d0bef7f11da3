#pragma once

#include <string_view>

#include "platform/WriteLoop.h"

namespace dialsort::platform {

// Writes lines for people (UTF-8 text, a name's lone surrogate as WTF-8 has
// it, each line ending in "\n") to a handle, as Windows users read text:
// - to a console in its own wide characters (WriteConsoleW), so that every
//   name and every system reason shows as it is, whatever the console's
//   code page;
// - to anything else (a file, a pipe, NUL) in UTF-8, the one encoding that
//   holds every name, without a byte-order mark; what is no character (a
//   lone surrogate, a byte that is no UTF-8) as U+FFFD;
// - each line ending in CR LF.
// It goes out in pieces of fixed room, so nothing is allocated; the first
// failed write stops it.
WriteOutcome WriteTextForPeople(NativeHandle handle, std::string_view text);

}  // namespace dialsort::platform
