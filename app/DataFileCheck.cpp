#include "app/DataFileCheck.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/CallSites.h"
#include "app/CheckFindings.h"
#include "app/DataFileEncoding.h"
#include "app/DataFileWarnings.h"
#include "app/ExplanationWording.h"
#include "app/GapExchangeSort.h"
#include "app/ListingSideCheck.h"
#include "app/ListingSizes.h"
#include "app/LoadRecords.h"
#include "app/ProgramFiles.h"
#include "app/ProgramFlow.h"

namespace dialsort {
namespace {

// A number that the grammar refuses stops a run but not the check: its
// field has been read to its end, so the next record starts right after it.
bool CheckGoesOnAfter(const ReportedFailure& failure) {
  return failure.site == call_site::kReadAreaCode &&
         (failure.Number() == ErrorNumber::Overflow ||
          failure.Number() == ErrorNumber::TypeMismatch);
}

// What a run reads as it comes and a check cannot read without taking it
// from whatever gives it, or waiting for it: a FIFO, a device, any other
// special file. The words say so; nothing when the data file is none.
std::string_view ReadAsItComes(const platform::FileLook& dataFile) {
  switch (dataFile.kind) {
    case platform::LookedKind::Fifo:
      return "it is a FIFO: a run reads the data as they come through it; the check does not "
             "open it, since that would wait for a writer and take the data from it";
    case platform::LookedKind::CharacterDevice:
      return "it is a character device: a run reads what the device gives; the check does not "
             "open it, since that could wait and would take what it reads from the device";
    case platform::LookedKind::Other:
      return dataFile.cause == platform::FailureCause::Unknown
                 ? "it is a special file: a run reads it as it comes; the check does not open it"
                 : std::string_view();
    default:
      return {};
  }
}

std::string LongNameText(const Text& name) {
  ExplanationText text;
  DescribeLongName(name, text);
  return std::string(text.View());
}

// The names too long for their column, in rows 1 to `lastRow`. A run stops
// on such a name when a listing line takes its row: the listings take every
// row the sorts cover and the one after them, the record read last, only
// when the last line reaches past them (when the records less one are not a
// multiple of three). `loadComplete` says the records are all known.
void CheckNames(const RecordTable& table, int lastRow, bool loadComplete, CheckFindings& findings) {
  for (int row = 1; row <= lastRow; ++row) {
    const Text& name = table.stateName[row];
    if (!IsLongName(name)) {
      continue;
    }
    const std::uint32_t line = table.origin[row].line;
    const bool lastRecordUnlisted =
        loadComplete && row == lastRow && (lastRow - 1) % kEntriesPerLine == 0;
    if (lastRecordUnlisted) {
      findings.Note(kDataFileOnDisk, line,
                    LongNameText(name) +
                        "; the listings do not show the record read last here, so a run "
                        "does not stop on it");
      continue;
    }
    findings.Problem(kDataFileOnDisk, line, LongNameText(name),
                     static_cast<std::uint8_t>(ErrorNumber::IllegalFunctionCall));
  }
}

}  // namespace

int CheckDataFile(CheckFrame& frame) {
  DataFileServices& io = frame.Io();
  const FilePlace place = frame.Place();
  // The table and the pad text claim their room in the text space as in a
  // run, so that the space runs out at the same field as it would there.
  const auto table = std::make_unique<RecordTable>();
  std::optional<Text> padText;
  CheckFindings findings;

  // The data file as a look finds it, before anything opens it.
  const auto looked = place.system.LookAt(std::string(kDataFileOnDisk));
  const platform::FileLook dataFile = looked.Ok() ? looked.value : platform::FileLook{};
  if (const std::string_view asItComes = ReadAsItComes(dataFile); !asItComes.empty()) {
    findings.Note(kDataFileOnDisk, 0, asItComes);
    CheckListingSide(frame, dataFile, nullptr, findings);
    findings.PrintTo(frame, CheckFindings::Reading::NotRead, 0);
    return findings.AnyProblem() ? kCheckFoundProblems : 0;
  }
  const DataFileEncoding encoding = DataFileEncodingOf(place.system);

  if (const auto failure = frame.Run([&] {
        padText = io.MakeText(call_site::kSetPadText, kPadSpaces);
        OpenDataFile(io);
      })) {
    findings.Problem(*failure, *table, place);
    CheckListingSide(frame, dataFile, nullptr, findings);
    findings.PrintTo(frame, CheckFindings::Reading::NotRead, 0);
    return kCheckFoundProblems;
  }

  bool readToTheEnd = false;
  bool endedInsideARecord = false;
  int records = 0;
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
      ++records;
      WarnAboutRecord(*table, RowIndex(table->entryCount), frame.LastNumberField(), findings);
      continue;
    }
    findings.Problem(*failure, *table, place, recordStart.line);
    if (CheckGoesOnAfter(*failure)) {
      ++records;
      continue;
    }
    endedInsideARecord = failure->Number() == ErrorNumber::InputPastEndOfFile;
    if (!endedInsideARecord) {
      findings.Note(kDataFileOnDisk, recordStart.line, "the check reads no further");
    }
    break;
  }

  // The records begun, the one a failure stopped in included.
  const int recordsBegun = std::min(RowIndex(table->entryCount), RecordTable::kLastRow);
  // The sizes of the listings, once the records are all known and a run
  // would get as far as writing them.
  std::optional<ListingSizes> sizes;
  if (readToTheEnd) {
    if (const auto failure = frame.Run([&] { CloseDataFile(*table, io); })) {
      findings.Problem(*failure, *table, place);
    } else if (const auto sorted = frame.Run([&] {
                 // The run's own first sort: too few records stop it as they
                 // stop a run. It only reorders the sorted rows, which the
                 // listings show whatever their order.
                 GapExchangeSort(*table, SortKey::StateName, io.Calls());
               })) {
      findings.Problem(*sorted, *table, place);
    } else {
      sizes = ListingSizesOf(*table);
    }
  }
  CheckNames(*table, recordsBegun, readToTheEnd, findings);

  // Data that end inside a record say it with their problem already.
  if (loneLineFeeds > 0 && !endedInsideARecord) {
    ExplanationText lineFeeds;
    DescribeLoneLineFeeds(loneLineFeeds, lineFeeds);
    findings.Note(kDataFileOnDisk, 0, lineFeeds.View());
  }
  if (encoding.IsUtf16()) {
    ExplanationText utf16;
    DescribeUtf16(encoding, utf16);
    findings.Retell(kDataFileOnDisk, utf16.View());
  }
  CheckListingSide(frame, dataFile, sizes ? &*sizes : nullptr, findings);
  findings.PrintTo(frame,
                   readToTheEnd || endedInsideARecord ? CheckFindings::Reading::ToTheEnd
                                                      : CheckFindings::Reading::Stopped,
                   records);
  return findings.AnyProblem() ? kCheckFoundProblems : 0;
}

}  // namespace dialsort
