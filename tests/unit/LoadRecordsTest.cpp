/*
 * Runs LoadRecords over small in-memory data files and one real fixture, then inspects the table,
 * the channels and the call site last recorded. A complete load leaves the record count less one
 * in entryCount and closes the file. A failing load raises a numbered error, and the rows stored
 * up to then stay in the table. The cases therefore check both the error and the partial rows,
 * with the call site telling which step was under way.
 */
#include "app/LoadRecords.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CallSites.h"
#include "fakes/FakeFileSystem.h"
#include "tests/unit/Loading.h"
#include "tests/unit/RaisedError.h"

namespace dialsort {
namespace {

using testing::RaisedBy;

using testing::Loading;
using testing::Record;

// The size check comes first because a fatal assertion leaves this helper, so the loop cannot
// index past the shorter list. Messages count from 1, as the table's rows do.
void ExpectRows(const std::vector<Record>& rows, const std::vector<Record>& expected) {
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].name, expected[i].name) << "row " << i + 1;
    EXPECT_EQ(rows[i].code, expected[i].code) << "row " << i + 1;
  }
}

TEST(LoadRecords, WorkedDataFiles) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::string content;
    // A name whose area code could not be read appears with code 0, because the name is stored
    // before the code is read.
    std::vector<Record> rows;
    // EntryCount after a complete load; no value when the load raises 62.
    std::optional<float> entryCount;
    // The read that raises 62.
    CallSite failingRead = call_site::kReadAreaCode;
  };
  const std::string twoLines = "Alabama,205\r\nAlaska,907\r\n";
  const std::vector<Record> twoRecords = {{"Alabama", 205}, {"Alaska", 907}};
  // In case 4 the extra line end still yields an empty name, so the area code read fails; in case
  // 5 the blanks yield no field, so the name read itself fails. In case 8 a lone line feed does
  // not end a field: "205", line feed, "Alaska" is read as the number 205, and the next name joins
  // "907" and "Arizona". In case 9 the surplus "x" shifts the fields, so "Alaska" is read as a
  // code and gives 0.
  const Case cases[] = {
      {"1 line ends after both", twoLines, twoRecords, 1.0f},
      {"2 no line end at the end", "Alabama,205\r\nAlaska,907", twoRecords, 1.0f},
      {"3 end mark after the last line", twoLines + "\x1A", twoRecords, 1.0f},
      {"4 an empty line at the end",
       twoLines + "\r\n",
       {{"Alabama", 205}, {"Alaska", 907}},
       std::nullopt},
      {"5 blanks at the end", twoLines + "   ", twoRecords, std::nullopt,
       call_site::kReadStateName},
      {"6 the last record cut short",
       "Alabama,205\r\nAlaska",
       {{"Alabama", 205}, {"Alaska", 0}},
       std::nullopt},
      {"7 quotes and blanks",
       "\"New York\" , 212\r\n  Ohio  ,  216  \r\n\"Washington, DC\",202\r\n",
       {{"New York", 212}, {"Ohio", 216}, {"Washington, DC", 202}},
       2.0f},
      {"8 line feeds only",
       "Alabama,205\nAlaska,907\nArizona,602\n",
       {{"Alabama", 205}, {"907Arizona", 602}},
       1.0f},
      {"9 a line with a field too many",
       "Alabama,205,x\r\nAlaska,907\r\n",
       {{"Alabama", 205}, {"x", 0}, {"907", 0}},
       std::nullopt},
      {"10 an empty file", "", {}, -1.0f},
      {"11 an end mark inside a record",
       "Alabama,205\r\nAla\x1Aska,907\r\n",
       {{"Alabama", 205}, {"Ala", 0}},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loading loading(c.content);
    if (c.entryCount) {
      loading.Run();
      EXPECT_EQ(loading.table->entryCount, *c.entryCount);
      EXPECT_FALSE(loading.channels.AnyOpen());
      EXPECT_EQ(loading.fileSystem.OpenHandleCount(), 0u);
      // Closing the file is the last tracked call of a complete load.
      EXPECT_EQ(loading.calls.Current(), call_site::kCloseDataFile);
    } else {
      EXPECT_EQ(RaisedBy([&] { loading.Run(); }), ErrorNumber::InputPastEndOfFile);
      EXPECT_EQ(loading.calls.Current(), c.failingRead);
    }
    // Checked after failures too, since records read before the error must survive it.
    ExpectRows(loading.Rows(), c.rows);
    // Records start at row 1, so row 0 must stay empty however the load ends.
    EXPECT_TRUE(loading.table->stateName[0].Empty());
    EXPECT_EQ(loading.table->areaCode[0], 0.0f);
  }
}

