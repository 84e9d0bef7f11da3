/*
 * Collects what a check found as finished text lines, counts problems and warnings as they come
 * in, and prints everything in file and line order with a summary. Problem, Warning and Note all
 * store through Add; the first two also raise the counters that the summary reads, so counters and
 * stored findings have to change together. Retell replaces only what has been added so far about a
 * file, so it belongs after that file's findings and before PrintTo.
 */
#include "app/CheckFindings.h"

#include <algorithm>
#include <utility>

#include "app/ExplanationWording.h"
#include "app/ProgramFiles.h"
#include "errors/MessageTable.h"

namespace dialsort {
namespace {

// "1 record", "2 records".
std::string Counted(int count, std::string_view one, std::string_view many) {
  // Zero takes the plural as well: "0 records".
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

// A finding owns its text but holds only a view of the file name, whose characters must therefore
// outlive this object.
void CheckFindings::Add(std::string_view file, std::uint32_t line, Kind kind, std::string text,
                        std::uint16_t errorNumber) {
  findings_.push_back({file, line, kind, std::move(text), errorNumber});
}

void CheckFindings::Problem(std::string_view file, std::uint32_t line, std::string_view text,
                            std::uint16_t errorNumber) {
  ++problems_;
  Add(file, line, Kind::Problem, std::string(text) + " (error " + std::to_string(errorNumber) + ")",
      errorNumber);
}

void CheckFindings::Problem(const ReportedFailure& failure, const RecordTable& table,
                            const FilePlace& place, std::uint32_t line) {
  const Explanation said = ExplainFailure(failure, table, place);
  const std::string_view text =
      said.text.Empty() ? LookupMessage(failure.reportedValue) : said.text.View();
  const std::string_view file = said.file.empty() ? kDataFileOnDisk : said.file;
  Problem(file, said.line != 0 ? said.line : line, text, failure.reportedValue);
}

void CheckFindings::Warning(std::string_view file, std::uint32_t line, std::string_view text) {
  ++warnings_;
  Add(file, line, Kind::Warning, "warning: " + std::string(text));
}

void CheckFindings::Note(std::string_view file, std::uint32_t line, std::string_view text) {
  Add(file, line, Kind::Note, "note: " + std::string(text));
}

// The old findings leave the counters before the new one enters through Problem or Warning, which
// count it again. With three problems and a warning about `file` and one problem elsewhere, the
// counters go from 4 and 1 to 1 and 0, then to 2 and 0.
void CheckFindings::Retell(std::string_view file, std::string_view text) {
  std::uint16_t firstProblem = 0;
  for (const Finding& finding : findings_) {
    if (finding.file == file && finding.kind == Kind::Problem && firstProblem == 0) {
      firstProblem = finding.errorNumber;
    }
    if (finding.file == file && finding.kind == Kind::Problem) {
      --problems_;
    } else if (finding.file == file && finding.kind == Kind::Warning) {
      --warnings_;
    }
  }
  // Notes go too, though no counter held them. The first problem's number has to be taken before
  // this, since it is lost with its finding.
  std::erase_if(findings_, [&](const Finding& finding) { return finding.file == file; });
  if (firstProblem != 0) {
    Problem(file, 0, text, firstProblem);
  } else {
    Warning(file, 0, text);
  }
}

void CheckFindings::PrintTo(CheckFrame& frame, Reading reading, int records) {
  // The data file first, by its lines, each line's findings as they came
  // and those of the file as a whole after them; then the other files, in
  // the order they were looked at.
  const auto rank = [](const Finding& finding) {
    const bool dataFile = finding.file == kDataFileOnDisk;
    return std::pair{dataFile ? 0 : 1, dataFile && finding.line != 0 ? finding.line : UINT32_MAX};
  };
  std::stable_sort(findings_.begin(), findings_.end(),
                   [&](const Finding& a, const Finding& b) { return rank(a) < rank(b); });
  const std::string shown(frame.Place().shownDirectory);
  for (const Finding& finding : findings_) {
    std::string line = shown + std::string(finding.file);
    if (finding.line != 0) {
      line += ':' + std::to_string(finding.line);
    }
    frame.Print(line + ": " + finding.text);
  }

  std::string summary = shown + std::string(kDataFileOnDisk);
  switch (reading) {
    case Reading::NotRead:
      summary += ": not read";
      break;
    case Reading::ToTheEnd:
      summary += ": " + Counted(records, "record", "records");
      break;
    case Reading::Stopped:
      summary += ": " + Counted(records, "record", "records") + " before the check stopped";
      break;
  }
  // The line opens with the data file's name, but both counts cover the findings about every file.
  summary +=
      problems_ == 0 ? ", no problem found" : ", " + Counted(problems_, "problem", "problems");
  if (warnings_ > 0) {
    summary += ", " + Counted(warnings_, "warning", "warnings");
  }
  frame.Print(summary);
}

}  // namespace dialsort
