#pragma once

#include <cstdint>

namespace dialsort::call_site {

// The location values of the main program. The code block stands for the
// main program's code as a whole; each call site is the return point of one
// call of the main program to a service that can fail. The values are fixed
// offsets within that code, in program order, so every run reports the same
// place for the same call.
inline constexpr std::uint16_t kCodeBlock = 0x1F4C;

// The run sequence.
inline constexpr std::uint16_t kClearAtStart = 0x0021;
inline constexpr std::uint16_t kClearForNames = 0x0047;
inline constexpr std::uint16_t kShowNamesHeading = 0x0054;
inline constexpr std::uint16_t kSortByName = 0x005E;
inline constexpr std::uint16_t kWriteNameListing = 0x0070;
inline constexpr std::uint16_t kCloseNameListing = 0x007F;
inline constexpr std::uint16_t kClearForCodes = 0x0089;
inline constexpr std::uint16_t kShowCodesHeading = 0x0096;
inline constexpr std::uint16_t kSortByCode = 0x00A0;
inline constexpr std::uint16_t kWriteCodeListing = 0x00B2;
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

// The listings.
inline constexpr std::uint16_t kOpenListing = 0x02A1;
inline constexpr std::uint16_t kNumberText = 0x02D8;
inline constexpr std::uint16_t kFillName = 0x02F6;
inline constexpr std::uint16_t kJoinEntry = 0x0309;
inline constexpr std::uint16_t kShowLine = 0x0465;
inline constexpr std::uint16_t kSelectListing = 0x0472;
inline constexpr std::uint16_t kWriteLine = 0x047D;

}  // namespace dialsort::call_site
