#include "app/ListingWriter.h"

#include "app/CallSites.h"
#include "app/ProgramFiles.h"

namespace dialsort {
namespace {

// Builds the lines of one listing from kEntriesPerLine rows each, in one line text
// whose room is kept from line to line. A line is complete before any of it
// is shown, so when building fails nothing of that line reaches the screen
// or the file.
class LineBuilder {
 public:
  LineBuilder(const RecordTable& table, const Text& padText, ListingLayout layout,
              ProgramServices& io)
      : table_(table),
        padText_(padText),
        io_(io),
        layout_(layout),
        sites_(layout == ListingLayout::StateNameListing ? call_site::kNameLineEntries
                                                         : call_site::kCodeLineEntries),
        separator_(layout == ListingLayout::StateNameListing ? kNameLineSeparator
                                                             : kCodeLineSeparator) {}

  const Text& Line(int firstRow) {
    lineText_.Clear();
    for (int entry = 0; entry < kEntriesPerLine; ++entry) {
      const call_site::EntrySites& sites = sites_[entry];
      if (entry > 0) {
        io_.AppendText(sites.joinSeparator, lineText_, separator_);
      }
      AppendEntry(firstRow + entry, sites);
    }
    return lineText_;
  }

 private:
  // State-name entry: filled name, then number text. Area-code entry: number
  // text, two spaces, filled name.
  void AppendEntry(int row, const call_site::EntrySites& sites) {
    if (layout_ == ListingLayout::StateNameListing) {
      AppendFilledName(row, sites);
      AppendNumber(row, sites);
      return;
    }
    AppendNumber(row, sites);
    io_.AppendText(sites.joinCodeToName, lineText_, kCodeToNameSeparator);
    AppendFilledName(row, sites);
  }

  void AppendNumber(int row, const call_site::EntrySites& sites) {
    const NumberChars number = io_.NumberText(sites.numberText, table_.areaCode[row]);
    io_.AppendText(sites.numberText, lineText_, number.View());
  }

  // The name followed by the first 18 - length characters of the pad text;
  // a name longer than 18 bytes makes the count negative, which raises 5.
  void AppendFilledName(int row, const call_site::EntrySites& sites) {
    const Text& name = table_.stateName[row];
    const std::string_view fill =
        io_.LeftPart(sites.fillName, padText_, kNameColumnWidth - static_cast<int>(name.Length()));
    io_.AppendText(sites.joinName, lineText_, name.View());
    io_.AppendText(sites.joinName, lineText_, fill);
  }

  const RecordTable& table_;
  const Text& padText_;
  ProgramServices& io_;
  const ListingLayout layout_;
  const call_site::EntrySites (&sites_)[kEntriesPerLine];
  const std::string_view separator_;
  Text lineText_;
};

}  // namespace

void WriteListing(const RecordTable& table, const Text& padText, ListingLayout layout,
                  std::string_view fileName, ProgramServices& io) {
  io.OpenChannel(call_site::kOpenListing, fileName, kListingChannel, ChannelMode::Output);

  LineBuilder builder(table, padText, layout, io);
  // Row numbers are small whole numbers, exact both as singles and as ints.
  const float loopLimit = table.entryCount;
  for (int listingRow = 1; static_cast<float>(listingRow) <= loopLimit;
       listingRow += kEntriesPerLine) {
    const Text& lineText = builder.Line(listingRow);
    io.LineOutput(call_site::kShowLine, lineText.View());
    io.SelectChannel(call_site::kSelectListing, kListingChannel);
    io.LineOutput(call_site::kWriteLine, lineText.View());
  }
}

}  // namespace dialsort
