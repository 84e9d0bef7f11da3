#pragma once

#include <string_view>

#include "app/ListingLayout.h"
#include "app/RecordTable.h"
#include "frame/ProgramServices.h"
#include "textio/Text.h"

namespace dialsort {

// Writes the table to a listing, kEntriesPerLine entries to a line, in table
// order: each line is shown on the screen and then written to the listing
// file on channel 2, which stays open afterwards.
void WriteListing(const RecordTable& table, const Text& padText, ListingLayout layout,
                  std::string_view fileName, ProgramServices& io);

}  // namespace dialsort
