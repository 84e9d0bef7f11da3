#pragma once

#include "app/CheckFindings.h"
#include "app/RecordTable.h"
#include "textio/FieldReader.h"

namespace dialsort {

// The warnings about one record that a run reads without an error but not
// as its writer may have meant: an area code that is not a number (0), cut
// at 255 bytes, an &H or &O value that wraps or turns negative, a code whose
// listing text has a point or an exponent; a state name with UTF-8
// characters (the listings fill by bytes, so columns shift); and for the
// first record a byte-order mark, or a line that looks like a header.
// `row` holds the record; `codeField` is its area code's field as read.
void WarnAboutRecord(const RecordTable& table, int row, const FieldReader::KeptField& codeField,
                     CheckFindings& findings);

}  // namespace dialsort
