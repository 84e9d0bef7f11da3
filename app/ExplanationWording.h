#pragma once

#include <cstdint>
#include <string_view>

#include "app/RecordTable.h"
#include "errors/ExplanationText.h"
#include "frame/ExplanationWriter.h"
#include "frame/FilePlace.h"
#include "frame/ReportedFailure.h"

namespace dialsort {

// Explains a failure of the program from what the services noted (the file,
// the system's cause, the field being read), from the table as the failure
// left it (which record holds the name too long for its listing, where the
// record cut short by the end of the data began, how many records the file
// held), and from a look at the files where that tells more, in the words
// that --check uses for the same finding: a data file in UTF-16, a data file
// not found beside a near name or through a dangling link, a listing that a
// look finds refused for the same error. The file named lives in `failure`.
// The frame writes it as the report's line on standard error
// (WriteExplanations); --check lists it. A look that has no memory to make
// is left out.
Explanation ExplainFailure(const ReportedFailure& failure, const RecordTable& table,
                           const FilePlace& place);

// The words for a state name too long for a listing:
// state name "District Of Columbia" is 20 bytes; a listing holds at most 18.
void DescribeLongName(const Text& name, ExplanationText& text);

// Whether a row's name is too long for its column in the listings.
bool IsLongName(const Text& name);

// The words for line feeds without a carriage return before them: "8 line
// feeds have no carriage return before them; a line feed alone ends no line
// and no field, so the fields run on across those lines (convert the line
// ends to CR LF)".
void DescribeLoneLineFeeds(std::uint32_t count, ExplanationText& text);

}  // namespace dialsort
