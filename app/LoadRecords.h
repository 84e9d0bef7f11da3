#pragma once

#include "app/RecordTable.h"
#include "frame/DataFileServices.h"

namespace dialsort {

// Reads "AC.DAT" into rows 1, 2, ... of the table, one state name and one
// area code per record, each row with the place of its record's name field,
// and leaves the entry count one below the number of records read. A file of
// more than 1000 records raises 9 "Subscript out of range" when the 1001st is
// about to be read. It is OpenDataFile, ReadNextRecord until it answers
// false, and CloseDataFile.
void LoadRecords(RecordTable& table, DataFileServices& io);

// Opens "AC.DAT" for input on the data channel.
void OpenDataFile(DataFileServices& io);
// Unless the data are at their end (false), reads one record, in one read
// statement, into the row after the last one counted (true).
bool ReadNextRecord(RecordTable& table, DataFileServices& io);
// Closes the data file; the entry count becomes one below the records read.
void CloseDataFile(RecordTable& table, DataFileServices& io);

}  // namespace dialsort
