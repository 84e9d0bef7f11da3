#pragma once

#include <cstdint>
#include <string_view>

#include "app/RecordTable.h"
#include "errors/ExplanationLine.h"
#include "frame/ReportedFailure.h"

namespace dialsort {

// A failure told in the user's terms: the file it concerns and the line in
// that file, where they are known, and what went wrong there.
struct Explanation {
  std::string_view file;   // "AC.DAT", "ACDATA.A", ...; empty when none
  std::uint32_t line = 0;  // 0 when no line is known
  ExplanationLine text;    // empty when the program has nothing to add
};

// Explains a failure of the program from what the services noted and from
// the table as the failure left it: which record holds the name too long for
// its listing, where the record cut short by the end of the data began, how
// many records the file held. The file named lives in `failure`.
Explanation Explain(const ReportedFailure& failure, const RecordTable& table);

// The explanation as one line: the file, " line N", ": " and the text;
// nothing when the program has nothing to add.
void ExplainFrom(const ReportedFailure& failure, const RecordTable& table, ExplanationLine& line);

// The words for a state name too long for a listing:
// state name "District Of Columbia" is 20 bytes; a listing holds at most 18.
void DescribeLongName(const Text& name, ExplanationLine& text);

// Whether a row's name is too long for its column in the listings.
bool IsLongName(const Text& name);

}  // namespace dialsort
