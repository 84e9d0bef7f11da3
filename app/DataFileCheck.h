#pragma once

#include "frame/CheckFrame.h"

namespace dialsort {

// dialsort --check: reads "AC.DAT" as a run loads it (the same channels,
// field reader, number grammar, table and text space), writes nothing, and
// prints on standard output one line per problem that a run would stop on,
// in the form "AC.DAT:LINE: what (error N)" ("AC.DAT: what (error N)" where
// no line applies), in the order of the lines, with notes where they help.
// A bad number does not end the check, which goes on with the next record;
// anything else that stops the reading does. Then the listing files are
// looked at as a run would meet them (ListingSideCheck.h), and one summary
// line ends the findings. Returns 0 when a run would end normally and 1 when
// it would stop with a report.
int CheckDataFile(CheckFrame& frame);

}  // namespace dialsort
