// The line on standard error for each report the program can make: what
// went wrong and where, from the failure's number, its call site, what the
// services noted and the table as the failure left it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/CallSites.h"
#include "app/RecordTable.h"
#include "app/ReportExplainer.h"
#include "errors/ExplanationLine.h"
#include "frame/ReportExplanation.h"
#include "textio/StringSpace.h"

namespace dialsort {
namespace {

// The table that the explanations below look at: the real list's two long
// names among short ones, as loading left it when it had begun a 342nd
// record (the real list and an empty line after it).
class ExplainedTable {
 public:
  ExplainedTable() {
    Set(1, "Alabama", {1, 0});
    Set(2, "District Of Columbia", {2, 13});
    Set(3, "Northern Mariana Islands", {202, 4021});
    table_->entryCount = 342;
    table_->origin[342] = {342, 6713};
  }
  RecordTable& Table() { return *table_; }

 private:
  void Set(int row, std::string_view name, RecordOrigin origin) {
    table_->stateName[row] = Text(space_, name);
    table_->origin[row] = origin;
  }
  StringSpace space_;
  std::unique_ptr<RecordTable> table_ = std::make_unique<RecordTable>();
};

RecordTable* explainedTable = nullptr;

std::string LineOf(const ReportedFailure& failure) {
  return std::string(ExplanationOfReport(failure, [](const ReportedFailure& f, ExplanationLine& l) {
                       ExplainFrom(f, *explainedTable, l);
                     }).View());
}

ReportedFailure Failure(int number, CallSite site, std::string_view file = {}) {
  ReportedFailure failure{static_cast<std::uint16_t>(number), site, {}};
  if (!file.empty()) {
    failure.detail.file.Name(file);
  }
  return failure;
}

ReportedFailure FieldFailure(int number, CallSite site, std::uint32_t line, std::string_view bytes,
                             std::size_t length = 0) {
  ReportedFailure failure = Failure(number, site);
  failure.detail.field.Note({line, 100}, length != 0 ? length : bytes.size(), bytes);
  return failure;
}

TEST(ReportExplanation, EveryReportOfTheProgramHasItsLine) {
  ExplainedTable table;
  explainedTable = &table.Table();
  const auto fill = call_site::kNameLineEntries[1].fillName;
  struct Case {
    ReportedFailure failure;
    std::string line;
  };
  const Case cases[] = {
      {Failure(5, fill),
       R"(dialsort: AC.DAT line 2: state name "District Of Columbia" is 20 bytes; a listing holds at most 18 (error 5))"},
      {FieldFailure(5, call_site::kReadStateName, 3, std::string(48, 'x'), 32766),
       "dialsort: AC.DAT line 3: a field longer than 32766 bytes is too long for a text (error "
       "5)"},
      {FieldFailure(6, call_site::kReadAreaCode, 12, "1E39"),
       R"(dialsort: AC.DAT line 12: number "1E39" is too large for a single-precision value (error 6))"},
      {Failure(7, call_site::kOpenListing, "/work/ACDATA.A"),
       "dialsort: ACDATA.A: no memory left for the file's buffer (error 7)"},
      {Failure(7, call_site::kShowLine), "dialsort: no memory left (error 7)"},
      {Failure(9, call_site::kReadStateName), "dialsort: AC.DAT: more than 1000 records (error 9)"},
      {FieldFailure(13, call_site::kReadAreaCode, 7, "  1.5% "),
       R"(dialsort: AC.DAT line 7: number "  1.5% " does not fit its type mark: % takes a whole number from -32768 to 32767 (error 13))"},
      {FieldFailure(13, call_site::kReadAreaCode, 8, "&HFFFFFFFF&"),
       R"(dialsort: AC.DAT line 8: number "&HFFFFFFFF&" does not fit its type mark: & takes a whole number from -2147483648 to 2147483647 (error 13))"},
      {FieldFailure(14, call_site::kReadStateName, 4, "x", 30000),
       "dialsort: AC.DAT line 4: the text space of 65536 bytes has no room left for this field "
       "(the names before it fill it) (error 14)"},
      {Failure(14, call_site::kCodeLineEntries[2].joinName),
       "dialsort: ACDATA.N: the text space of 65536 bytes has no room left for a listing line "
       "(the names fill it) (error 14)"},
      {Failure(24, call_site::kWriteLine, "/work/ACDATA.A"),
       "dialsort: ACDATA.A: the device did not answer in time (error 24)"},
      {Failure(25, call_site::kWriteLine, "/work/ACDATA.A"),
       "dialsort: ACDATA.A: the device reported a write fault (error 25)"},
      {Failure(27, call_site::kWriteLine, "/work/ACDATA.A"),
       "dialsort: ACDATA.A: the device is out of paper (error 27)"},
      {Failure(53, call_site::kOpenDataFile, "AC.DAT"),
       "dialsort: AC.DAT: no such file in this directory (error 53)"},
      {Failure(53, call_site::kOpenListing, "ACDATa.n"),
       "dialsort: ACDATA.N: the file vanished while it was being created (error 53)"},
      {Failure(57, call_site::kTestDataEnd, "/work/AC.DAT"),
       "dialsort: AC.DAT: the device reported an input or output error (error 57)"},
      {Failure(61, call_site::kWriteLine, "/work/ACDATA.A"),
       "dialsort: ACDATA.A: disk full (error 61)"},
      {Failure(62, call_site::kReadAreaCode),
       "dialsort: AC.DAT line 342: the data end inside a record (error 62)"},
      {FieldFailure(62, call_site::kReadStateName, 5, ""),
       "dialsort: AC.DAT line 5: the data end inside a record (error 62)"},
      {Failure(64, call_site::kOpenDataFile, "AC.DAT"),
       "dialsort: AC.DAT: not a valid file name (error 64)"},
      {Failure(67, call_site::kOpenListing, "ACDATa.a"),
       "dialsort: ACDATA.A: cannot be created: too many files are open, or the directory has "
       "no room for another (error 67)"},
      {Failure(68, call_site::kOpenDataFile, "AC.DAT"),
       "dialsort: AC.DAT: it is a socket, or a device that is not there (error 68)"},
      {Failure(70, call_site::kOpenListing, "ACDATa.a"),
       "dialsort: ACDATA.A: the file is in use, or its file system is read-only (error 70)"},
      {Failure(71, call_site::kTestDataEnd, "/work/AC.DAT"),
       "dialsort: AC.DAT: the device holds no medium (error 71)"},
      {Failure(72, call_site::kTestDataEnd, "/work/AC.DAT"),
       "dialsort: AC.DAT: the medium is of the wrong type (error 72)"},
      {Failure(75, call_site::kTestDataEnd, "/work/AC.DAT"),
       "dialsort: AC.DAT: permission to read it was refused, or it is a directory (error 75)"},
      {Failure(75, call_site::kOpenListing, "ACDATa.a"),
       "dialsort: ACDATA.A: permission to write it was refused, or it is a directory (error "
       "75)"},
      {Failure(76, call_site::kOpenDataFile, "AC.DAT"),
       "dialsort: AC.DAT: its path cannot be followed (a part of it is not a directory, or "
       "links loop) (error 76)"},
      // A read that fails inside a field concerns the file, not the field.
      {[] {
         ReportedFailure failure = FieldFailure(75, call_site::kReadStateName, 9, "Ohi");
         failure.detail.file.Name("/work/AC.DAT");
         return failure;
       }(),
       "dialsort: AC.DAT: permission to read it was refused, or it is a directory (error 75)"},
      // Numbers that no call of the program raises keep the report's text.
      {Failure(52, call_site::kSelectListing), "dialsort: Bad file name or number (error 52)"},
      {Failure(0x9000, call_site::kShowLine), "dialsort: String space corrupt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineOf(c.failure), c.line);
  }
}

TEST(ReportExplanation, TheSortNamesTheCountOfRecords) {
  ExplainedTable table;
  explainedTable = &table.Table();
  for (const auto& [entryCount, words] :
       {std::pair{1.0f, "2 records"}, std::pair{0.0f, "1 record"}, std::pair{-1.0f, "0 records"}}) {
    table.Table().entryCount = entryCount;
    EXPECT_EQ(LineOf(Failure(11, call_site::kGapDivision)),
              std::string("dialsort: AC.DAT: ") + words + "; the sort needs at least 3 (error 11)");
  }
}

// A 5 in a listing is the first row, in table order, with a name over 18
// bytes; names are quoted with their odd bytes shown as escapes.
TEST(ReportExplanation, ALongNameIsTheFirstLongRowInTableOrder) {
  StringSpace space;
  auto table = std::make_unique<RecordTable>();
  table->stateName[1] = Text(space, "Eighteen Bytes Ohi");
  table->stateName[2] = Text(space, "Nineteen \x1b[31m\"\\\xe9 B");
  table->origin[2] = {7, 99};
  table->stateName[3] = Text(space, "A Name Of Twenty-One");
  table->entryCount = 3;
  explainedTable = table.get();
  EXPECT_EQ(
      LineOf(Failure(5, call_site::kCodeLineEntries[0].fillName)),
      R"(dialsort: AC.DAT line 7: state name "Nineteen \x1B[31m\"\\\xE9 B" is 19 bytes; a listing holds at most 18 (error 5))");
}

// The longest name line there can be (40 shown bytes, each an escape) keeps
// its whole explanation and its error number.
TEST(ReportExplanation, TheLongestNameLineIsWhole) {
  StringSpace space;
  auto table = std::make_unique<RecordTable>();
  table->stateName[1] = Text(space, std::string(32766, '\x01'));
  table->origin[1] = {4294967295u, 0};
  table->entryCount = 3;
  explainedTable = table.get();
  const std::string line = LineOf(Failure(5, call_site::kNameLineEntries[0].fillName));
  EXPECT_TRUE(line.ends_with("...\" is 32766 bytes; a listing holds at most 18 (error 5)")) << line;
}

TEST(ExplanationLine, QuotedBytesAreCutAndTheLineKeepsItsRoom) {
  ExplanationLine quoted;
  quoted.Quoted(std::string(60, 'a'), 32766);
  EXPECT_EQ(quoted.View(), "\"" + std::string(ExplanationLine::kShownBytes, 'a') + "...\"");

  ExplanationLine full;
  for (int i = 0; i < 100; ++i) {
    full << "abcdefgh";
  }
  EXPECT_EQ(full.View().size(), ExplanationLine::kRoom);
  EXPECT_TRUE(full.View().ends_with("abcde..."));
  full << "more";
  EXPECT_EQ(full.View().size(), ExplanationLine::kRoom);

  // A line that just fits is not cut.
  ExplanationLine fits;
  fits << std::string(ExplanationLine::kRoom, 'z');
  EXPECT_EQ(fits.View(), std::string(ExplanationLine::kRoom, 'z'));
}

}  // namespace
}  // namespace dialsort
