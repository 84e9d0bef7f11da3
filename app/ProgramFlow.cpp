/*
 * Runs the program from start to end: load the table once, then sort and list it twice, by name
 * and by code. Both rounds work on the same table in place, so each listing must be written before
 * the next sort reorders the rows.
 */
#include "app/ProgramFlow.h"

#include "app/CallSites.h"
#include "app/GapExchangeSort.h"
#include "app/ListingWriter.h"
#include "app/LoadRecords.h"
#include "app/ProgramFiles.h"

namespace dialsort {
namespace {

constexpr int kScreenModeNotGiven = -1;

}  // namespace

void ProgramFlow(ProgramServices& io, ProgramData& data) {
  io.ClearScreen(call_site::kClearAtStart, kScreenModeNotGiven);
  // Both listings cut their name filling from this text, so it is set before either is written.
  data.padText = io.MakeText(call_site::kSetPadText, kPadSpaces);

  LoadRecords(data.table, io);

  io.ClearScreen(call_site::kClearForNames, kScreenModeNotGiven);
  io.LineOutput(call_site::kShowNamesHeading, "Sorting by State name");
  GapExchangeSort(data.table, SortKey::StateName, io.Calls());
  WriteListing(data.table, data.padText, ListingLayout::StateNameListing, kNameListing, io);
  // The second listing opens on this same channel number, so the first must be closed before then.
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
