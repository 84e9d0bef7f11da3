#include "app/ListingWriter.h"

#include "app/CallSites.h"
#include "textio/NumberText.h"

namespace dialsort {
namespace {

constexpr int kListingChannel = 2;
constexpr int kEntriesPerLine = 3;

// Builds the lines of one listing from three rows each, in one line text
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
        separator_(layout == ListingLayout::StateNameListing ? "    " : "  ") {}

  const Text& Line(int firstRow) {
    const auto& sites = layout_ == ListingLayout::StateNameListing ? call_site::kNameLineEntries
                                                                   : call_site::kCodeLineEntries;
    lineText_.Clear();
    for (int entry = 0; entry < kEntriesPerLine; ++entry) {
      if (entry > 0) {
        io_.calls.At(sites[entry].joinEntry);
        Append(separator_);
      }
      AppendEntry(firstRow + entry, sites[entry]);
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
    io_.calls.At(sites.joinEntry);
    Append(separator_);
    AppendFilledName(row, sites);
  }

  void AppendNumber(int row, const call_site::EntrySites& sites) {
    io_.calls.At(sites.numberText);
    const NumberChars number = FormatNumber(table_.areaCode[row]);
    Append(number.View());
  }

  // The name followed by the first 18 - length characters of the pad text;
  // a name longer than 18 bytes makes the count negative, which raises 5.
  void AppendFilledName(int row, const call_site::EntrySites& sites) {
    const Text& name = table_.stateName[row];
    io_.calls.At(sites.fillName);
    const std::string_view fill =
        LeftPartView(padText_, kNameColumnWidth - static_cast<int>(name.Length()));
    io_.calls.At(sites.joinName);
    Append(name.View());
    Append(fill);
  }

  void Append(std::string_view bytes) { lineText_.Append(io_.space, bytes); }

  const RecordTable& table_;
  const Text& padText_;
  ProgramServices& io_;
  const ListingLayout layout_;
  const std::string_view separator_;
  Text lineText_;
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
    const Text& lineText = builder.Line(listingRow);
    io.calls.At(call_site::kShowLine);
    io.console.LineOutput(lineText.View());
    io.calls.At(call_site::kSelectListing);
    io.console.SelectChannel(kListingChannel);
    io.calls.At(call_site::kWriteLine);
    io.console.LineOutput(lineText.View());
  }
}

}  // namespace dialsort
