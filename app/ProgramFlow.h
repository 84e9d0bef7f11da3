#pragma once

#include <string_view>

#include "app/RecordTable.h"
#include "frame/ProgramServices.h"
#include "textio/Text.h"

namespace dialsort {

// The 21 spaces from which names are filled: the pad text.
inline constexpr std::string_view kPadSpaces = "                     ";

// The program's data for the whole run: the record table and the pad text
// from which names are filled.
struct ProgramData {
  RecordTable table;
  Text padText;
};

// The whole of the program's own procedure: load "AC.DAT", then sort and list
// the table by state name into ACDATa.a and by area code into ACDATa.n. The
// second listing's channel stays open for the end of the run to close.
void ProgramFlow(ProgramServices& io);

// The program's data of the run under way, in static storage: the record
// table (some 44 KB) is no part of any stack frame. It is made with every row
// at its initial value when a run first asks for it, outlives a failure, so
// that the explanation of a report can look at the table as the failure left
// it, and is given up by ReleaseProgramData at the end of the run.
const ProgramData& RunData();
// Ends the program's data, giving its texts back to the run's string space
// before that space goes; the frame calls it at the very end of every run
// (tests, fuzzers and benchmarks run the whole program many times in one
// process).
void ReleaseProgramData();

}  // namespace dialsort
