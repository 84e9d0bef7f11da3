#include "app/LoadRecords.h"

#include "app/CallSites.h"
#include "errors/RuntimeError.h"

namespace dialsort {
namespace {

constexpr int kDataChannel = 1;
constexpr int kDefaultRecordLength = -1;
constexpr int kInputMode = 1;

// The row of the record being read; the table has no row beyond 1000.
int RecordRow(float entryCount) {
  const int row = RowIndex(entryCount);
  if (row > RecordTable::kLastRow) {
    Raise(ErrorNumber::SubscriptOutOfRange);
  }
  return row;
}

}  // namespace

void LoadRecords(RecordTable& table, ChannelSet& channels, FieldReader& reader,
                 CallTracker& calls) {
  calls.At(call_site::kOpenDataFile);
  channels.OpenChannel("AC.DAT", kDataChannel, kDefaultRecordLength, kInputMode);
  for (;;) {
    calls.At(call_site::kTestDataEnd);
    if (channels.ChannelAtEnd(kDataChannel) != 0) {
      break;
    }
    table.entryCount += 1;
    calls.At(call_site::kBeginRecordRead);
    reader.BeginFieldRead(kDataChannel);
    calls.At(call_site::kReadStateName);
    reader.ReadTextField(table.stateName[RecordRow(table.entryCount)]);
    calls.At(call_site::kReadAreaCode);
    reader.ReadNumberField(table.areaCode[RecordRow(table.entryCount)]);
    reader.EndFieldRead();
  }
  calls.At(call_site::kCloseDataFile);
  const int dataChannel[] = {kDataChannel};
  channels.CloseChannels(dataChannel);
  table.entryCount -= 1;
}

}  // namespace dialsort
