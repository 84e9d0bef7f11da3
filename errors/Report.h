#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/StandardStreams.h"
#include "errors/ErrorLocation.h"

namespace dialsort {

// The module name that every report names.
inline constexpr std::string_view kModuleName = "DIALSORT";

// The bytes of the one-line report of a failure: CR LF, the text, and for
// failures with a location " in ", "module ", the module name,
// " at address ", the location as XXXX:XXXX, then CR LF.
std::string FormatReport(std::uint16_t reportedValue, ErrorLocation location);

// Writes the report straight to standard output, not through the console.
void WriteReport(platform::StandardStreams& streams, std::uint16_t reportedValue,
                 ErrorLocation location);

// After a report on an interactive console (neither standard input nor
// standard output redirected): "Hit any key to return to system", then one
// key read without echo.
void ExitPause(platform::StandardStreams& streams, bool inputRedirected, bool outputRedirected);

}  // namespace dialsort
