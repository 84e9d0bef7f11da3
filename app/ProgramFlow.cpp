#include "app/ProgramFlow.h"

#include <cstddef>
#include <memory>
#include <new>

#include "app/CallSites.h"
#include "app/GapExchangeSort.h"
#include "app/ListingWriter.h"
#include "app/LoadRecords.h"
#include "app/ProgramChannels.h"

namespace dialsort {
namespace {

constexpr int kScreenModeNotGiven = -1;
// The 21 spaces from which names are filled.
constexpr std::string_view kPadSpaces = "                     ";

// The program's data with static storage: the record table (some 44 KB) is
// no part of any stack frame, so the program runs under a small stack limit.
// The slot itself is plain bytes, so nothing runs for it at start-up or at
// exit. Each run constructs the data in it at its start, with every row at
// its initial value, and destroys it at its end, so that every text is given
// back before the run's string space goes (tests, fuzzers and benchmarks
// run the whole program many times in one process).
alignas(ProgramData) std::byte dataSlot[sizeof(ProgramData)];

class DataOfThisRun {
 public:
  DataOfThisRun() : data_(*new (dataSlot) ProgramData()) {}
  DataOfThisRun(const DataOfThisRun&) = delete;
  DataOfThisRun& operator=(const DataOfThisRun&) = delete;
  ~DataOfThisRun() { std::destroy_at(&data_); }

  ProgramData& Data() { return data_; }

 private:
  ProgramData& data_;
};

}  // namespace

void ProgramFlow(ProgramServices& io) {
  DataOfThisRun run;
  ProgramData& data = run.Data();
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
