#pragma once

#include <cstdint>

#include "app/RecordTable.h"

namespace dialsort {

// The bytes each listing file holds once a run has written it whole, from
// the table as loading left it: its lines of kEntriesPerLine rows each,
// every entry its name filled to the column and its code's number text,
// the separators, and each line's end. The sorts only reorder the rows the
// lines take, so the sizes are known before them.
struct ListingSizes {
  std::uint64_t nameListing = 0;
  std::uint64_t codeListing = 0;
};
ListingSizes ListingSizesOf(const RecordTable& table);

}  // namespace dialsort
