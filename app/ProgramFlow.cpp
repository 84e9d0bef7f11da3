#include "app/ProgramFlow.h"

#include "app/CallSites.h"
#include "app/GapExchangeSort.h"
#include "app/ListingWriter.h"
#include "app/LoadRecords.h"

namespace dialsort {
namespace {

constexpr int kScreenModeNotGiven = -1;
constexpr int kPadLength = 21;

void ShowHeading(ProgramServices& io, std::uint16_t clearSite, std::uint16_t headingSite,
                 std::string_view heading) {
  io.calls.At(clearSite);
  io.console.ClearScreen(kScreenModeNotGiven);
  io.calls.At(headingSite);
  io.console.LineOutput(heading);
}

}  // namespace

void ProgramFlow(ProgramServices& io) {
  ProgramData data;
  io.calls.At(call_site::kClearAtStart);
  io.console.ClearScreen(kScreenModeNotGiven);
  io.calls.At(call_site::kSetPadText);
  data.padText = Text(io.space, std::string_view("                     ", kPadLength));

  LoadRecords(data.table, io.channels, io.reader, io.calls);

  ShowHeading(io, call_site::kClearForNames, call_site::kShowNamesHeading, "Sorting by State name");
  GapExchangeSort(data.table, SortKey::StateName, io.calls);
  ListingWriter(data.table, data.padText, ListingLayout::StateNameListing, "ACDATa.a", io);
  io.calls.At(call_site::kCloseNameListing);
  const int listingChannel[] = {2};
  io.channels.CloseChannels(listingChannel);

  ShowHeading(io, call_site::kClearForCodes, call_site::kShowCodesHeading, "Sorting by Area code");
  GapExchangeSort(data.table, SortKey::AreaCode, io.calls);
  ListingWriter(data.table, data.padText, ListingLayout::AreaCodeListing, "ACDATa.n", io);

  // The second listing's channel is left to the end of the run, which closes
  // every channel still open; a failure there reports this place.
  io.calls.At(call_site::kProgramEnd);
}

}  // namespace dialsort
