#include "app/DataFileCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "fakes/FakeFileSystem.h"
#include "fakes/FakeStandardStreams.h"
#include "frame/CheckFrame.h"
#include "tests/unit/InProcessRun.h"

namespace dialsort {
namespace {

using platform::FsOperation;

// One check of a data file (none when `data` is absent) on the fakes.
struct Check {
  explicit Check(std::string_view data, bool present = true) {
    if (present) {
      files.AddFile("/work/AC.DAT", data);
    }
    platform::Os os{files, streams, nullptr};
    status = RunCheck(os, CheckDataFile);
  }
  platform::FakeFileSystem files;
  platform::FakeStandardStreams streams;
  int status = -1;
};

std::string Lines(int count, std::string_view name = "State") {
  std::string data;
  for (int i = 1; i <= count; ++i) {
    data += std::string(name) + std::to_string(i) + "," + std::to_string(200 + i % 800) + "\r\n";
  }
  return data;
}

TEST(DataFileCheck, ListsEveryProblemInTheOrderOfTheLines) {
  struct Case {
    const char* what;
    std::string data;
    int status;
    std::string output;
  };
  const std::string twentyThousand(20000, 'n');
  const Case cases[] = {
      {"a clean file", Lines(8), 0, ""},
      {"several kinds of problem",
       "Alabama,205\r\nAlaska,1E39\r\nA Name Longer Than Eighteen,602\r\nOhio,1.5%\r\n"
       "Iowa,&H10000%\r\nUtah,40000&\r\n\r\n",
       1,
       "AC.DAT:2: number \"1E39\" is too large for a single-precision value (error 6)\n"
       "AC.DAT:3: state name \"A Name Longer Than Eighteen\" is 27 bytes; a listing holds at "
       "most 18 (error 5)\n"
       "AC.DAT:4: number \"1.5%\" does not fit its type mark: % takes digits alone, without "
       "a point or an exponent (error 13)\n"
       "AC.DAT:5: number \"&H10000%\" does not fit its type mark: % takes a whole number from "
       "-32768 to 32767 (error 13)\n"
       "AC.DAT:7: the data end inside a record (error 62)\n"},
      {"too few records", Lines(2), 1, "AC.DAT: 2 records; the sort needs at least 3 (error 11)\n"},
      {"an empty file", "", 1, "AC.DAT: 0 records; the sort needs at least 3 (error 11)\n"},
      {"no data file", "", 1, "AC.DAT: no such file in this directory (error 53)\n"},
      {"a 1001st record", Lines(1001), 1,
       "AC.DAT:1001: more than 1000 records (error 9)\n"
       "AC.DAT:1001: note: the check reads no further\n"},
      {"line feeds alone", "Alabama,205\nAlaska,907\nArizona,602\n", 1,
       "AC.DAT: 2 records; the sort needs at least 3 (error 11)\n"
       "AC.DAT: note: 3 line feeds have no carriage return before them; a line feed "
       "alone ends no line and no field, so the fields run on across those lines (convert the line "
       "ends to CR LF)\n"},
      {"line feeds alone, ending inside a record", "Alabama,205\nAlaska,907\n", 1,
       "AC.DAT:1: the data end inside a record (error 62)\n"
       "AC.DAT: note: 2 line feeds have no carriage return before them; a line feed "
       "alone ends no line and no field, so the fields run on across those lines, the usual cause "
       "of "
       "data that end inside a record (convert the line ends to CR LF)\n"},
      {"a field too long for a text", "Ohio,216\r\n" + std::string(40000, 'x') + ",1\r\n", 1,
       "AC.DAT:2: a field longer than 32766 bytes is too long for a text (error 5)\n"
       "AC.DAT:2: note: the check reads no further\n"},
      {"the text space runs out",
       twentyThousand + ",1\r\n" + twentyThousand + ",2\r\n" + twentyThousand + ",3\r\n", 1,
       "AC.DAT:1: state name \"" + std::string(40, 'n') +
           "...\" is 20000 bytes; a listing holds at most 18 (error 5)\n"
           "AC.DAT:2: state name \"" +
           std::string(40, 'n') +
           "...\" is 20000 bytes; a listing holds at most 18 (error 5)\n"
           "AC.DAT:3: the text space of 65536 bytes has no room left for this field of 20000 "
           "bytes (the 2 names before it hold 40000 bytes) (error 14)\n"
           "AC.DAT:3: note: the check reads no further\n"},
  };
  for (const Case& c : cases) {
    const Check check(c.data, std::string_view(c.what) != "no data file");
    EXPECT_EQ(check.status, c.status) << c.what;
    EXPECT_EQ(check.streams.Output(), c.output) << c.what;
    EXPECT_EQ(check.streams.errorOutput, "") << c.what;
  }
}

// The record read last shows in the listings only when the records less one
// are not a multiple of three; a long name there stops a run only then.
TEST(DataFileCheck, ALongLastNameCountsOnlyWhereTheListingsShowIt) {
  const std::string longName = "A Name Longer Than Eighteen";
  for (int records = 3; records <= 8; ++records) {
    const std::string data = Lines(records - 1) + longName + ",999\r\n";
    const Check check(data);
    const bool shown = (records - 1) % 3 != 0;
    testing::InProcessRun run(data);
    run.Start();
    EXPECT_EQ(run.status != 0, shown) << records << " records";
    EXPECT_EQ(check.status, shown ? 1 : 0) << records << " records";
    const std::string where = "AC.DAT:" + std::to_string(records) + ": ";
    EXPECT_TRUE(
        check.streams.Output().starts_with(where + (shown ? "state name" : "note: state name")))
        << check.streams.Output();
  }
}

TEST(DataFileCheck, ReadsOnlyTheDataFileAndTouchesNoTerminal) {
  std::ifstream real(DIALSORT_FIXTURES "/us-area-codes.dat", std::ios::binary);
  const std::string data{std::istreambuf_iterator<char>(real), std::istreambuf_iterator<char>()};
  const Check check(data);
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.streams.Output(),
            "AC.DAT:2: state name \"District Of Columbia\" is 20 bytes; a listing holds at most "
            "18 (error 5)\n"
            "AC.DAT:202: state name \"Northern Mariana Islands\" is 24 bytes; a listing holds at "
            "most 18 (error 5)\n");
  EXPECT_TRUE(check.streams.terminalQueries.empty());
  for (const auto& call : check.files.Log()) {
    EXPECT_TRUE(call.operation != FsOperation::OpenWriteOnly &&
                call.operation != FsOperation::Create && call.operation != FsOperation::Write)
        << platform::NameOf(call.operation) << " " << call.path;
  }
  EXPECT_FALSE(check.files.Exists("/work/ACDATA.A"));
  EXPECT_EQ(check.files.OpenHandleCount(), 0u);
}

// Data files made from pieces that each stop a run in their own way, or
// not: the check must answer 1 exactly when a run on the file reports.
std::string GeneratedDataFile(std::mt19937& random) {
  const auto pick = [&](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  constexpr std::string_view kNames[] = {"Ohio",
                                         "New York",
                                         "",
                                         "  Iowa  ",
                                         "\"Washington, DC\"",
                                         "\"Two\r\nLines\"",
                                         "Eighteen Bytes Ohi",
                                         "Nineteen Bytes Ohio",
                                         "A Name Longer Than Eighteen",
                                         "907Arizona",
                                         "\"quoted\" then",
                                         "Tab\tName"};
  constexpr std::string_view kNumbers[] = {"205",
                                           "  205  ",
                                           "-0",
                                           "abc",
                                           "",
                                           "1E39",
                                           "1E38",
                                           "1E400",
                                           "1E-400",
                                           "40000%",
                                           "40000&",
                                           "1.5%",
                                           "1.5&",
                                           "&HFFFF%",
                                           "&H10000%",
                                           "&HFFFF&",
                                           "2.05E2",
                                           "&HFFFFFFFF&",
                                           "12345678901234567890",
                                           "205-1",
                                           "%"};
  constexpr std::string_view kBetween[] = {",", ",", ",", "\r\n", " , "};
  constexpr std::string_view kAfter[] = {"\r\n", "\r\n", "\r\n", "\r\n", ",", "\n", "\r"};
  constexpr std::string_view kEnds[] = {"", "", "", "\r\n", "   ", "\x1a", "\x1a\r\n junk"};
  const std::size_t sizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 20, 31, 1000, 1001};
  const std::size_t records = sizes[pick(std::size(sizes) - (pick(20) == 0 ? 0 : 2))];
  // Most records are plain, so that a file often stops on nothing or on one
  // thing only; a few files hold fields of many kilobytes, which fill the
  // text space or pass the length of a text.
  const bool plain = pick(3) == 0;
  const bool huge = pick(15) == 0;
  std::string data;
  for (std::size_t record = 0; record < records; ++record) {
    const bool odd = !plain && pick(records > 100 ? 400 : 6) == 0;
    if (huge && record + 4 >= records && pick(2) == 0) {
      data += std::string(10000 + pick(25000), pick(2) == 0 ? 'n' : ' ');
    } else {
      data += odd ? kNames[pick(std::size(kNames))] : std::string_view("State");
    }
    data += odd ? kBetween[pick(std::size(kBetween))] : std::string_view(",");
    if (huge && record + 1 == records && pick(2) == 0) {
      data += std::string(10000 + pick(25000), '1');
    } else {
      data += odd ? kNumbers[pick(std::size(kNumbers))] : std::string_view("201");
    }
    data += odd ? kAfter[pick(std::size(kAfter))] : std::string_view("\r\n");
  }
  data += kEnds[pick(std::size(kEnds))];
  return data;
}

TEST(DataFileCheck, AnswersAsTheRunEndsOverGeneratedDataFiles) {
  std::mt19937 random(20261222);
  int stopped = 0;
  constexpr int kFiles = 5000;
  for (int file = 0; file < kFiles; ++file) {
    const std::string data = GeneratedDataFile(random);
    testing::InProcessRun run(data);
    run.Start();
    const Check check(data);
    ASSERT_EQ(check.status, run.status == 0 ? 0 : 1) << "run status " << run.status << ", check:\n"
                                                     << check.streams.Output() << "data:\n"
                                                     << data;
    stopped += run.status != 0 ? 1 : 0;
  }
  // Both outcomes are well represented.
  EXPECT_GT(stopped, kFiles / 5);
  EXPECT_LT(stopped, kFiles * 4 / 5);
}

}  // namespace
}  // namespace dialsort
