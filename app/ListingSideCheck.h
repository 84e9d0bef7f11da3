#pragma once

#include "app/CheckFindings.h"
#include "frame/CheckFrame.h"

namespace dialsort {

// Looks at ACDATA.A and ACDATA.N as a run would meet them when it opens
// them for its listings, without opening, creating or writing anything and
// without waiting: what would stop the run is a problem with the error
// number the run would report (a directory, no permission for the file or
// its directory, a read-only file system, ...), and a FIFO or a device,
// which a run writes through, is a note that says what the run would do.
void CheckListingSide(CheckFrame& frame, CheckFindings& findings);

}  // namespace dialsort
