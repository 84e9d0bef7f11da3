#include "app/GapExchangeSort.h"

#include <cstdint>
#include <utility>

#include "app/CallSites.h"
#include "app/GapSchedule.h"
#include "errors/RuntimeError.h"
#include "textio/TextOrderKey.h"

namespace dialsort {
namespace {

// The lower row of each compared pair is this offset plus the pass index.
constexpr std::int64_t kBaseOffset = 1;

// The passes of the schedule, each comparing its pairs in increasing row
// order and exchanging a pair at once when the lower row's key is greater.
template <typename LowerGreater, typename Exchange>
void MakePasses(GapSchedule& schedule, CallTracker& calls, LowerGreater lowerGreater,
                Exchange exchange) {
  while (schedule.MorePasses()) {
    calls.Enter(call_site::kGapDivision);
    const GapPass pass = schedule.NextPass();
    for (std::int64_t passIndex = 0; passIndex <= pass.passLimit; ++passIndex) {
      const std::int64_t lower = kBaseOffset + passIndex;
      const std::int64_t upper = pass.gapValue + passIndex;
      if (lowerGreater(lower, upper)) {
        exchange(lower, upper);
      }
    }
  }
}

inline void ExchangeRows(RecordTable& table, std::int64_t lower, std::int64_t upper) {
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
  if (key == SortKey::AreaCode) {
    // Strictly greater as single values: equal codes, 0 and -0 among them, stay.
    MakePasses(
        schedule, calls,
        [&](std::int64_t lower, std::int64_t upper) {
          return table.areaCode[lower] > table.areaCode[upper];
        },
        [&](std::int64_t lower, std::int64_t upper) { ExchangeRows(table, lower, upper); });
    return;
  }
  // Each name's key is made once, before the first pass; it then moves with
  // its row.
  for (std::int64_t row = kBaseOffset; row <= schedule.Count(); ++row) {
    table.nameKey[row] = TextOrderKey(table.stateName[row].View());
  }
  MakePasses(
      schedule, calls,
      [&](std::int64_t lower, std::int64_t upper) {
        return KeyedTextGreater(table.nameKey[lower], table.nameKey[upper], table.stateName[lower],
                                table.stateName[upper]);
      },
      [&](std::int64_t lower, std::int64_t upper) {
        ExchangeRows(table, lower, upper);
        std::swap(table.nameKey[lower], table.nameKey[upper]);
      });
}

}  // namespace dialsort
