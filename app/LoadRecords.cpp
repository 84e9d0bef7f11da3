/*
 * Fills the record table from the data file in three steps, open, read until the end, close, which
 * can also be called one by one. The entry count is the shared state: it names the row being read
 * and is lowered once at the close.
 */
#include "app/LoadRecords.h"

#include "app/CallSites.h"
#include "app/ProgramFiles.h"

namespace dialsort {

void LoadRecords(RecordTable& table, DataFileServices& io) {
  OpenDataFile(io);
  while (ReadNextRecord(table, io)) {
  }
  CloseDataFile(table, io);
}

void OpenDataFile(DataFileServices& io) {
  io.OpenChannel(call_site::kOpenDataFile, kDataFile, kDataChannel, ChannelMode::Input);
}

bool ReadNextRecord(RecordTable& table, DataFileServices& io) {
  // The end is tested before the count grows, so the call that finds it leaves the table
  // untouched.
  if (io.ChannelAtEnd(call_site::kTestDataEnd, kDataChannel) != 0) {
    return false;
  }
  table.entryCount += 1;
  io.BeginFieldRead(call_site::kBeginRecordRead, kDataChannel);
  // The position is taken before the name is read, while the name is still the next field.
  const RecordOrigin nameField = io.NextFieldPosition();
  io.ReadTextField(call_site::kReadStateName, table.stateName, table.entryCount);
  // The read has checked the row, so its origin can go in beside it.
  table.origin[RowIndex(table.entryCount)] = nameField;
  io.ReadNumberField(call_site::kReadAreaCode, table.areaCode, table.entryCount);
  io.EndFieldRead();
  return true;
}

void CloseDataFile(RecordTable& table, DataFileServices& io) {
  io.CloseChannel(call_site::kCloseDataFile, kDataChannel);
  // Ten records leave 9; an empty file leaves -1, with which the listing loops take no rows.
  table.entryCount -= 1;
}

}  // namespace dialsort
