#pragma once

#include <string_view>

namespace dialsort {

enum class ListingLayout {
  StateNameListing,  // name first, then its code
  AreaCodeListing,   // code first, then its name
};

// Each line of a listing holds this many entries, from consecutive rows.
inline constexpr int kEntriesPerLine = 3;

// Names are filled with spaces to this many columns.
inline constexpr int kNameColumnWidth = 18;

// The spaces between two entries of a state-name line and of an area-code
// line, and in an area-code entry between the code and its name: the join has
// its own, so that changing a separator leaves it as it is.
inline constexpr std::string_view kNameLineSeparator = "    ";
inline constexpr std::string_view kCodeLineSeparator = "  ";
inline constexpr std::string_view kCodeToNameSeparator = "  ";

}  // namespace dialsort
