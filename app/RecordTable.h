#pragma once

#include <array>

#include "errors/FailureDetail.h"
#include "textio/Text.h"
#include "textio/TextOrderKey.h"

namespace dialsort {

// Where a record came from: the place of its name field in the data file.
using RecordOrigin = DataPosition;

// The program's one body of data: the state names and area codes of the data
// file, rows 0 to 1000 (row 0 is never used), and the count of rows that the
// sorts and the listing loops take. Beside them, where each row's record came
// from; it moves with its row, and neither the sorts nor the listings read it.
struct RecordTable {
  static constexpr int kRows = 1001;
  static constexpr int kLastRow = 1000;

  std::array<Text, kRows> stateName{};
  std::array<float, kRows> areaCode{};
  std::array<RecordOrigin, kRows> origin{};
  // The sort by name's own key of each row's name: made by that sort from
  // the names of the rows it sorts before its first pass, and moved with its
  // row by that sort's exchanges; nothing else reads it.
  std::array<TextOrderKey, kRows> nameKey{};
  // The number of records read, less one once loading is done.
  float entryCount = 0;
};

// A row number held as a single value, turned into an index. Row numbers are
// whole and small, so the conversion is exact.
inline int RowIndex(float row) {
  return static_cast<int>(row);
}

}  // namespace dialsort
