// The lines of a listing as they meet a full string space: the line text
// claims its bytes piece by piece, so a line that does not fit raises 14 "Out
// of string space" under the call site of the piece at which it stops
// fitting, a name too long for its column raises 5 under its fill's site
// where the line comes to it, and nothing of a line that fails reaches the
// screen or the file. The rooms below are counted by hand from the lines.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CallSites.h"
#include "app/ListingWriter.h"
#include "app/ProgramFiles.h"
#include "errors/RuntimeError.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeStandardStreams.h"
#include "frame/ProgramServices.h"
#include "frame/ServiceSet.h"

namespace dialsort {
namespace {

struct Row {
  std::string name;
  float code = 0;
};

// Lines 1 and 2 fit in 72 and 74 bytes (by name) and 76 and 78 (by code);
// line 3 holds a name of 19 bytes in its middle entry.
const std::vector<Row> kRows = {
    {"Iowa", 515},  {"Ohio", 216},   {"", 0},        {"Alabama", 205},
    {"Utah", 801},  {"Nevada", 702}, {"Texas", 512}, {"A Name Of Nineteen.", 999},
    {"Maine", 207},
};

// One listing of `rows` with `room` bytes of string space left for the line
// text.
struct Listing {
  Listing(const std::vector<Row>& rows, std::size_t room) : services(files, SpaceFor(rows, room)) {
    streams.outputIsTerminal = false;
    streams.inputIsTerminal = false;
    console.DetectRedirection();
    pad = Text(services.space, std::string(21, ' '));
    for (std::size_t row = 0; row < rows.size(); ++row) {
      table->stateName[row + 1] = Text(services.space, rows[row].name);
      table->areaCode[row + 1] = rows[row].code;
    }
    table->entryCount = static_cast<float>(rows.size());
  }

  static std::size_t SpaceFor(const std::vector<Row>& rows, std::size_t room) {
    std::size_t names = 21;  // the pad text
    for (const Row& row : rows) {
      names += row.name.size();
    }
    return names + room;
  }

  // The error that ends the listing and the call site it reports.
  std::pair<int, CallSite> Run(ListingLayout layout) {
    try {
      WriteListing(*table, pad, layout, kNameListing, io);
    } catch (const RuntimeError& error) {
      return {static_cast<int>(error.Number()), services.calls.Current()};
    }
    return {0, {}};
  }

  platform::FakeFileSystem files;
  platform::FakeStandardStreams streams;
  ServiceSet services;
  Console console{nullptr, streams, services.channels};
  ProgramServices io{services, console};
  Text pad;
  std::unique_ptr<RecordTable> table = std::make_unique<RecordTable>();
};

struct Case {
  std::size_t room;
  int error;
  CallSite site;
  std::size_t linesShown;  // lines on standard output before the failure
};

void Check(ListingLayout layout, const std::vector<Case>& cases,
           const std::vector<Row>& rows = kRows) {
  for (const Case& c : cases) {
    SCOPED_TRACE("room " + std::to_string(c.room));
    Listing listing(rows, c.room);
    const auto [error, site] = listing.Run(layout);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(site, c.site);
    EXPECT_EQ(listing.streams.writes.size(), c.linesShown);
    listing.services.channels.CloseAllChannels();
    const std::string file = listing.files.Contents("/work/ACDATA.A");
    std::size_t linesWritten = 0;
    for (std::size_t at = file.find("\r\n"); at != std::string::npos;
         at = file.find("\r\n", at + 2)) {
      ++linesWritten;
    }
    EXPECT_EQ(linesWritten, c.linesShown);
  }
}

// Line 1 by name: "Iowa" and 14 spaces (to 18), " 515" (22), four spaces
// (26), "Ohio" (30) and its fill (44), " 216" (48), four spaces (52), the
// empty name's fill (70), " 0" (72).
TEST(ListingLine, ByNameAFullSpaceStopsTheLineAtThePieceThatNoLongerFits) {
  const auto& entry = call_site::kNameLineEntries;
  Check(ListingLayout::StateNameListing,
        {
            {0, 14, entry[0].joinName, 0},
            {17, 14, entry[0].joinName, 0},  // the name fits, its fill does not
            {18, 14, entry[0].numberText, 0},
            {21, 14, entry[0].numberText, 0},
            {22, 14, entry[1].joinSeparator, 0},
            {29, 14, entry[1].joinName, 0},
            {47, 14, entry[1].numberText, 0},
            {51, 14, entry[2].joinSeparator, 0},
            {69, 14, entry[2].joinName, 0},  // the empty name claims nothing
            {71, 14, entry[2].numberText, 0},
            // Line 1 fits, line 2 ("Alabama", "Utah", "Nevada") needs 74;
            // line 3 reaches the long name's fill.
            {72, 14, entry[2].numberText, 1},
            {74, 5, entry[1].fillName, 2},
            {200, 5, entry[1].fillName, 2},
        });
}

// The long name in the first line: the space runs out before the line comes
// to its fill ("Iowa" with fill and code, 22 bytes, and the separator, 26),
// or the fill raises 5 first.
TEST(ListingLine, AFullSpaceBeforeALongNameRaises14AndOtherwiseTheNameRaises5) {
  const auto& entry = call_site::kNameLineEntries;
  Check(ListingLayout::StateNameListing,
        {
            {21, 14, entry[0].numberText, 0},
            {25, 14, entry[1].joinSeparator, 0},
            {26, 5, entry[1].fillName, 0},
        },
        {{"Iowa", 515}, {"A Name Of Nineteen.", 999}, {"Ohio", 216}});
}

// Line 1 by code: " 515" (4), two spaces (6), "Iowa" and its fill (24), two
// spaces (26), " 216" (30), two spaces (32), "Ohio" with its fill (50), two
// spaces (52), " 0" (54), two spaces (56), the empty name's fill (74).
TEST(ListingLine, ByCodeAFullSpaceStopsTheLineAtThePieceThatNoLongerFits) {
  const auto& entry = call_site::kCodeLineEntries;
  Check(ListingLayout::AreaCodeListing, {
                                            {0, 14, entry[0].numberText, 0},
                                            {4, 14, entry[0].joinCodeToName, 0},
                                            {6, 14, entry[0].joinName, 0},
                                            {23, 14, entry[0].joinName, 0},
                                            {24, 14, entry[1].joinSeparator, 0},
                                            {26, 14, entry[1].numberText, 0},
                                            {30, 14, entry[1].joinCodeToName, 0},
                                            {55, 14, entry[2].joinCodeToName, 0},
                                            {56, 14, entry[2].joinName, 0},
                                            {73, 14, entry[2].joinName, 0},
                                            // Line 1 fits; line 2 needs 78 bytes, line 3 reaches
                                            // its long name's fill after 26 + 2 + 4 + 2 bytes.
                                            {74, 14, entry[2].joinName, 1},
                                            {78, 5, entry[1].fillName, 2},
                                        });
}

}  // namespace
}  // namespace dialsort
