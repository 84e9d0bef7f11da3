#pragma once

#include <cstdint>

namespace dialsort::call_site {

// The location values of the main program. The code block stands for the
// main program's code as a whole; each call site is the return point of one
// call of the main program to a service that can fail. The values are fixed
// offsets within that code, in program order, so every run reports the same
// place for the same call.
inline constexpr std::uint16_t kCodeBlock = 0x1F4C;

// The run sequence (the sort and the listings name their own calls).
inline constexpr std::uint16_t kClearAtStart = 0x0021;
inline constexpr std::uint16_t kClearForNames = 0x0047;
inline constexpr std::uint16_t kShowNamesHeading = 0x0054;
inline constexpr std::uint16_t kCloseNameListing = 0x007F;
inline constexpr std::uint16_t kClearForCodes = 0x0089;
inline constexpr std::uint16_t kShowCodesHeading = 0x0096;
inline constexpr std::uint16_t kProgramEnd = 0x00B7;

// Loading the record table.
inline constexpr std::uint16_t kOpenDataFile = 0x00D9;
inline constexpr std::uint16_t kTestDataEnd = 0x00E6;
inline constexpr std::uint16_t kBeginRecordRead = 0x0104;
inline constexpr std::uint16_t kReadStateName = 0x0117;
inline constexpr std::uint16_t kReadAreaCode = 0x012A;
inline constexpr std::uint16_t kCloseDataFile = 0x014D;

// The sort: the integer division that derives each pass's gap.
inline constexpr std::uint16_t kGapDivision = 0x01C3;

// The listings: opening the file, then for each line the three entries and
// the line's way to the screen and to the file. Each entry of a line has its
// own calls (the number text, the fill of the name from the pad text, and the
// joins that build the entry into the line), so each has its own sites.
inline constexpr std::uint16_t kOpenListing = 0x02A1;
inline constexpr std::uint16_t kShowLine = 0x0465;
inline constexpr std::uint16_t kSelectListing = 0x0472;
inline constexpr std::uint16_t kWriteLine = 0x047D;

struct EntrySites {
  std::uint16_t numberText = 0;
  std::uint16_t fillName = 0;
  std::uint16_t joinName = 0;   // the name and its fill
  std::uint16_t joinEntry = 0;  // the entry and its separator onto the line
};

// State-name lines: name, fill, number text; entries at rows r, r + 1, r + 2.
inline constexpr EntrySites kNameLineEntries[3] = {
    {0x02E4, 0x02CB, 0x02D2, 0x02EB},
    {0x032C, 0x0313, 0x031A, 0x0333},
    {0x0374, 0x035B, 0x0362, 0x037B},
};

// Area-code lines: number text, then the filled name; same three rows.
inline constexpr EntrySites kCodeLineEntries[3] = {
    {0x039A, 0x03AE, 0x03B5, 0x03A1},
    {0x03CF, 0x03E3, 0x03EA, 0x03D6},
    {0x0404, 0x0418, 0x041F, 0x040B},
};

// Setting the pad text at the start of the run.
inline constexpr std::uint16_t kSetPadText = 0x0033;

}  // namespace dialsort::call_site
