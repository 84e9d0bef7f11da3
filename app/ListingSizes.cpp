/*
 * Works out the size of both listing files from the table, without building a line. One loop
 * counts the lines and the bytes of the number texts, which both layouts share; the names,
 * separators and line ends then follow by multiplication.
 */
#include "app/ListingSizes.h"

#include "app/ListingLayout.h"
#include "textio/Console.h"
#include "textio/NumberText.h"

namespace dialsort {

ListingSizes ListingSizesOf(const RecordTable& table) {
  // The rows the lines take, as the listings' loop takes them.
  std::uint64_t lines = 0;
  std::uint64_t numberBytes = 0;
  for (int firstRow = 1; static_cast<float>(firstRow) <= table.entryCount;
       firstRow += kEntriesPerLine) {
    ++lines;
    // A started line takes all three rows: with an entry count of 4, lines start at rows 1 and 4,
    // and rows 5 and 6 are measured too.
    for (int row = firstRow; row < firstRow + kEntriesPerLine; ++row) {
      numberBytes += FormatNumber(table.areaCode[row]).View().size();
    }
  }
  constexpr std::uint64_t kSeparators = kEntriesPerLine - 1;
  const std::uint64_t entries = lines * kEntriesPerLine;
  // Two lines hold 6 entries, so the filled names take 6 * 18 = 108 bytes.
  const std::uint64_t filledNames = entries * kNameColumnWidth;
  const std::uint64_t lineEnds = lines * Console::kChannelLineEnd.size();
  return {filledNames + numberBytes + lines * kSeparators * kNameLineSeparator.size() + lineEnds,
          filledNames + numberBytes + entries * kCodeToNameSeparator.size() +
              lines * kSeparators * kCodeLineSeparator.size() + lineEnds};
}

}  // namespace dialsort
