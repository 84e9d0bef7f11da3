#pragma once

#include "app/RecordTable.h"
#include "frame/CallTracker.h"

namespace dialsort {

enum class SortKey { StateName, AreaCode };

// Reorders rows 1 to the table's entry count on one key, smaller keys towards
// row 1, with the fixed pass schedule of the count (GapSchedule): each pass
// compares row 1 + i with row gap + i for i = 0 to count - gap and exchanges
// the pair when the lower row's key is greater. An exchange moves the name, the
// code and the record's origin together (and in the sort by name the name's
// key, made once per row before the first pass, so that most comparisons
// read two words). The passes are the required result even where they leave
// the table out of order. Raises 11 "Division by zero" before any comparison
// for a count below 2, 6 "Overflow" for a count without a 32-bit value and
// 9 "Subscript out of range" for a count past the table's last row.
void GapExchangeSort(RecordTable& table, SortKey key, CallTracker& calls);

}  // namespace dialsort
