#pragma once

namespace dialsort {

enum class ListingLayout {
  StateNameListing,  // name first, then its code
  AreaCodeListing,   // code first, then its name
};

// Each line of a listing holds this many entries, from consecutive rows.
inline constexpr int kEntriesPerLine = 3;

// Names are filled with spaces to this many columns.
inline constexpr int kNameColumnWidth = 18;

}  // namespace dialsort
