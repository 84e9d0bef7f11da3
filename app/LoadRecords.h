#pragma once

#include "app/RecordTable.h"
#include "frame/ProgramServices.h"

namespace dialsort {

// Reads "AC.DAT" into rows 1, 2, ... of the table, one state name and one
// area code per record, and leaves the entry count one below the number of
// records read. A file of more than 1000 records raises 9 "Subscript out of
// range" when the 1001st is about to be read.
void LoadRecords(RecordTable& table, ProgramServices& io);

}  // namespace dialsort
