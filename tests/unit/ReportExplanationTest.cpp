// The line on standard error for each report the program can make: what
// went wrong and where, from the failure's number, its call site, what the
// services noted (the file, the system's cause, the field) and the table as
// the failure left it. The texts are the program's own; the errors page
// (docs/errors.md) and the manual page show each of them, and the documented lines are the expected
// ones here, so that neither the documents nor the program can drift.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/CallSites.h"
#include "app/DataFileCheck.h"
#include "app/ExplanationWording.h"
#include "app/RecordTable.h"
#include "errors/ExplanationText.h"
#include "errors/FileFailureText.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeStandardStreams.h"
#include "frame/CheckFrame.h"
#include "frame/ExplanationWriter.h"
#include "tests/unit/InProcessRun.h"
#include "textio/StringSpace.h"

namespace dialsort {
namespace {

using platform::FailureCause;

// A record table as loading or the listings left it, with its own string
// space: the real list's two long names among short ones, as loading left it
// when it had begun a 342nd record (the real list and an empty line after it).
class ExplainedTable {
 public:
  ExplainedTable() {
    Set(1, "Alabama", {1, 0});
    Set(2, "District Of Columbia", {2, 13});
    Set(3, "Northern Mariana Islands", {202, 4021});
    table_->entryCount = 342;
    table_->origin[342] = {342, 6713};
  }
  void Set(int row, std::string_view name, RecordOrigin origin = {}) {
    table_->stateName[row] = Text(space_, name);
    table_->origin[row] = origin;
  }
  RecordTable& Table() { return *table_; }

