#include "app/ListingWriter.h"

#include "app/CallSites.h"
#include "textio/NumberText.h"

namespace dialsort {
namespace {

constexpr int kListingChannel = 2;
constexpr int kEntriesPerLine = 3;

// Builds the lines of one listing from three rows each. A line is complete
// before any of it is shown, so when building fails nothing of that line
// reaches the screen or the file.
class LineBuilder {
 public:
  LineBuilder(const RecordTable& table, const Text& padText, ListingLayout layout,
              ProgramServices& io)
      : table_(table),
        padText_(padText),
        io_(io),
        layout_(layout),
        separator_(io.space, layout == ListingLayout::StateNameListing ? "    " : "  ") {}

  Text Line(int firstRow) {
    const auto& sites = layout_ == ListingLayout::StateNameListing ? call_site::kNameLineEntries
                                                                   : call_site::kCodeLineEntries;
    Text line = Entry(firstRow, sites[0]);
    for (int entry = 1; entry < kEntriesPerLine; ++entry) {
      const Text next = Entry(firstRow + entry, sites[entry]);
      io_.calls.At(sites[entry].joinEntry);
      line = Join(Join(line, separator_), next);
    }
    return line;
  }

 private:
  // State-name entry: filled name, then number text. Area-code entry: number
  // text, two spaces, filled name.
  Text Entry(int row, const call_site::EntrySites& sites) {
    if (layout_ == ListingLayout::StateNameListing) {
      const Text name = FilledName(row, sites);
      const Text number = Number(row, sites);
      io_.calls.At(sites.joinEntry);
      return Join(name, number);
    }
    const Text number = Number(row, sites);
    const Text paddedName = FilledName(row, sites);
    io_.calls.At(sites.joinEntry);
    return Join(Join(number, separator_), paddedName);
  }

  Text Number(int row, const call_site::EntrySites& sites) {
    io_.calls.At(sites.numberText);
    return NumberText(io_.space, table_.areaCode[row]);
  }

  // The name followed by the first 18 - length characters of the pad text;
  // a name longer than 18 bytes makes the count negative, which raises 5.
  Text FilledName(int row, const call_site::EntrySites& sites) {
    const Text& name = table_.stateName[row];
    io_.calls.At(sites.fillName);
    const Text fill = LeftPart(padText_, kNameColumnWidth - static_cast<int>(name.Length()));
    io_.calls.At(sites.joinName);
    return Join(name, fill);
  }

  const RecordTable& table_;
  const Text& padText_;
  ProgramServices& io_;
  const ListingLayout layout_;
  const Text separator_;
};

}  // namespace

void ListingWriter(const RecordTable& table, const Text& padText, ListingLayout layout,
                   std::string_view fileName, ProgramServices& io) {
  io.calls.At(call_site::kOpenListing);
  io.channels.OpenChannel(fileName, kListingChannel, -1, static_cast<int>(ChannelMode::Output));

  LineBuilder builder(table, padText, layout, io);
  // Row numbers are small whole numbers, exact both as singles and as ints.
  const float loopLimit = table.entryCount;
  for (int listingRow = 1; static_cast<float>(listingRow) <= loopLimit;
       listingRow += kEntriesPerLine) {
    const Text lineText = builder.Line(listingRow);
    io.calls.At(call_site::kShowLine);
    io.console.LineOutput(lineText.View());
    io.calls.At(call_site::kSelectListing);
    io.console.SelectChannel(kListingChannel);
    io.calls.At(call_site::kWriteLine);
    io.console.LineOutput(lineText.View());
  }
}

}  // namespace dialsort
