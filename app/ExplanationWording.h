#pragma once

#include <cstdint>
#include <string_view>

#include "app/RecordTable.h"
#include "errors/ExplanationText.h"
#include "frame/ExplanationWriter.h"
#include "frame/ReportedFailure.h"

namespace dialsort {

// Explains a failure of the program from what the services noted (the file,
// the system's cause, the field being read) and from the table as the
// failure left it: which record holds the name too long for its listing,
// where the record cut short by the end of the data began, how many records
// the file held. The file named lives in `failure`. The frame writes it as
// the report's line on standard error (WriteExplanations); --check lists it.
Explanation ExplainFailure(const ReportedFailure& failure, const RecordTable& table);

// The words for a state name too long for a listing:
// state name "District Of Columbia" is 20 bytes; a listing holds at most 18.
void DescribeLongName(const Text& name, ExplanationText& text);

// Whether a row's name is too long for its column in the listings.
bool IsLongName(const Text& name);

}  // namespace dialsort
