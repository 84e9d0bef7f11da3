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
void ProgramFlow(ProgramServices& io, ProgramData& data);

}  // namespace dialsort
