#include "app/ExplanationWording.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "app/CallSites.h"
#include "app/DataFileEncoding.h"
#include "app/ListingOutlook.h"
#include "app/ListingWriter.h"
#include "app/MissingDataFile.h"
#include "app/ProgramFiles.h"
#include "errors/FileFailureText.h"
#include "textio/FieldBlanks.h"
#include "textio/NumberFieldShape.h"
#include "textio/StringSpace.h"

namespace dialsort {
namespace {

// The fewest records for which the sort's first pass has a gap to divide by.
constexpr int kFewestRecordsToSort = 3;

bool IsSiteOf(const call_site::EntrySites (&lines)[kEntriesPerLine], CallSite site, bool fillOnly) {
  // An entry without a call of some kind holds the empty site, which no call
  // of the listings is.
  if (site == CallSite{}) {
    return false;
  }
  return std::any_of(std::begin(lines), std::end(lines), [&](const call_site::EntrySites& entry) {
    return site == entry.fillName ||
           (!fillOnly && (site == entry.joinSeparator || site == entry.numberText ||
                          site == entry.joinName || site == entry.joinCodeToName));
  });
}

// The fill of a name from the pad text, in either listing: where a name too
// long for its column raises.
bool IsNameFill(CallSite site) {
  return IsSiteOf(call_site::kNameLineEntries, site, true) ||
         IsSiteOf(call_site::kCodeLineEntries, site, true);
}

// The listing whose line was being built at `site`, or none.
std::string_view ListingBuiltAt(CallSite site) {
  if (IsSiteOf(call_site::kNameLineEntries, site, false)) {
    return kNameListingOnDisk;
  }
  return IsSiteOf(call_site::kCodeLineEntries, site, false) ? kCodeListingOnDisk
                                                            : std::string_view();
}

// The first row, in table order, whose name is too long for its column:
// the listing that stops on such a name stops on this one, since its lines
// take the rows in order. 0 when there is none.
int FirstLongRow(const RecordTable& table) {
  for (int row = 1; row <= RecordTable::kLastRow; ++row) {
    if (IsLongName(table.stateName[row])) {
      return row;
    }
  }
  return 0;
}

// The row that loading was filling: the one the entry count has reached.
int RowBeingLoaded(const RecordTable& table) {
  return std::clamp(RowIndex(table.entryCount), 1, RecordTable::kLastRow);
}

// The rule of a type mark that a number does not fit. A decimal number is
// held against it as written: % and & take digits alone, so 205.0 and 2E2
// fit neither, whatever their value; then the value must lie in the mark's
// range.
void DescribeMarkRule(const NumberFieldShape& shape, ExplanationText& text) {
  if (shape.typeMark != '%' && shape.typeMark != '&') {
    text << " does not fit its type mark";
    return;
  }
  text << " does not fit its type mark: " << std::string_view(&shape.typeMark, 1);
  if (shape.decimalForm && !shape.digitsAlone) {
    text << " takes digits alone, without a point or an exponent";
    return;
  }
  text << (shape.typeMark == '%' ? " takes a whole number from -32768 to 32767"
                                 : " takes a whole number from -2147483648 to 2147483647");
}

// The bytes that the names of the rows before `row` hold in the text space.
std::uint64_t NameBytesBefore(const RecordTable& table, int row) {
  std::uint64_t bytes = 0;
  for (int before = 1; before < row; ++before) {
    bytes += table.stateName[before].Length();
  }
  return bytes;
}

// A field that the text space had no room for. A text field is held twice
// while it is stored (as it is read, and as the row's name), so a first
// name of nearly half the space fills it on its own.
void DescribeFieldWithoutRoom(const FieldConcerned& field, const RecordTable& table,
                              ExplanationText& text) {
  const int row = RowBeingLoaded(table);
  const std::uint64_t before = NameBytesBefore(table, row);
  text << "the text space of " << std::uint64_t{StringSpace::kDefaultCapacity}
       << " bytes has no room left for this field of " << std::uint64_t{field.Length()} << " bytes";
  if (before == 0) {
    text << (row <= 1 ? " (there is no name before it" : " (the names before it are empty")
         << "; a name is held twice while it is stored)";
    return;
  }
  text << " (the " << std::uint64_t{static_cast<std::uint64_t>(row - 1)}
       << (row == 2 ? " name before it holds " : " names before it hold ") << before << " bytes)";
}

void DescribeNumber(const FieldConcerned& field, ExplanationText& text) {
  text << "number ";
  text.Quoted(field.FirstBytes(), field.Length());
}

void ExplainField(ErrorNumber number, const FieldConcerned& field, const RecordTable& table,
                  Explanation& said) {
  said.file = kDataFileOnDisk;
  said.line = field.Start().line;
  ExplanationText& text = said.text;
  switch (number) {
    case ErrorNumber::IllegalFunctionCall:
      text << "a field longer than " << std::uint64_t{field.Length()}
           << " bytes is too long for a text";
      return;
    case ErrorNumber::Overflow:
      DescribeNumber(field, text);
      text << " is too large for a single-precision value";
      return;
    case ErrorNumber::TypeMismatch:
      DescribeNumber(field, text);
      DescribeMarkRule(DescribeNumberField(field.FirstBytes()), text);
      return;
    case ErrorNumber::OutOfStringSpace:
      DescribeFieldWithoutRoom(field, table, text);
      return;
    default:
      // A failure of the file itself while the field was read.
      said.line = 0;
      return;
  }
}

// Runs a look at the files for an explanation; false when it has no memory
// to make (an explanation is made after any failure, that one included).
template <typename Look>
bool Looked(Look&& look) {
  try {
    return look();
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Failures that come from what the data file holds rather than from the
// file itself: a UTF-16 file gives them all.
bool ComesFromTheData(const ReportedFailure& failure) {
  if (failure.detail.file.Known()) {
    return false;
  }
  switch (failure.Number()) {
    case ErrorNumber::IllegalFunctionCall:
    case ErrorNumber::Overflow:
    case ErrorNumber::SubscriptOutOfRange:
    case ErrorNumber::DivisionByZero:
    case ErrorNumber::TypeMismatch:
    case ErrorNumber::OutOfStringSpace:
    case ErrorNumber::InputPastEndOfFile:
      return true;
    default:
      return false;
  }
}

// A record past the last row: what it begins with, as far as the reader
// could see ahead. Blanks or a line end there are what an empty line or
// blanks after the last record make of a 1001st record.
void DescribeRecordPastTheTable(const FieldConcerned& ahead, ExplanationText& text) {
  static_assert(RecordTable::kLastRow % 100 == 0, "the ordinal below ends in \"st\"");
  text << "more than " << std::uint64_t{RecordTable::kLastRow} << " records";
  if (!ahead.Known()) {
    return;
  }
  std::string_view bytes = ahead.FirstBytes();
  const std::size_t first =
      std::find_if_not(bytes.begin(), bytes.end(), [](char byte) { return IsLeadingBlank(byte); }) -
      bytes.begin();
  const bool blanks = first > 0 && bytes.substr(0, first).find('\n') == std::string_view::npos;
  bytes.remove_prefix(first);
  if (bytes.empty() || bytes.front() == '\r') {
    text << ": after the " << std::uint64_t{RecordTable::kLastRow} << "th "
         << (blanks ? "come blanks, which start" : "comes an empty line, which starts") << " a "
         << std::uint64_t{RecordTable::kLastRow + 1} << "st record (take "
         << (blanks ? "them" : "it") << " out)";
    return;
  }
  const std::size_t lineEnd = std::min(bytes.find_first_of("\r\n"), bytes.size());
  text << ": the " << std::uint64_t{RecordTable::kLastRow + 1} << "st begins ";
  text.Quoted(bytes.substr(0, lineEnd), lineEnd);
}

// The explanation of a listing that a run could not open, from a look at it
// now, when the look finds the open refused with the same error: then its
// words are those of --check. The files the run had opened before it are
// looked at again to tell a listing that is one of them.
bool ExplainListingOpen(std::string_view listing, ErrorNumber number, const FilePlace& place,
                        ExplanationText& text) {
  return Looked([&] {
    std::vector<EarlierFile> earlier;
    const std::string_view before[] = {kDataFileOnDisk, kNameListingOnDisk};
    for (const std::string_view name : before) {
      if (name == listing) {
        break;
      }
      const auto look = place.system.LookAt(std::string(name));
      if (look.Ok()) {
        earlier.push_back({name, look.value.identity, {}});
      }
    }
    const ListingOutlook outlook = LookAtListing(listing, place, earlier);
    if (!outlook.looked || outlook.number != number || outlook.words.Empty()) {
      return false;
    }
    text << outlook.words.View();
    return true;
  });
}

}  // namespace

bool IsLongName(const Text& name) {
  return name.Length() > static_cast<std::size_t>(kNameColumnWidth);
}

void DescribeLongName(const Text& name, ExplanationText& text) {
  text << "state name ";
  text.Quoted(name.View(), name.Length());
  text << " is " << std::uint64_t{name.Length()} << " bytes; a listing holds at most "
       << std::uint64_t{kNameColumnWidth};
}

void DescribeLoneLineFeeds(std::uint32_t count, ExplanationText& text) {
  const bool one = count == 1;
  text << std::uint64_t{count}
       << (one ? " line feed has no carriage return before it"
               : " line feeds have no carriage return before them")
       << "; a line feed alone ends no line and no field, so the fields run on across "
       << (one ? "that line" : "those lines") << " (convert the line ends to CR LF)";
}

Explanation ExplainFailure(const ReportedFailure& failure, const RecordTable& table,
                           const FilePlace& place) {
  Explanation said;
  if (!failure.IsNumbered()) {
    return said;
  }
  const ErrorNumber number = failure.Number();
  const FailureDetail& detail = failure.detail;
  ExplanationText& text = said.text;

  // A data file in UTF-16 is read, but not as its writer meant: whatever it
  // stops on comes from that.
  if (ComesFromTheData(failure)) {
    DataFileEncoding encoding;
    if (Looked([&] {
          encoding = DataFileEncodingOf(place.system);
          return encoding.IsUtf16();
        })) {
      said.file = kDataFileOnDisk;
      DescribeUtf16(encoding, text);
      return said;
    }
  }

  // Failures that the table tells more about than the services.
  if (number == ErrorNumber::IllegalFunctionCall && IsNameFill(failure.site)) {
    if (const int row = FirstLongRow(table); row != 0) {
      said.file = kDataFileOnDisk;
      said.line = table.origin[row].line;
      DescribeLongName(table.stateName[row], text);
      return said;
    }
  }
  if (number == ErrorNumber::InputPastEndOfFile) {
    said.file = kDataFileOnDisk;
    // The name was read, so the record began where its origin says;
    // otherwise the name field itself found the end.
    said.line = failure.site == call_site::kReadAreaCode ? table.origin[RowBeingLoaded(table)].line
                                                         : detail.field.Start().line;
    text << "the data end inside a record";
    if (detail.field.LoneLineFeeds() > 0) {
      text << ": ";
      DescribeLoneLineFeeds(detail.field.LoneLineFeeds(), text);
    }
    return said;
  }
  if (number == ErrorNumber::SubscriptOutOfRange) {
    said.file = kDataFileOnDisk;
    if (detail.field.Known()) {
      said.line = detail.field.Start().line;
    }
    DescribeRecordPastTheTable(detail.field, text);
    return said;
  }
  if (number == ErrorNumber::DivisionByZero) {
    const int records = RowIndex(table.entryCount) + 1;
    said.file = kDataFileOnDisk;
    text << std::uint64_t{static_cast<std::uint64_t>(std::max(records, 0))}
         << (records == 1 ? " record" : " records") << "; the sort needs at least "
         << std::uint64_t{kFewestRecordsToSort};
    return said;
  }

  // A field of the data file that was being read.
  if (detail.field.Known()) {
    ExplainField(number, detail.field, table, said);
    if (!text.Empty()) {
      return said;
    }
  }

  // A listing line that was being built.
  if (const std::string_view listing = ListingBuiltAt(failure.site); !listing.empty()) {
    if (number == ErrorNumber::OutOfStringSpace) {
      said.file = listing;
      text << "the text space of " << std::uint64_t{StringSpace::kDefaultCapacity}
           << " bytes has no room left for a listing line (the names fill it)";
      return said;
    }
  }

  // A file that was being opened, read, written or closed, as a look at it
  // tells it where that says more than the system did.
  if (detail.file.Known()) {
    said.file = detail.file.Name();
    const bool dataFile = said.file == kDataFileOnDisk;
    if (dataFile && failure.site == call_site::kOpenDataFile &&
        number == ErrorNumber::FileNotFound &&
        Looked([&] { return DescribeMissingDataFile(place, text); })) {
      return said;
    }
    // A file that another program holds says as much as a look would, which
    // would only wait for the hold again.
    if (!dataFile && failure.site == call_site::kOpenListing &&
        detail.file.Cause() != platform::FailureCause::FileBusy &&
        ExplainListingOpen(said.file, number, place, text)) {
      return said;
    }
    text << FileFailureText(number, dataFile ? FileUse::Reading : FileUse::Writing,
                            detail.file.Cause());
    return said;
  }
  if (number == ErrorNumber::OutOfMemory) {
    text << kNoMemoryLeft;
  }
  return said;
}

}  // namespace dialsort
