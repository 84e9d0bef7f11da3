#include "app/DataFileCheck.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/CallSites.h"
#include "app/GapExchangeSort.h"
#include "app/LoadRecords.h"
#include "app/ProgramFiles.h"
#include "app/ProgramFlow.h"
#include "app/ReportExplainer.h"
#include "errors/MessageTable.h"

namespace dialsort {
namespace {

// One line of the findings: a problem that stops a run, or a note.
struct Finding {
  std::uint32_t line = 0;  // 0: the file as a whole
  bool problem = true;
  std::string text;
};

class Findings {
 public:
  void Problem(std::uint32_t line, std::string_view text, std::uint16_t errorNumber) {
    findings_.push_back(
        {line, true, std::string(text) + " (error " + std::to_string(errorNumber) + ")"});
  }
  void Problem(const ReportedFailure& failure, const RecordTable& table, std::uint32_t line = 0) {
    const Explanation said = ExplainFailure(failure, table);
    const std::string_view text =
        said.text.Empty() ? LookupMessage(failure.reportedValue) : said.text.View();
    Problem(said.line != 0 ? said.line : line, text, failure.reportedValue);
  }
  void Note(std::uint32_t line, std::string text) {
    findings_.push_back({line, false, "note: " + std::move(text)});
  }

  bool AnyProblem() const {
    return std::any_of(findings_.begin(), findings_.end(),
                       [](const Finding& finding) { return finding.problem; });
  }

  // In the order of the lines, each line's findings as they came; those of
  // the file as a whole last.
  void PrintTo(CheckFrame& frame) {
    std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) {
      return (a.line == 0 ? UINT32_MAX : a.line) < (b.line == 0 ? UINT32_MAX : b.line);
    });
    for (const Finding& finding : findings_) {
      std::string line(kDataFileOnDisk);
      if (finding.line != 0) {
        line += ':' + std::to_string(finding.line);
      }
      frame.Print(line + ": " + finding.text);
    }
  }

 private:
  std::vector<Finding> findings_;
};

// A number that the grammar refuses stops a run but not the check: its
// field has been read to its end, so the next record starts right after it.
bool CheckGoesOnAfter(const ReportedFailure& failure) {
  return failure.site == call_site::kReadAreaCode &&
         (failure.Number() == ErrorNumber::Overflow ||
          failure.Number() == ErrorNumber::TypeMismatch);
}

std::string LongNameText(const Text& name) {
  ExplanationLine text;
  DescribeLongName(name, text);
  return std::string(text.View());
}

// The names too long for their column, in rows 1 to `lastRow`. A run stops
// on such a name when a listing line takes its row: the listings take every
// row the sorts cover and the one after them, the record read last, only
// when the last line reaches past them (when the records less one are not a
// multiple of three). `loadComplete` says the records are all known.
void CheckNames(const RecordTable& table, int lastRow, bool loadComplete, Findings& findings) {
  for (int row = 1; row <= lastRow; ++row) {
    const Text& name = table.stateName[row];
    if (!IsLongName(name)) {
      continue;
    }
    const std::uint32_t line = table.origin[row].line;
    const bool lastRecordUnlisted = loadComplete && row == lastRow && (lastRow - 1) % 3 == 0;
    if (lastRecordUnlisted) {
      findings.Note(line, LongNameText(name) +
                              "; the listings do not show the record read last here, so a run "
                              "does not stop on it");
      continue;
    }
    findings.Problem(line, LongNameText(name),
                     static_cast<std::uint8_t>(ErrorNumber::IllegalFunctionCall));
  }
}

}  // namespace

int CheckDataFile(CheckFrame& frame) {
  DataFileServices& io = frame.Io();
  // The table and the pad text claim their room in the text space as in a
  // run, so that the space runs out at the same field as it would there.
  const auto table = std::make_unique<RecordTable>();
  std::optional<Text> padText;
  Findings findings;
  const auto stop = [&](const ReportedFailure& failure, std::uint32_t line = 0) {
    findings.Problem(failure, *table, line);
    findings.PrintTo(frame);
    return kCheckFoundProblems;
  };

  if (const auto failure = frame.Run([&] {
        padText = io.MakeText(call_site::kSetPadText, kPadSpaces);
        OpenDataFile(io);
      })) {
    return stop(*failure);
  }

  bool readToTheEnd = false;
  bool endedInsideARecord = false;
  std::uint32_t loneLineFeeds = 0;
  for (;;) {
    bool recordRead = false;
    const DataPosition recordStart = io.ReadPosition(kDataChannel);
    const auto failure = frame.Run([&] { recordRead = ReadNextRecord(*table, io); });
    loneLineFeeds = std::max(loneLineFeeds, io.LoneLineFeeds(kDataChannel));
    if (!failure) {
      if (!recordRead) {
        readToTheEnd = true;
        break;
      }
      continue;
    }
    findings.Problem(*failure, *table, recordStart.line);
    if (!CheckGoesOnAfter(*failure)) {
      endedInsideARecord = failure->Number() == ErrorNumber::InputPastEndOfFile;
      if (!endedInsideARecord) {
        findings.Note(recordStart.line, "the check reads no further");
      }
      break;
    }
  }

  // The records begun, the one a failure stopped in included.
  const int recordsBegun = std::min(RowIndex(table->entryCount), RecordTable::kLastRow);
  if (readToTheEnd) {
    if (const auto failure = frame.Run([&] { CloseDataFile(*table, io); })) {
      findings.Problem(*failure, *table);
    } else if (const auto sorted = frame.Run([&] {
                 // The run's own first sort: too few records stop it as they
                 // stop a run. It only reorders the sorted rows, which the
                 // listings show whatever their order.
                 GapExchangeSort(*table, SortKey::StateName, io.Calls());
               })) {
      findings.Problem(*sorted, *table);
    }
  }
  CheckNames(*table, recordsBegun, readToTheEnd, findings);

  if (loneLineFeeds > 0) {
    const bool one = loneLineFeeds == 1;
    findings.Note(
        0, std::to_string(loneLineFeeds) +
               (one ? " line feed has no carriage return before it"
                    : " line feeds have no carriage return before them") +
               "; a line feed alone ends no line and no field, so the fields run on "
               "across " +
               (one ? "that line" : "those lines") +
               (endedInsideARecord ? ", the usual cause of data that end inside a record" : "") +
               " (convert the line ends to CR LF)");
  }
  findings.PrintTo(frame);
  return findings.AnyProblem() ? kCheckFoundProblems : 0;
}

}  // namespace dialsort