 private:
  StringSpace space_;
  std::unique_ptr<RecordTable> table_ = std::make_unique<RecordTable>();
};

const RecordTable* explainedTable = nullptr;
// The files the explanations look at: none of the program's are there.
platform::FakeFileSystem explainedFiles;

// The lines WriteExplanations writes for the failures, the program's
// explainer reading `table`.
std::string LinesOf(std::initializer_list<ReportedFailure> failures, const RecordTable& table) {
  explainedTable = &table;
  ReportLog log;
  for (const ReportedFailure& failure : failures) {
    log.Add(failure);
  }
  platform::FakeStandardStreams streams;
  WriteExplanations(streams, false, log, [](const ReportedFailure& failure) {
    return ExplainFailure(failure, *explainedTable, {explainedFiles, ""});
  });
  return streams.errorOutput;
}

std::string LineOf(const ReportedFailure& failure, const RecordTable& table) {
  std::string line = LinesOf({failure}, table);
  if (!line.empty() && line.back() == '\n') {
    line.pop_back();
  }
  return line;
}

ReportedFailure Failure(int number, CallSite site, std::string_view file = {},
                        FailureCause cause = FailureCause::Unknown) {
  ReportedFailure failure{static_cast<std::uint16_t>(number), site, {}};
  if (!file.empty()) {
    failure.detail.file.Name(file);
    failure.detail.file.Cause(cause);
  }
  return failure;
}

ReportedFailure FieldFailure(int number, CallSite site, std::uint32_t line, std::string_view bytes,
                             std::size_t length = 0, std::uint32_t loneLineFeeds = 0) {
  ReportedFailure failure = Failure(number, site);
  failure.detail.field.Note({line, 100}, length != 0 ? length : bytes.size(), bytes, loneLineFeeds);
  return failure;
}

std::string ReadSourceFile(const std::string& path) {
  std::ifstream file(std::string(DIALSORT_SOURCE_DIR) + "/" + path);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// One documented explanation: the error number it is shown with and its text.
struct Documented {
  std::string numbers;
  std::string text;
};

// The rows of the errors page's table that starts with `heading`: the first
// column, and the first `...` of the second.
std::vector<Documented> ErrorsPageTable(std::string_view heading) {
  std::istringstream page(ReadSourceFile("docs/errors.md"));
  std::vector<Documented> rows;
  bool inTable = false;
  for (std::string line; std::getline(page, line);) {
    if (!inTable) {
      inTable = line == heading;
      continue;
    }
    if (line.empty()) {
      break;
    }
    if (line.starts_with("|---")) {
      continue;
    }
    const std::size_t second = line.find(" | ");
    const std::size_t open = line.find('`', second);
    const std::size_t close = line.find('`', open + 1);
    if (second == std::string::npos || close == std::string::npos) {
      ADD_FAILURE() << "errors page row without a text: " << line;
      continue;
    }
    rows.push_back({line.substr(2, second - 2), line.substr(open + 1, close - open - 1)});
  }
  return rows;
}

// The manual page's text as it reads: its escapes for the minus sign, the
// apostrophe, the double quote and the backslash undone.
std::string Unescaped(std::string text) {
  const std::pair<std::string_view, std::string_view> escapes[] = {
      {"\\-", "-"}, {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\e", "\\"}};
  for (const auto& [escape, plain] : escapes) {
    for (std::size_t at = text.find(escape); at != std::string::npos;
         at = text.find(escape, at + plain.size())) {
      text.replace(at, escape.size(), plain);
    }
  }
  return text;
}

// The manual page's list between the comments `.\" NAME: begin` and
// `.\" NAME: end`: each `.B` tag and the text line after it.
std::vector<Documented> ManualList(std::string_view name) {
  std::istringstream page(ReadSourceFile("docs/dialsort.1"));
  const std::string comment = std::string(".\\\" ").append(name);
  const std::string begin = comment + ": begin";
  const std::string end = comment + ": end";
  std::vector<Documented> rows;
  bool inList = false;
  std::string tag;
  for (std::string line; std::getline(page, line);) {
    if (!inList) {
      inList = line.starts_with(begin);
      continue;
    }
    if (line.starts_with(end)) {
      break;
    }
    if (line.starts_with(".B ")) {
      tag = line.substr(3);
      std::erase(tag, '"');
    } else if (!line.starts_with(".")) {
      rows.push_back({tag, Unescaped(line)});
    }
  }
  return rows;
}

// A failure and the table it is explained against.
struct Case {
  ReportedFailure failure;
  std::function<void(ExplainedTable&)> setUp = [](ExplainedTable&) {};
};

// The failures that the documents' explanations of the data and the run
// come from, in their order.
std::vector<Case> DocumentedCases() {
  const auto loadingRow = [](int row) {
    return [row](ExplainedTable& table) { table.Table().entryCount = static_cast<float>(row); };
  };
  return {
      {Failure(5, call_site::kNameLineEntries[1].fillName)},
      {FieldFailure(5, call_site::kReadStateName, 1, std::string(48, 'x'), 32766), loadingRow(1)},
      {FieldFailure(6, call_site::kReadAreaCode, 2, "1E39")},
      {Failure(7, call_site::kShowLine)},
      // The record past the last row, as far as the reader saw it ahead.
      {FieldFailure(9, call_site::kReadStateName, 1001, "State1001,201\r\n")},
      {FieldFailure(9, call_site::kReadStateName, 1001, "\r\n")},
      {Failure(11, call_site::kGapDivision), loadingRow(1)},
      {FieldFailure(13, call_site::kReadAreaCode, 2, "205.0%")},
      {FieldFailure(13, call_site::kReadAreaCode, 2, "40000%")},
      {FieldFailure(13, call_site::kReadAreaCode, 2, "&H80000000&")},
      // The first name alone, held twice while it is stored.
      {FieldFailure(14, call_site::kReadStateName, 1, std::string(48, 'n'), 32766), loadingRow(1)},
      {FieldFailure(14, call_site::kReadStateName, 3, std::string(48, 'n'), 20000),
       [](ExplainedTable& table) {
         table.Set(1, std::string(20000, 'a'));
         table.Set(2, std::string(20000, 'b'));
         table.Table().entryCount = 3;
       }},
      {Failure(14, call_site::kCodeLineEntries[2].joinName)},
      {Failure(62, call_site::kReadAreaCode)},
      // The same with line feeds alone passed on the way.
      {FieldFailure(62, call_site::kReadAreaCode, 1, "", 0, 8),
       [](ExplainedTable& table) {
         table.Table().entryCount = 5;
         table.Table().origin[5] = {1, 90};
       }},
  };
}

std::string DocumentedLine(const Documented& row) {
  return "dialsort: " + row.text + " (error " + row.numbers + ")";
}

TEST(ReportExplanation, EachDocumentedExplanationIsWhatItsFailureGives) {
  const std::vector<Case> cases = DocumentedCases();
  for (const auto& documents :
       {ErrorsPageTable("| error | explanation |"), ManualList("The explanations of the data")}) {
    ASSERT_EQ(documents.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
      ExplainedTable table;
      cases[i].setUp(table);
      EXPECT_EQ(LineOf(cases[i].failure, table.Table()), DocumentedLine(documents[i]));
    }
  }
}

// A situation on the files that a look at them tells more of than the
// failure does: the data file, and what is set up beside it.
struct LookedCase {
  std::string data;
  void (*setUp)(platform::FakeFileSystem& files);
};

std::string Records(int count) {
  std::string data;
  for (int i = 1; i <= count; ++i) {
    data += "State" + std::to_string(i) + "," + std::to_string(200 + i) + "\r\n";
  }
  return data;
}

// The situations of the documents' explanations after a look, in their order.
std::vector<LookedCase> LookedCases() {
  std::string utf16 = "\xFF\xFE";
  for (const char c : Records(8)) {
    utf16 += std::string{c, '\0'};
  }
  return {
      {Records(8),
       [](platform::FakeFileSystem& files) { files.AddLink("/work/AC.DAT", "missing.dat"); }},
      {Records(8),
       [](platform::FakeFileSystem& files) {
         files.Remove("/work/AC.DAT");
         files.AddFile("/work/AC.DAT.txt", Records(8));
         files.AddFile("/work/ACDATA.N");
       }},
      {utf16, [](platform::FakeFileSystem&) {}},
      {Records(8),
       [](platform::FakeFileSystem& files) { files.AddLink("/work/ACDATA.A", "AC.DAT"); }},
      {Records(8),
       [](platform::FakeFileSystem& files) { files.AddLink("/work/ACDATA.A", "ACDATA.N"); }},
      {Records(8),
       [](platform::FakeFileSystem& files) {
         files.AddFile("/work/ACDATA.A");
         files.MarkBusy("/work/ACDATA.A");
       }},
      {Records(8),
       [](platform::FakeFileSystem& files) {
         files.AddFile("/work/ACDATA.A");
         files.Protect("/work/ACDATA.A");
       }},
      {Records(8),
       [](platform::FakeFileSystem& files) {
         files.AddFile("/work/ACDATA.A");
         files.Protect("/work");
       }},
      {Records(8),
       [](platform::FakeFileSystem& files) {
         files.AddFile("/work/ACDATA.A");
         files.MarkAppendOnly("/work/ACDATA.A");
       }},
  };
}

// The run's explanation takes what a look at the files tells, in the words
// of the check's finding: each documented line is what the run says on
// standard error, and the check lists it as a problem with the same number.
TEST(ReportExplanation, TheRunSaysWhatTheCheckKnows) {
  const std::vector<LookedCase> cases = LookedCases();
  for (const auto& documents : {ErrorsPageTable("| error | after a look at the files |"),
                                ManualList("The explanations after a look")}) {
    ASSERT_EQ(documents.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Documented& row = documents[i];
      testing::InProcessRun run(cases[i].data);
      cases[i].setUp(run.files);
      run.Start();
      EXPECT_EQ(run.status, std::stoi(row.numbers)) << row.text;
      EXPECT_EQ(run.streams.errorOutput, DocumentedLine(row) + "\n");

      platform::FakeFileSystem files;
      files.AddFile("/work/AC.DAT", cases[i].data);
      cases[i].setUp(files);
      platform::FakeStandardStreams streams;
      EXPECT_EQ(RunCheck({files, streams, nullptr}, CheckDataFile), 1) << row.text;
      const std::string problem = row.text + " (error " + row.numbers + ")\n";
      EXPECT_NE(streams.Output().find(problem), std::string::npos)
          << row.text << "\nthe check said:\n"
          << streams.Output();
    }
  }
}

// With -C, the check and the explanations name every file from where the
// program was started, a link's end among them; and 7 is told in the words
// of the explanations, with or without the run's data.
TEST(ReportExplanation, FilesAreNamedFromWhereTheProgramStarted) {
  const std::string data = Records(2) + "A Name Longer Than Eighteen,1\r\n" + Records(2);
  testing::InProcessRun run(data);
  run.files.AddLink("/work/ACDATA.N", "AC.DAT");
  platform::Os os{run.files, run.streams, nullptr};
  run.status = StartUp(os, kDialsortProgram, "data/");
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(run.streams.errorOutput,
            "dialsort: data/AC.DAT line 3: state name \"A Name Longer Than Eighteen\" is 27 bytes; "
            "a listing holds at most 18 (error 5)\n");

  platform::FakeStandardStreams streams;
  EXPECT_EQ(RunCheck({run.files, streams, nullptr}, CheckDataFile, "data/"), 1);
  EXPECT_EQ(streams.Output(),
            "data/AC.DAT:3: state name \"A Name Longer Than Eighteen\" is 27 bytes; a listing "
            "holds at most 18 (error 5)\n"
            "data/ACDATA.N: it is the same file as data/AC.DAT, through a link; the listing would "
            "replace the data, so it is not written (error 55)\n"
            "data/AC.DAT: 5 records, 2 problems\n");

  testing::InProcessRun dangling(data);
  dangling.files.AddDirectory("/work/old");
  dangling.files.AddLink("/work/AC.DAT", "old/AC.DAT");
  platform::Os danglingOs{dangling.files, dangling.streams, nullptr};
  EXPECT_EQ(StartUp(danglingOs, kDialsortProgram, "/home/u/data/"), 53);
  EXPECT_EQ(
      dangling.streams.errorOutput,
      "dialsort: /home/u/data/AC.DAT: it is a link to /home/u/data/old/AC.DAT, which does not "
      "exist (error 53)\n");

  ReportLog log;
  log.Add({static_cast<std::uint16_t>(ErrorNumber::OutOfMemory), call_site::kShowLine, {}});
  platform::FakeStandardStreams memory;
  WriteExplanations(memory, false, log, Explainer{});
  EXPECT_EQ(memory.errorOutput, "dialsort: no memory left (error 7)\n");
}

// Whether some use of a file and some cause give `text` with `number`.
bool GivenWith(ErrorNumber number, std::string_view text) {
  for (const FileUse use : {FileUse::Reading, FileUse::Writing}) {
    for (int cause = 0; cause <= static_cast<int>(FailureCause::WrongMedium); ++cause) {
      if (FileFailureText(number, use, static_cast<FailureCause>(cause)) == text) {
        return true;
      }
    }
  }
  return false;
}

// Every text the program has for a failure of a file, whatever the number,
// the use and the cause, is documented, and nothing else is.
TEST(ReportExplanation, TheDocumentsShowEveryTextForAFailureOfAFile) {
  std::set<std::string> texts;
  for (int number = 1; number <= 255; ++number) {
    for (const FileUse use : {FileUse::Reading, FileUse::Writing}) {
      for (int cause = 0; cause <= static_cast<int>(FailureCause::WrongMedium); ++cause) {
        const std::string_view text = FileFailureText(static_cast<ErrorNumber>(number), use,
                                                      static_cast<FailureCause>(cause));
        if (!text.empty()) {
          texts.emplace(text);
        }
      }
    }
  }
  for (const auto& documents :
       {ErrorsPageTable("| error | after `FILE: ` |"), ManualList("The explanations of files")}) {
    std::set<std::string> documented;
    for (const Documented& row : documents) {
      documented.insert(row.text);
    }
    EXPECT_EQ(documented, texts);
    EXPECT_EQ(documented.size(), documents.size()) << "a text is documented twice";
    // Each text comes with the numbers it is shown with.
    for (const Documented& row : documents) {
      std::istringstream numbers(row.numbers);
      for (std::string number; std::getline(numbers, number, ',');) {
        EXPECT_TRUE(GivenWith(static_cast<ErrorNumber>(std::stoi(number)), row.text))
            << row.numbers << ": " << row.text;
      }
    }
  }
}

// The system's cause says what happened where it knows more than the number
// (a short write because of the file-size limit is still 61); otherwise the
// number's words for the file's use stand.
TEST(ReportExplanation, AFileFailureIsToldByItsCause) {
  ExplainedTable table;
  const struct {
    ReportedFailure failure;
    std::string line;
  } cases[] = {
      {Failure(61, call_site::kWriteLine, "/work/ACDATA.A", FailureCause::FileSizeLimit),
       "dialsort: ACDATA.A: the process's file-size limit is reached (error 61)"},
      {Failure(53, call_site::kOpenDataFile, "AC.DAT", FailureCause::ProcessFileLimit),
       "dialsort: AC.DAT: too many files are open: the process has no free file descriptor "
       "(error 53)"},
      // A full character device is not a full file system.
      {Failure(57, call_site::kWriteLine, "ACDATA.A", FailureCause::NoSpace),
       "dialsort: ACDATA.A: the device is full (error 57)"},
      {Failure(75, call_site::kOpenListing, "ACDATa.a"),
       "dialsort: ACDATA.A: permission to write it was refused, or it is a directory (error 75)"},
      // A read that fails inside a field concerns the file, not the field.
      {[] {
         ReportedFailure failure = FieldFailure(75, call_site::kReadStateName, 9, "Ohi");
         failure.detail.file.Name("/work/AC.DAT");
         failure.detail.file.Cause(FailureCause::IsDirectory);
         return failure;
       }(),
       "dialsort: AC.DAT: it is a directory (error 75)"},
      // Numbers that no call of the program raises keep the report's text.
      {Failure(52, call_site::kSelectListing), "dialsort: Bad file name or number (error 52)"},
      {Failure(0x9000, call_site::kShowLine), "dialsort: String space corrupt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LineOf(c.failure, table.Table()), c.line);
  }
}

TEST(ReportExplanation, TheSortNamesTheCountOfRecords) {
  ExplainedTable table;
  for (const auto& [entryCount, words] :
       {std::pair{1.0f, "2 records"}, std::pair{0.0f, "1 record"}, std::pair{-1.0f, "0 records"}}) {
    table.Table().entryCount = entryCount;
    EXPECT_EQ(LineOf(Failure(11, call_site::kGapDivision), table.Table()),
              std::string("dialsort: AC.DAT: ") + words + "; the sort needs at least 3 (error 11)");
  }
}

// The type mark holds a decimal number to how it is written before its
// value: digits alone, then the mark's range. Blanks before the number and
// after the mark do not change the rule; a mark with no digits at all (read
// as 0, which is in range) is refused for its digits too.
TEST(ReportExplanation, TheTypeMarkSaysWhatItRefuses) {
  ExplainedTable table;
  const std::string digitsAlone = "takes digits alone, without a point or an exponent";
  const std::string shortRange = "takes a whole number from -32768 to 32767";
  for (const auto& [field, rule] :
       {std::pair{"  1.5% ", "% " + digitsAlone}, std::pair{"2E2%", "% " + digitsAlone},
        std::pair{"7.&", "& " + digitsAlone}, std::pair{"-32769%", "% " + shortRange},
        std::pair{"&H10000%", "% " + shortRange}, std::pair{"%", "% " + digitsAlone},
        std::pair{"-%", "% " + digitsAlone}, std::pair{"+%", "% " + digitsAlone},
        std::pair{"-&", "& " + digitsAlone}}) {
    EXPECT_EQ(LineOf(FieldFailure(13, call_site::kReadAreaCode, 7, field), table.Table()),
              std::string("dialsort: AC.DAT line 7: number \"").append(field) +
                  "\" does not fit its type mark: " + rule + " (error 13)");
  }
}

// A 5 in a listing is the first row, in table order, with a name over 18
// bytes; names are quoted with their odd bytes shown as escapes, byte 127
// (DEL) among them.
TEST(ReportExplanation, ALongNameIsTheFirstLongRowInTableOrder) {
  ExplainedTable table;
  table.Set(1, "Eighteen Bytes Ohi");
  table.Set(2,
            "Nineteen \x1b[31m\"\\\xe9\x7f"
            "B",
            {7, 99});
  table.Set(3, "A Name Of Twenty-One");
  table.Table().entryCount = 3;
  EXPECT_EQ(
      LineOf(Failure(5, call_site::kCodeLineEntries[0].fillName), table.Table()),
      R"(dialsort: AC.DAT line 7: state name "Nineteen \x1B[31m\"\\\xE9\x7FB" is 19 bytes; a listing holds at most 18 (error 5))");
}

// The longest name line there can be (40 shown bytes, each an escape) keeps
// its whole explanation and its error number.
TEST(ReportExplanation, TheLongestNameLineIsWhole) {
  ExplainedTable table;
  table.Set(1, std::string(32766, '\x01'), {4294967295u, 0});
  table.Table().entryCount = 3;
  const std::string line =
      LineOf(Failure(5, call_site::kNameLineEntries[0].fillName), table.Table());
  EXPECT_TRUE(line.ends_with("...\" is 32766 bytes; a listing holds at most 18 (error 5)")) << line;
}

TEST(ExplanationText, QuotedBytesAreCutAndTheLineKeepsItsRoom) {
  ExplanationText quoted;
  quoted.Quoted(std::string(60, 'a'), 32766);
  EXPECT_EQ(quoted.View(),
            std::string("\"").append(ExplanationText::kShownBytes, 'a').append("...\""));

  ExplanationText full;
  for (int i = 0; i < 100; ++i) {
    full << "abcdefgh";
  }
  EXPECT_EQ(full.View().size(), ExplanationText::kRoom);
  EXPECT_TRUE(full.View().ends_with("abcde..."));
  full << "more";
  EXPECT_EQ(full.View().size(), ExplanationText::kRoom);

  // A line that just fits is not cut.
  ExplanationText fits;
  fits << std::string(ExplanationText::kRoom, 'z');
  EXPECT_EQ(fits.View(), std::string(ExplanationText::kRoom, 'z'));
}

}  // namespace
}  // namespace dialsort
