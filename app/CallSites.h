#pragma once

#include <cstdint>
#include <initializer_list>

#include "app/ListingLayout.h"
#include "frame/CallTracker.h"

namespace dialsort::call_site {

// The location values of the main program. The code block stands for the
// main program's code as a whole. A call site labels one place in the main
// program's code where it calls services that can fail, so that every run
// reports the same place for the same call. A place is one step of a
// statement and may make more than one call: an entry's number text and its
// join to the line are one place, and so are the joins of a name and of its
// fill. No two places share a label, and the labels rise in the order of the
// code (the run sequence, loading, the sort, the listings); the check at the
// end of this file holds both at compile time. They are labels chosen once,
// not offsets measured in any code.
inline constexpr std::uint16_t kCodeBlock = 0x1F4C;

// The run sequence (the sort and the listings name their own calls).
inline constexpr CallSite kClearAtStart{0x0021};
inline constexpr CallSite kSetPadText{0x0033};
inline constexpr CallSite kClearForNames{0x0047};
inline constexpr CallSite kShowNamesHeading{0x0054};
inline constexpr CallSite kCloseNameListing{0x007F};
inline constexpr CallSite kClearForCodes{0x0089};
inline constexpr CallSite kShowCodesHeading{0x0096};
inline constexpr CallSite kProgramEnd{0x00B7};

// Loading the record table.
inline constexpr CallSite kOpenDataFile{0x00D9};
inline constexpr CallSite kTestDataEnd{0x00E6};
inline constexpr CallSite kBeginRecordRead{0x0104};
inline constexpr CallSite kReadStateName{0x0117};
inline constexpr CallSite kReadAreaCode{0x012A};
inline constexpr CallSite kCloseDataFile{0x014D};

// The sort: the integer division that derives each pass's gap.
inline constexpr CallSite kGapDivision{0x01C3};

// The listings: opening the file, then for each line the three entries and
// the line's way to the screen and to the file.
inline constexpr CallSite kOpenListing{0x02A1};
inline constexpr CallSite kShowLine{0x0465};
inline constexpr CallSite kSelectListing{0x0472};
inline constexpr CallSite kWriteLine{0x047D};

// Each entry of a line has its own places: the separator that joins it to
// the entry before (none for the first entry), the number text and its join
// to the line, the fill of the name from the pad text, the joins of the name
// and of its fill, and in an area-code entry the join of the code and the
// spaces before its name.
struct EntrySites {
  CallSite joinSeparator;
  CallSite numberText;
  CallSite fillName;
  CallSite joinName;
  CallSite joinCodeToName;
};

// State-name lines: name, fill, number text; entries at rows r, r + 1, r + 2.
inline constexpr EntrySites kNameLineEntries[kEntriesPerLine] = {
    {{}, {0x02E4}, {0x02CB}, {0x02D2}, {}},
    {{0x02EB}, {0x032C}, {0x0313}, {0x031A}, {}},
    {{0x0333}, {0x0374}, {0x035B}, {0x0362}, {}},
};

// Area-code lines: number text, then the filled name; same three rows.
inline constexpr EntrySites kCodeLineEntries[kEntriesPerLine] = {
    {{}, {0x039A}, {0x03AE}, {0x03B5}, {0x03A1}},
    {{0x03C4}, {0x03CF}, {0x03E3}, {0x03EA}, {0x03D6}},
    {{0x03F9}, {0x0404}, {0x0418}, {0x041F}, {0x040B}},
};

// The places in the order of the code: true when each label is above the one
// before it (which makes them unique too). An entry's places come in the
// order its calls are made: in a state-name entry the fill, the name's joins,
// the number; in an area-code entry the number, the join to the name, the
// fill, the name's joins.
constexpr bool LabelsRiseInProgramOrder() {
  std::uint16_t last = 0;
  bool rising = true;
  const auto next = [&](CallSite site) {
    rising = rising && site.value > last;
    last = site.value;
  };
  for (const CallSite site : {kClearAtStart, kSetPadText, kClearForNames, kShowNamesHeading,
                              kCloseNameListing, kClearForCodes, kShowCodesHeading, kProgramEnd,
                              kOpenDataFile, kTestDataEnd, kBeginRecordRead, kReadStateName,
                              kReadAreaCode, kCloseDataFile, kGapDivision, kOpenListing}) {
    next(site);
  }
  for (int entry = 0; entry < kEntriesPerLine; ++entry) {
    const EntrySites& sites = kNameLineEntries[entry];
    if (entry > 0) {
      next(sites.joinSeparator);
    }
    rising = rising && (entry > 0 || sites.joinSeparator == CallSite{}) &&
             sites.joinCodeToName == CallSite{};
    next(sites.fillName);
    next(sites.joinName);
    next(sites.numberText);
  }
  for (int entry = 0; entry < kEntriesPerLine; ++entry) {
    const EntrySites& sites = kCodeLineEntries[entry];
    if (entry > 0) {
      next(sites.joinSeparator);
    }
    rising = rising && (entry > 0 || sites.joinSeparator == CallSite{});
    next(sites.numberText);
    next(sites.joinCodeToName);
    next(sites.fillName);
    next(sites.joinName);
  }
  for (const CallSite site : {kShowLine, kSelectListing, kWriteLine}) {
    next(site);
  }
  return rising;
}
static_assert(LabelsRiseInProgramOrder(),
              "every call site needs a label of its own, above the one of the place before it");

}  // namespace dialsort::call_site
