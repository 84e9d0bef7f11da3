#pragma once

#include "app/RecordTable.h"
#include "frame/ProgramServices.h"
#include "textio/Text.h"

namespace dialsort {

// The program's data for the whole run: the record table and the pad text
// from which names are filled.
struct ProgramData {
  RecordTable table;
  Text padText;
};

// The whole of the program's own procedure: load "AC.DAT", then sort and list
// the table by state name into ACDATa.a and by area code into ACDATa.n. The
// second listing's channel stays open for the end of the run to close. The
// program's data has static storage and lives for the whole of it; it is
// made anew for each call, which must not be nested.
void ProgramFlow(ProgramServices& io);

}  // namespace dialsort
