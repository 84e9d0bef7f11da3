// The whole run in-process on an arbitrary AC.DAT through the in-memory file
// system, with standard input and output redirected and no terminal: start-up,
// loading, both sorts and listings, shutdown. Every input ends with status 0,
// with standard output holding the two headings and the two listing files,
// or with a status that names an error the run can meet and standard output
// ending in that error's report; no handle stays open; a second run on the
// same input does exactly the same; and a check of the same input (dialsort
// --check) answers 1 exactly when the run reported, writing no file. Some
// inputs meet listings that a run cannot write (a directory, a file or a
// directory without write permission), chosen by the input's length so that
// the data stay as the fuzzer made them; the check must see them too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/DataFileCheck.h"
#include "app/DialsortProgram.h"
#include "errors/MessageTable.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeStandardStreams.h"
#include "frame/CheckFrame.h"
#include "frame/RunFrame.h"
#include "fuzz/FuzzCheck.h"
#include "platform/Os.h"

namespace {

using dialsort::ErrorNumber;
using dialsort::fuzz::Require;

// What stands where the listings go, the same for the run and the check.
enum class ListingSide : std::uint8_t {
  Free,
  OldListings,
  NameListingIsADirectory,
  CodeListingIsADirectory,
  NameListingProtected,
  DirectoryProtected,
};

ListingSide ListingSideFor(std::size_t size) {
  // Most inputs meet free listings, so that their own faults still decide.
  constexpr std::size_t kSides = 10;
  switch (size % kSides) {
    case 1:
      return ListingSide::OldListings;
    case 3:
      return ListingSide::NameListingIsADirectory;
    case 5:
      return ListingSide::CodeListingIsADirectory;
    case 7:
      return ListingSide::NameListingProtected;
    case 9:
      return ListingSide::DirectoryProtected;
    default:
      return ListingSide::Free;
  }
}

void SetUpListingSide(dialsort::platform::FakeFileSystem& files, ListingSide side) {
  switch (side) {
    case ListingSide::Free:
      break;
    case ListingSide::OldListings:
      files.AddFile("/work/ACDATA.A", "old\r\n");
      files.AddFile("/work/ACDATA.N", "old\r\n");
      break;
    case ListingSide::NameListingIsADirectory:
      files.AddDirectory("/work/ACDATA.A");
      break;
    case ListingSide::CodeListingIsADirectory:
      files.AddDirectory("/work/ACDATA.N");
      break;
    case ListingSide::NameListingProtected:
      files.AddFile("/work/ACDATA.A", "old\r\n");
      files.Protect("/work/ACDATA.A");
      break;
    case ListingSide::DirectoryProtected:
      files.Protect("/work");
      break;
  }
}

// Whether a run can end normally: only when both listings can be written.
bool ListingsWritable(ListingSide side) {
  return side == ListingSide::Free || side == ListingSide::OldListings;
}

struct RunResult {
  int status = 0;
  std::string output;
  std::string nameListing;
  std::string codeListing;
};

// The errors that a run over ordinary files can end with: a bad field or a
// cut-short record, too many records, too few for the sort, a name too long
// for its column, and text space or number range exhausted; and, where a
// listing cannot be written, the access error of its open.
bool RunCanEndWith(int status, ListingSide side) {
  switch (static_cast<ErrorNumber>(status)) {
    case ErrorNumber::PathFileAccessError:
      return !ListingsWritable(side);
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

bool IsUpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Whether the output ends with the report line of this error number: CR LF,
// its text, " in module DIALSORT at address ", the main program's code block
// and a call site, CR LF.
bool EndsWithReportOf(std::string_view output, int status) {
  std::string expected = "\r\n";
  expected += dialsort::LookupMessage(static_cast<dialsort::MessageKey>(status));
  expected += " in module DIALSORT at address 1F4C:";
  const std::size_t siteDigits = 4;
  const std::size_t length = expected.size() + siteDigits + 2;
  if (output.size() < length) {
    return false;
  }
  const std::string_view tail = output.substr(output.size() - length);
  if (tail.substr(0, expected.size()) != expected || tail.substr(length - 2) != "\r\n") {
    return false;
  }
  for (const char c : tail.substr(expected.size(), siteDigits)) {
    if (!IsUpperHex(c)) {
      return false;
    }
  }
  return true;
}

// The bytes without line-end and zero bytes: what redirected output and a
// listing file have in common for any line.
std::string WithoutLineBytes(std::string_view bytes) {
  std::string kept;
  for (const char byte : bytes) {
    if (byte != '\r' && byte != '\n' && byte != '\0') {
      kept.push_back(byte);
    }
  }
  return kept;
}

// Redirected output gets each heading and then every line of its listing. A
// line's own carriage returns and line feeds go out as CR LF and its zero
// bytes not at all, while the listing file keeps them; only a quoted name
// can hold such bytes. So without a quote in the data the two agree byte for
// byte, and with one they agree once those bytes are left out.
void RequireListingsOnOutput(std::string_view content, const RunResult& result) {
  const std::string listings = "Sorting by State name\r\n" + result.nameListing +
                               "Sorting by Area code\r\n" + result.codeListing;
  if (content.find('"') == std::string_view::npos) {
    Require(result.output == listings, "standard output holds the headings and both listings");
  } else {
    Require(WithoutLineBytes(result.output) == WithoutLineBytes(listings),
            "standard output holds the bytes of the headings and both listings");
  }
}

RunResult RunOnce(std::string_view content, ListingSide side) {
  dialsort::platform::FakeFileSystem files;
  files.AddFile("/work/AC.DAT", content);
  SetUpListingSide(files, side);
  dialsort::platform::FakeStandardStreams streams;
  streams.inputIsTerminal = false;
  streams.outputIsTerminal = false;
  dialsort::platform::Os os{files, streams, nullptr};
  RunResult result;
  result.status = dialsort::StartUp(os, dialsort::kDialsortProgram);
  Require(files.OpenHandleCount() == 0, "no handle stays open after the run");
  Require(streams.keyWaits == 0, "no pause with standard input and output redirected");
  result.output = streams.Output();
  result.nameListing = files.Contents("/work/ACDATA.A");
  result.codeListing = files.Contents("/work/ACDATA.N");
  if (result.status == 0) {
    Require(ListingsWritable(side), "a run ends normally only where it can write its listings");
    Require(files.Exists("/work/ACDATA.A") && files.Exists("/work/ACDATA.N"),
            "a normal end leaves both listing files");
    RequireListingsOnOutput(content, result);
  }
  return result;
}

// The check's status on the same data file and listing side, which it must
// leave as it found them.
int CheckOnce(std::string_view content, ListingSide side) {
  dialsort::platform::FakeFileSystem files;
  files.AddFile("/work/AC.DAT", content);
  SetUpListingSide(files, side);
  const bool nameListing = files.Exists("/work/ACDATA.A");
  const bool codeListing = files.Exists("/work/ACDATA.N");
  const std::string oldNameListing = files.Contents("/work/ACDATA.A");
  dialsort::platform::FakeStandardStreams streams;
  const int status = dialsort::RunCheck({files, streams, nullptr}, dialsort::CheckDataFile);
  Require(files.Exists("/work/ACDATA.A") == nameListing &&
              files.Exists("/work/ACDATA.N") == codeListing &&
              files.Contents("/work/ACDATA.A") == oldNameListing,
          "the check writes no listing");
  Require(files.OpenHandleCount() == 0, "no handle stays open after the check");
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const ListingSide side = ListingSideFor(size);
  const RunResult first = RunOnce(content, side);
  if (first.status != 0) {
    Require(RunCanEndWith(first.status, side), "the status names an error that a run can meet");
    Require(EndsWithReportOf(first.output, first.status),
            "standard output ends with the report of the status");
  }
  const RunResult second = RunOnce(content, side);
  Require(second.status == first.status && second.output == first.output &&
              second.nameListing == first.nameListing && second.codeListing == first.codeListing,
          "a second run on the same data does exactly the same");
  Require(CheckOnce(content, side) == (first.status == 0 ? 0 : 1),
          "the check answers 1 exactly when the run reports");
  return 0;
}
