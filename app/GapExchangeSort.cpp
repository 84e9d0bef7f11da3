#include "app/GapExchangeSort.h"

#include <cstdint>
#include <utility>

#include "app/CallSites.h"
#include "app/GapSchedule.h"
#include "errors/RuntimeError.h"

namespace dialsort {
namespace {

// The lower row of each compared pair is this offset plus the pass index.
constexpr std::int64_t kBaseOffset = 1;

bool KeyGreater(const RecordTable& table, SortKey key, std::int64_t lower, std::int64_t upper) {
  if (key == SortKey::StateName) {
    return TextGreater(table.stateName[lower], table.stateName[upper]);
  }
  // Strictly greater as single values: equal codes, 0 and -0 among them, stay.
  return table.areaCode[lower] > table.areaCode[upper];
}

void ExchangeRows(RecordTable& table, std::int64_t lower, std::int64_t upper) {
  using std::swap;
  swap(table.stateName[lower], table.stateName[upper]);
  swap(table.areaCode[lower], table.areaCode[upper]);
  swap(table.origin[lower], table.origin[upper]);
}

}  // namespace

void GapExchangeSort(RecordTable& table, SortKey key, CallTracker& calls) {
  GapSchedule schedule(table.entryCount);
  // Each pair lies within rows 1 to the count (every gap of a count from 2 to
  // 1000 is at least 1; negative counts compare nothing), so a count that fits
  // the table keeps every subscript inside it.
  if (schedule.Count() > RecordTable::kLastRow) {
    Raise(ErrorNumber::SubscriptOutOfRange);
  }
  while (schedule.MorePasses()) {
    calls.Enter(call_site::kGapDivision);
    const GapPass pass = schedule.NextPass();
    for (std::int64_t passIndex = 0; passIndex <= pass.passLimit; ++passIndex) {
      const std::int64_t lower = kBaseOffset + passIndex;
      const std::int64_t upper = pass.gapValue + passIndex;
      if (KeyGreater(table, key, lower, upper)) {
        ExchangeRows(table, lower, upper);
      }
    }
  }
}

}  // namespace dialsort
