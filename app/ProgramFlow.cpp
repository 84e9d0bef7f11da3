#include "app/ProgramFlow.h"

#include "app/CallSites.h"
#include "app/GapExchangeSort.h"
#include "app/ListingWriter.h"
#include "app/LoadRecords.h"
#include "app/ProgramChannels.h"

namespace dialsort {
namespace {

constexpr int kScreenModeNotGiven = -1;

ProgramData& Data() {
  static ProgramData data;
  return data;
}

}  // namespace

const ProgramData& RunData() {
  return Data();
}

void ReleaseProgramData() {
  // In place: a table's worth of fresh values would cost more than the run's
  // own loading of them.
  ProgramData& data = Data();
  for (Text& name : data.table.stateName) {
    name.Clear();
  }
  data.table.areaCode.fill(0);
  data.table.origin.fill({});
  data.table.entryCount = 0;
  data.padText.Clear();
}

void ProgramFlow(ProgramServices& io) {
  ProgramData& data = Data();
  io.ClearScreen(call_site::kClearAtStart, kScreenModeNotGiven);
  data.padText = io.MakeText(call_site::kSetPadText, kPadSpaces);

  LoadRecords(data.table, io);

  io.ClearScreen(call_site::kClearForNames, kScreenModeNotGiven);
  io.LineOutput(call_site::kShowNamesHeading, "Sorting by State name");
  GapExchangeSort(data.table, SortKey::StateName, io.Calls());
  ListingWriter(data.table, data.padText, ListingLayout::StateNameListing, "ACDATa.a", io);
  io.CloseChannel(call_site::kCloseNameListing, kListingChannel);

  io.ClearScreen(call_site::kClearForCodes, kScreenModeNotGiven);
  io.LineOutput(call_site::kShowCodesHeading, "Sorting by Area code");
  GapExchangeSort(data.table, SortKey::AreaCode, io.Calls());
  ListingWriter(data.table, data.padText, ListingLayout::AreaCodeListing, "ACDATa.n", io);

  // The second listing's channel is left to the end of the run, which closes
  // every channel still open.
  io.ReturnToFrame(call_site::kProgramEnd);
}

}  // namespace dialsort
