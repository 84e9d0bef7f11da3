#pragma once

#include "app/CheckFindings.h"
#include "app/ListingSizes.h"
#include "frame/CheckFrame.h"
#include "platform/FileSystem.h"

namespace dialsort {

// Looks at ACDATA.A and ACDATA.N as a run would meet them when it opens
// them for its listings, without opening, creating or writing anything and
// without waiting (ListingOutlook.h): what would stop the run is a problem
// with the error number the run would report, and a FIFO or a device,
// which a run writes through, is a note that says what the run would do.
// A listing that is `dataFile` (its look), or the second that is the
// first, is a problem of its own. With `sizes` (the data file read whole),
// the room a run needs is weighed too, both listings as one run writes
// them: each new listing takes a file entry (inode) where the file system
// counts them, and its bytes in whole blocks, after the first flush has
// cut the old listing and freed what it took.
void CheckListingSide(CheckFrame& frame, const platform::FileLook& dataFile,
                      const ListingSizes* sizes, CheckFindings& findings);

}  // namespace dialsort
