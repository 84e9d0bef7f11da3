#pragma once

#include <string_view>

#include "app/RecordTable.h"
#include "frame/ProgramServices.h"
#include "textio/Text.h"

namespace dialsort {

enum class ListingLayout {
  StateNameListing,  // name first, then its code
  AreaCodeListing,   // code first, then its name
};

// Names are filled with spaces to this many columns.
inline constexpr int kNameColumnWidth = 18;

// Writes the table three entries to a line, in table order: each line is
// shown on the screen and then written to the listing file on channel 2,
// which stays open afterwards.
void WriteListing(const RecordTable& table, const Text& padText, ListingLayout layout,
                   std::string_view fileName, ProgramServices& io);

}  // namespace dialsort