TEST(LoadRecords, FailuresNameTheCallOfTheMainProgram) {
  {
    Loading loading(std::nullopt);
    EXPECT_EQ(RaisedBy([&] { loading.Run(); }), ErrorNumber::FileNotFound);
    EXPECT_EQ(loading.calls.Current(), call_site::kOpenDataFile);
  }
  {
    // The same text "1.5%" is harmless inside a name but raises a type mismatch as an area code.
    // "Iowa" is already stored by then and keeps code 0.
    Loading loading("Ohio 1.5%,216\r\n\"Iowa\",1.5%\r\n");
    EXPECT_EQ(RaisedBy([&] { loading.Run(); }), ErrorNumber::TypeMismatch);
    EXPECT_EQ(loading.calls.Current(), call_site::kReadAreaCode);
    ExpectRows(loading.Rows(), {{"Ohio 1.5%", 216}, {"Iowa", 0}});
  }
  {
    // Twenty names of 10 bytes fill a space of 200; the 21st does not fit.
    std::string content;
    // Each name is "Name " plus five digits, 10 bytes, so 20 names use exactly the 200 bytes given
    // below.
    for (int i = 0; i < 21; ++i) {
      content += "Name " + std::to_string(10000 + i) + "," + std::to_string(200 + i) + "\r\n";
    }
    Loading loading(content, 200);
    EXPECT_EQ(RaisedBy([&] { loading.Run(); }), ErrorNumber::OutOfStringSpace);
    EXPECT_EQ(loading.calls.Current(), call_site::kReadStateName);
    EXPECT_EQ(loading.Rows().size(), 20u);
  }
}

std::string Records(int count) {
  std::string content;
  for (int i = 1; i <= count; ++i) {
    // Codes stay within 200 to 999. Record 1000 gets 1000 % 800 + 200 = 400 and record 1001 gets
    // 401, the values the tests below expect.
    content += "State " + std::to_string(i) + "," + std::to_string(i % 800 + 200) + "\r\n";
  }
  return content;
}

TEST(LoadRecords, ThousandRecordsFillTheTable) {
  Loading loading(Records(1000));
  loading.Run();
  // The count is one less than the 1000 records loaded.
  EXPECT_EQ(loading.table->entryCount, 999.0f);
  const std::vector<Record> rows = loading.Rows();
  ASSERT_EQ(rows.size(), 1000u);
  EXPECT_EQ(rows[0].name, "State 1");
  EXPECT_EQ(rows[999].name, "State 1000");
  EXPECT_EQ(rows[999].code, 400.0f);
}

// The table's last row is filled by record 1000, and the row check for record 1001 must come
// before its name is read.
TEST(LoadRecords, RecordBeyondTheTableRaisesSubscriptOutOfRange) {
  Loading loading(Records(1001));
  EXPECT_EQ(RaisedBy([&] { loading.Run(); }), ErrorNumber::SubscriptOutOfRange);
  EXPECT_EQ(loading.calls.Current(), call_site::kReadStateName);
  EXPECT_EQ(loading.table->stateName[RecordTable::kLastRow].View(), "State 1000");
  EXPECT_EQ(loading.table->areaCode[RecordTable::kLastRow], 400.0f);
  // Nothing of record 1001 was read from the file.
  FileChannel& channel = *loading.channels.Find(1);
  std::string rest;
  // The failed load leaves channel 1 open, so draining it shows where reading stopped. The byte is
  // kept as an int to tell the end value apart from data.
  for (int byte = loading.channels.NextByte(channel); byte != ChannelSet::kEndOfData;
       byte = loading.channels.NextByte(channel)) {
    rest.push_back(static_cast<char>(byte));
  }
  EXPECT_EQ(rest, "State 1001,401\r\n");
}

TEST(LoadRecords, RealAreaCodeFile) {
  // Binary mode hands over the line ends and any end mark unchanged.
  std::ifstream in(DIALSORT_FIXTURES "/us-area-codes.dat", std::ios::binary);
  ASSERT_TRUE(in) << "fixture missing";
  Loading loading(std::string(std::istreambuf_iterator<char>(in), {}));
  loading.Run();
  EXPECT_EQ(loading.table->entryCount, 340.0f);
  const std::vector<Record> rows = loading.Rows();
  // 341 rows against an entryCount of 340 shows the same difference of one on real data.
  ASSERT_EQ(rows.size(), 341u);
  EXPECT_EQ(rows[0].name, "New Jersey");
  EXPECT_EQ(rows[0].code, 201.0f);
  EXPECT_EQ(rows[1].name, "District Of Columbia");
  EXPECT_EQ(rows[1].code, 202.0f);
}

}  // namespace
}  // namespace dialsort
