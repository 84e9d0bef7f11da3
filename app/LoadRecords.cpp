#include "app/LoadRecords.h"

#include "app/CallSites.h"
#include "app/ProgramChannels.h"

namespace dialsort {

void LoadRecords(RecordTable& table, ProgramServices& io) {
  io.OpenChannel(call_site::kOpenDataFile, "AC.DAT", kDataChannel, ChannelMode::Input);
  while (io.ChannelAtEnd(call_site::kTestDataEnd, kDataChannel) == 0) {
    table.entryCount += 1;
    io.BeginFieldRead(call_site::kBeginRecordRead, kDataChannel);
    io.ReadTextField(call_site::kReadStateName, table.stateName, table.entryCount);
    io.ReadNumberField(call_site::kReadAreaCode, table.areaCode, table.entryCount);
    io.EndFieldRead();
  }
  io.CloseChannel(call_site::kCloseDataFile, kDataChannel);
  table.entryCount -= 1;
}

}  // namespace dialsort
