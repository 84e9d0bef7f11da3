#include "app/ProgramFlow.h"

#include <cstddef>
#include <memory>
#include <new>

#include "app/CallSites.h"
#include "app/GapExchangeSort.h"
#include "app/ListingWriter.h"
#include "app/LoadRecords.h"
#include "app/ProgramFiles.h"

namespace dialsort {
namespace {

constexpr int kScreenModeNotGiven = -1;

// The slot is plain bytes, so nothing runs for it at start-up or at exit;
// the data of a run lives in it from the first call of Data() to
// ReleaseProgramData().
alignas(ProgramData) std::byte dataSlot[sizeof(ProgramData)];
ProgramData* runData = nullptr;

ProgramData& Data() {
  if (runData == nullptr) {
    runData = new (dataSlot) ProgramData();
  }
  return *runData;
}

}  // namespace

const ProgramData& RunData() {
  return Data();
}

void ReleaseProgramData() {
  if (runData != nullptr) {
    std::destroy_at(runData);
    runData = nullptr;
  }
}

void ProgramFlow(ProgramServices& io) {
  ProgramData& data = Data();
  io.ClearScreen(call_site::kClearAtStart, kScreenModeNotGiven);
  data.padText = io.MakeText(call_site::kSetPadText, kPadSpaces);

  LoadRecords(data.table, io);

  io.ClearScreen(call_site::kClearForNames, kScreenModeNotGiven);
  io.LineOutput(call_site::kShowNamesHeading, "Sorting by State name");
  GapExchangeSort(data.table, SortKey::StateName, io.Calls());
  WriteListing(data.table, data.padText, ListingLayout::StateNameListing, kNameListing, io);
  io.CloseChannel(call_site::kCloseNameListing, kListingChannel);

  io.ClearScreen(call_site::kClearForCodes, kScreenModeNotGiven);
  io.LineOutput(call_site::kShowCodesHeading, "Sorting by Area code");
  GapExchangeSort(data.table, SortKey::AreaCode, io.Calls());
  WriteListing(data.table, data.padText, ListingLayout::AreaCodeListing, kCodeListing, io);

  // The second listing's channel is left to the end of the run, which closes
  // every channel still open.
  io.ReturnToFrame(call_site::kProgramEnd);
}

}  // namespace dialsort
