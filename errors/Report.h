#pragma once

#include <cstdint>
#include <string_view>

#include "errors/ErrorLocation.h"
#include "errors/ErrorNumber.h"
#include "errors/ExplanationText.h"
#include "errors/FixedText.h"
#include "platform/StandardStreams.h"

namespace dialsort {

// The module name that every report names.
inline constexpr std::string_view kModuleName = "DIALSORT";

// The room of a report: the longest message and the pieces around it fit
// several times over, so a report is never cut.
using ReportBytes = FixedText<256>;

// The bytes of the one-line report of a failure: CR LF, the text, and for
// failures with a location " in ", "module ", the module name,
// " at address ", the location as XXXX:XXXX, then CR LF.
ReportBytes FormatReport(std::uint16_t reportedValue, ErrorLocation location);

// Writes the report straight to standard output, not through the console.
// Allocates nothing.
void WriteReport(platform::StandardStreams& streams, std::uint16_t reportedValue,
                 ErrorLocation location);

}  // namespace dialsort
