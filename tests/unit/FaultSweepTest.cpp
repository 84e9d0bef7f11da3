// Every file-system call of a whole run, made to fail in every way it can
// fail, one call per run: the run must end with the report of the right
// error at the right place, leave no handle open and keep in each listing
// file what was handed to its channel before the failure. Runs that start
// with old listing files longer than the new ones check that no old tail is
// ever left behind new bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/CallSites.h"
#include "fakes/FakeFileSystem.h"
#include "platform/OsResult.h"
#include "tests/unit/InProcessRun.h"

namespace dialsort {
namespace {

using platform::FailureKind;
using platform::FsOperation;
using Call = platform::FakeFileSystem::Call;

constexpr std::string_view kDataPath = "/work/AC.DAT";
constexpr std::string_view kNamesHeading = "Sorting by State name\r\n";
constexpr std::string_view kCodesHeading = "Sorting by Area code\r\n";
constexpr std::size_t kBlockSize = 512;

// What a call does in the run: the operation and, for the calls of opening,
// which step of the opening it is.
enum class CallRole : std::uint8_t {
  InputOpen,
  OutputOpen,    // the first write-only open of a listing
  OutputCreate,  // creating the listing that the first open did not find
  CreatedClose,  // closing the handle that the creation returned
  OutputReopen,  // the write-only open after the creation
  DeviceQuery,
  RawMode,
  Read,
  Write,
  Cut,
  SeekToEnd,
  Close,
  AnyFileCall,  // rows that hold for every call
};

// Where the failing call's file lies. Until the device query has answered,
// an opened file counts as one on a disk.
enum class Medium : std::uint8_t { Disk, CharacterDevice, Either };

// One expectation: this call, on this medium, failing with this kind, ends
// the run with this error. Kind None stands for a call that succeeds but
// moves fewer bytes than asked; error 0 for a run that must end exactly like
// the clean run.
struct Expectation {
  CallRole role = CallRole::AnyFileCall;
  Medium medium = Medium::Either;
  FailureKind kind = FailureKind::None;
  int error = 0;
};

// From the failure table of opening, the flushing and closing rules of the
// channels and the device-failure table of the error reports. A first open
// that finds no file is not a failure (it leads to the creation), so it has
// no row.
constexpr Expectation kExpectations[] = {
    {CallRole::InputOpen, Medium::Disk, FailureKind::FileNotFound, 53},
    {CallRole::InputOpen, Medium::Disk, FailureKind::PathNotFound, 76},
    {CallRole::InputOpen, Medium::Disk, FailureKind::AccessDenied, 75},
    {CallRole::InputOpen, Medium::Disk, FailureKind::SharingViolation, 70},
    {CallRole::InputOpen, Medium::Disk, FailureKind::LockViolation, 70},
    {CallRole::InputOpen, Medium::Disk, FailureKind::TooManyOpenFiles, 53},
    {CallRole::InputOpen, Medium::Disk, FailureKind::NoDirectoryEntry, 53},
    {CallRole::InputOpen, Medium::Disk, FailureKind::Other, 53},

    {CallRole::OutputOpen, Medium::Disk, FailureKind::PathNotFound, 76},
    {CallRole::OutputOpen, Medium::Disk, FailureKind::AccessDenied, 75},
    {CallRole::OutputOpen, Medium::Disk, FailureKind::SharingViolation, 70},
    {CallRole::OutputOpen, Medium::Disk, FailureKind::LockViolation, 70},
    {CallRole::OutputOpen, Medium::Disk, FailureKind::TooManyOpenFiles, 67},
    {CallRole::OutputOpen, Medium::Disk, FailureKind::NoDirectoryEntry, 67},
    {CallRole::OutputOpen, Medium::Disk, FailureKind::Other, 67},

    {CallRole::OutputCreate, Medium::Disk, FailureKind::FileNotFound, 53},
    {CallRole::OutputCreate, Medium::Disk, FailureKind::PathNotFound, 67},
    {CallRole::OutputCreate, Medium::Disk, FailureKind::AccessDenied, 75},
    {CallRole::OutputCreate, Medium::Disk, FailureKind::SharingViolation, 75},
    {CallRole::OutputCreate, Medium::Disk, FailureKind::LockViolation, 75},
    {CallRole::OutputCreate, Medium::Disk, FailureKind::TooManyOpenFiles, 67},
    {CallRole::OutputCreate, Medium::Disk, FailureKind::NoDirectoryEntry, 67},
    {CallRole::OutputCreate, Medium::Disk, FailureKind::Other, 67},

    {CallRole::CreatedClose, Medium::Disk, FailureKind::AccessDenied, 75},
    {CallRole::CreatedClose, Medium::Disk, FailureKind::SharingViolation, 70},
    {CallRole::CreatedClose, Medium::Disk, FailureKind::LockViolation, 70},
    {CallRole::CreatedClose, Medium::Disk, FailureKind::Other, 75},
    {CallRole::CreatedClose, Medium::Disk, FailureKind::MediumFull, 61},

    {CallRole::OutputReopen, Medium::Disk, FailureKind::FileNotFound, 53},
    {CallRole::OutputReopen, Medium::Disk, FailureKind::PathNotFound, 67},
    {CallRole::OutputReopen, Medium::Disk, FailureKind::AccessDenied, 75},
    {CallRole::OutputReopen, Medium::Disk, FailureKind::SharingViolation, 70},
    {CallRole::OutputReopen, Medium::Disk, FailureKind::LockViolation, 70},
    {CallRole::OutputReopen, Medium::Disk, FailureKind::TooManyOpenFiles, 67},
    {CallRole::OutputReopen, Medium::Disk, FailureKind::NoDirectoryEntry, 67},
    {CallRole::OutputReopen, Medium::Disk, FailureKind::Other, 67},

    {CallRole::DeviceQuery, Medium::Disk, FailureKind::AccessDenied, 57},
    {CallRole::DeviceQuery, Medium::Disk, FailureKind::Other, 57},
    {CallRole::RawMode, Medium::CharacterDevice, FailureKind::AccessDenied, 57},
    {CallRole::RawMode, Medium::CharacterDevice, FailureKind::Other, 57},

    {CallRole::Read, Medium::Disk, FailureKind::AccessDenied, 75},
    {CallRole::Read, Medium::Disk, FailureKind::SharingViolation, 70},
    {CallRole::Read, Medium::Disk, FailureKind::LockViolation, 70},
    {CallRole::Read, Medium::Disk, FailureKind::Other, 75},
    {CallRole::Read, Medium::Disk, FailureKind::None, 0},

    {CallRole::Write, Medium::Either, FailureKind::AccessDenied, 75},
    {CallRole::Write, Medium::Either, FailureKind::SharingViolation, 70},
    {CallRole::Write, Medium::Either, FailureKind::LockViolation, 70},
    {CallRole::Write, Medium::Either, FailureKind::Other, 75},
    {CallRole::Write, Medium::Disk, FailureKind::None, 61},
    {CallRole::Write, Medium::CharacterDevice, FailureKind::None, 57},

    {CallRole::Cut, Medium::Disk, FailureKind::AccessDenied, 75},
    {CallRole::Cut, Medium::Disk, FailureKind::SharingViolation, 70},
    {CallRole::Cut, Medium::Disk, FailureKind::LockViolation, 70},
    {CallRole::Cut, Medium::Disk, FailureKind::Other, 75},

    {CallRole::SeekToEnd, Medium::Disk, FailureKind::AccessDenied, 75},
    {CallRole::SeekToEnd, Medium::Disk, FailureKind::SharingViolation, 70},
    {CallRole::SeekToEnd, Medium::Disk, FailureKind::LockViolation, 70},
    {CallRole::SeekToEnd, Medium::Disk, FailureKind::Other, 75},

    {CallRole::Close, Medium::Either, FailureKind::AccessDenied, 75},
    {CallRole::Close, Medium::Either, FailureKind::SharingViolation, 70},
    {CallRole::Close, Medium::Either, FailureKind::LockViolation, 70},
    {CallRole::Close, Medium::Either, FailureKind::Other, 75},
    {CallRole::Close, Medium::Disk, FailureKind::MediumFull, 61},
    {CallRole::Close, Medium::CharacterDevice, FailureKind::MediumFull, 57},

    {CallRole::AnyFileCall, Medium::Disk, FailureKind::WriteProtected, 70},
    {CallRole::AnyFileCall, Medium::Disk, FailureKind::NoSuchUnit, 68},
    {CallRole::AnyFileCall, Medium::Disk, FailureKind::OutOfPaper, 27},
    {CallRole::AnyFileCall, Medium::Disk, FailureKind::WriteFault, 25},
    {CallRole::AnyFileCall, Medium::Disk, FailureKind::NotReady, 71},
    {CallRole::AnyFileCall, Medium::Disk, FailureKind::MediumNotRecognised, 72},
    {CallRole::AnyFileCall, Medium::Disk, FailureKind::DeviceFailure, 57},
    {CallRole::AnyFileCall, Medium::CharacterDevice, FailureKind::WriteProtected, 70},
    {CallRole::AnyFileCall, Medium::CharacterDevice, FailureKind::NoSuchUnit, 68},
    {CallRole::AnyFileCall, Medium::CharacterDevice, FailureKind::OutOfPaper, 27},
    {CallRole::AnyFileCall, Medium::CharacterDevice, FailureKind::WriteFault, 25},
    {CallRole::AnyFileCall, Medium::CharacterDevice, FailureKind::NotReady, 24},
    {CallRole::AnyFileCall, Medium::CharacterDevice, FailureKind::MediumNotRecognised, 57},
    {CallRole::AnyFileCall, Medium::CharacterDevice, FailureKind::DeviceFailure, 57},
};

// The texts of the error numbers above, from the table of error messages.
struct ErrorText {
  int error = 0;
  std::string_view text;
};
constexpr ErrorText kErrorTexts[] = {
    {24, "Device timeout"}, {25, "Device fault"},       {27, "Out of paper"},
    {53, "File not found"}, {57, "Device I/O error"},   {61, "Disk full"},
    {67, "Too many files"}, {68, "Device unavailable"}, {70, "Permission denied"},
    {71, "Disk not ready"}, {72, "Disk-media error"},   {75, "Path/File access error"},
    {76, "Path not found"},
};

std::string_view TextOf(int error) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.error == error) {
      return entry.text;
    }
  }
  return "(no text)";
}

// Byte counts for the shortened transfers: a write that takes nothing or a
// few bytes (a full medium), a read that delivers only a few bytes.
constexpr std::size_t kShortWrites[] = {0, 7};
constexpr std::size_t kShortReads[] = {1, 5};

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One listing file of the clean run: where its lines stand in standard
// output, and where the main program closes it.
struct Listing {
  std::string path;
  bool isDevice = false;
  std::size_t shownFrom = 0;  // offset of its first line in standard output
  std::string bytes;          // every byte handed to its channel
  CallSite closeSite;
  std::size_t createIndex = std::string::npos;  // log index of its creation
  std::size_t cutIndex = std::string::npos;     // log index of its cut to length 0
  std::size_t writeCount = 0;
};

// One call of the clean run and what a failure there must leave behind.
struct PlannedCall {
  std::size_t index = 0;  // in the clean log
  Call call;
  CallRole role = CallRole::AnyFileCall;
  Medium medium = Medium::Disk;
  CallSite site;
  int occurrence = 0;             // among the calls of this operation on this path
  std::size_t shown = 0;          // bytes of standard output before the report
  int listing = -1;               // the listing the call works on, if any
  std::size_t handedOver = 0;     // bytes handed to that listing's channel so far
  std::size_t writtenBefore = 0;  // bytes of it on disk before this call
  bool closing = false;           // part of closing the listing's channel
};

// The clean run of one scenario and its calls, each with its place in the run.
class RunPlan {
 public:
  // `oldListing`: the bytes that each listing file on disk holds before the
  // run (none when empty: the files do not exist).
  RunPlan(std::string data, std::vector<std::string> devicePaths, std::string oldListing)
      : data_(std::move(data)),
        devicePaths_(std::move(devicePaths)),
        oldListing_(std::move(oldListing)) {
    testing::InProcessRun clean(data_);
    Prepare(clean);
    clean.Start();
    status_ = clean.status;
    output_ = clean.streams.Output();
    log_ = clean.files.Log();
    const std::size_t codesHeading = output_.find(kCodesHeading);
    if (status_ != 0 || !output_.starts_with(kNamesHeading) || codesHeading == std::string::npos) {
      return;
    }
    const std::size_t namesFrom = kNamesHeading.size();
    const std::size_t codesFrom = codesHeading + kCodesHeading.size();
    listings_ = {
        {"/work/ACDATA.A", IsDevice("/work/ACDATA.A"), namesFrom,
         output_.substr(namesFrom, codesHeading - namesFrom), call_site::kCloseNameListing},
        {"/work/ACDATA.N", IsDevice("/work/ACDATA.N"), codesFrom, output_.substr(codesFrom),
         call_site::kProgramEnd},
    };
    for (Listing& listing : listings_) {
      files_.push_back(clean.files.Contents(listing.path));
    }
    Plan();
  }

  void Prepare(testing::InProcessRun& run) const {
    for (const std::string& path : devicePaths_) {
      run.files.AddDevice(path, platform::FakeFileSystem::DeviceKind::Null);
    }
    if (!oldListing_.empty()) {
      for (const std::string_view path : {"/work/ACDATA.A", "/work/ACDATA.N"}) {
        if (!IsDevice(std::string(path))) {
          run.files.AddFile(std::string(path), oldListing_);
        }
      }
    }
  }

  const std::string& data() const { return data_; }
  int status() const { return status_; }
  const std::string& output() const { return output_; }
  const std::vector<Listing>& listings() const { return listings_; }
  const std::vector<std::string>& files() const { return files_; }
  const std::vector<PlannedCall>& calls() const { return calls_; }
  const std::string& oldListing() const { return oldListing_; }

 private:
  bool IsDevice(const std::string& path) const {
    return std::find(devicePaths_.begin(), devicePaths_.end(), path) != devicePaths_.end();
  }

  int ListingOf(const std::string& path) const {
    for (std::size_t i = 0; i < listings_.size(); ++i) {
      if (listings_[i].path == path) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  // The loading reads fields of the form name,code CR LF: the end test
  // reads the first byte of a line (and the end of the data), the name's
  // read the rest of the name and its comma, the code's read the digits and
  // the line end. A refill happens at the call that needs the byte at
  // `offset`.
  CallSite ReadSite(std::size_t offset) const {
    if (offset == 0 || offset >= data_.size() || data_[offset - 1] == '\n') {
      return call_site::kTestDataEnd;
    }
    const std::size_t lineStart = data_.rfind('\n', offset - 1) + 1;  // npos + 1 is 0
    const std::size_t comma = data_.find(',', lineStart);
    return offset <= comma ? call_site::kReadStateName : call_site::kReadAreaCode;
  }

  // Standard output up to the end of the listing line that holds byte
  // `offset` of the listing: that line has been shown when it is written.
  std::size_t ShownThroughLineOf(const Listing& listing, std::size_t offset) const {
    const std::size_t lineEnd = listing.bytes.find('\n', offset);
    return listing.shownFrom + (lineEnd == std::string::npos ? listing.bytes.size() : lineEnd + 1);
  }

  void Plan() {
    for (std::size_t i = 0; i < log_.size(); ++i) {
      if (log_[i].operation == FsOperation::Create) {
        listings_[ListingOf(log_[i].path)].createIndex = i;
      }
      if (log_[i].operation == FsOperation::CutAtCurrentPosition) {
        listings_[ListingOf(log_[i].path)].cutIndex = i;
      }
      if (log_[i].operation == FsOperation::Write && ListingOf(log_[i].path) >= 0) {
        ++listings_[ListingOf(log_[i].path)].writeCount;
      }
    }
    std::size_t dataRead = 0;
    std::vector<std::size_t> writesSoFar(listings_.size(), 0);
    for (std::size_t i = 0; i < log_.size(); ++i) {
      PlannedCall planned;
      planned.index = i;
      planned.call = log_[i];
      const Call& call = log_[i];
      planned.occurrence = static_cast<int>(std::count_if(
          log_.begin(), log_.begin() + static_cast<std::ptrdiff_t>(i) + 1, [&](const Call& other) {
            return other.operation == call.operation && other.path == call.path;
          }));
      const std::string& path = call.path;
      const bool onData = path == kDataPath;
      planned.listing = ListingOf(path);
      const Listing* listing = planned.listing >= 0 ? &listings_[planned.listing] : nullptr;
      planned.site = onData ? call_site::kOpenDataFile : call_site::kOpenListing;
      planned.shown = onData ? 0 : listing->shownFrom;
      switch (call.operation) {
        case FsOperation::OpenReadOnly:
          planned.role = CallRole::InputOpen;
          break;
        case FsOperation::OpenWriteOnly:
          planned.role = i >= 2 && log_[i - 1].operation == FsOperation::Close &&
                                 log_[i - 2].operation == FsOperation::Create
                             ? CallRole::OutputReopen
                             : CallRole::OutputOpen;
          break;
        case FsOperation::Create:
          planned.role = CallRole::OutputCreate;
          break;
        case FsOperation::IsCharacterDevice:
          planned.role = CallRole::DeviceQuery;
          break;
        case FsOperation::SetRawMode:
          planned.role = CallRole::RawMode;
          planned.medium = Medium::CharacterDevice;
          break;
        case FsOperation::Read:
          planned.role = CallRole::Read;
          planned.site = ReadSite(dataRead);
          dataRead += call.bytesMoved;
          break;
        case FsOperation::Close:
          if (i >= 1 && log_[i - 1].operation == FsOperation::Create) {
            planned.role = CallRole::CreatedClose;
            break;
          }
          planned.role = CallRole::Close;
          if (onData) {
            planned.site = call_site::kCloseDataFile;
            break;
          }
          [[fallthrough]];
        case FsOperation::SeekToEnd:
        case FsOperation::CutAtCurrentPosition:
        case FsOperation::Write:
          PlanListingCall(planned, *listing, writesSoFar[planned.listing]);
          break;
        case FsOperation::ProbeForWriting:
        case FsOperation::LookAt:
        case FsOperation::VisitNames:
          ADD_FAILURE() << "a run that goes well looks at no file";
          break;
      }
      calls_.push_back(planned);
    }
  }

  // A listing's bytes reach it in blocks of 512 while its lines are written
  // (when the 513th byte arrives; the first block's write is preceded by the
  // cut to length 0) and the rest when its channel is closed. A character
  // device takes every byte on its own while the lines are written.
  void PlanListingCall(PlannedCall& planned, const Listing& listing, std::size_t& writesSoFar) {
    if (listing.isDevice) {
      planned.medium = Medium::CharacterDevice;
    }
    switch (planned.call.operation) {
      case FsOperation::Write:
        planned.role = CallRole::Write;
        ++writesSoFar;
        planned.closing = !listing.isDevice && writesSoFar == listing.writeCount;
        break;
      case FsOperation::CutAtCurrentPosition:
        planned.role = CallRole::Cut;
        planned.closing = listing.writeCount <= 1;
        break;
      case FsOperation::SeekToEnd:
        planned.role = CallRole::SeekToEnd;
        planned.closing = true;
        break;
      default:
        planned.closing = true;
        break;
    }
    if (planned.closing) {
      planned.site = listing.closeSite;
      planned.handedOver = listing.bytes.size();
      planned.shown = listing.shownFrom + listing.bytes.size();
      planned.writtenBefore = planned.role == CallRole::Write ? kBlockSize * (writesSoFar - 1) : 0;
      return;
    }
    planned.site = call_site::kWriteLine;
    const std::size_t block = std::max<std::size_t>(writesSoFar, 1);
    if (listing.isDevice) {
      planned.handedOver = block;
      planned.shown = ShownThroughLineOf(listing, block - 1);
    } else {
      planned.handedOver = kBlockSize * block;
      planned.shown = ShownThroughLineOf(listing, kBlockSize * block);
      planned.writtenBefore = planned.role == CallRole::Write ? kBlockSize * (block - 1) : 0;
    }
  }

  std::string data_;
  std::vector<std::string> devicePaths_;
  std::string oldListing_;
  int status_ = -1;
  std::string output_;
  std::vector<Call> log_;
  std::vector<Listing> listings_;
  std::vector<std::string> files_;  // the listing files after the clean run
  std::vector<PlannedCall> calls_;
};

// One fault to inject: a failure of the given kind, or (kind None) a
// transfer cut to `shortTo` bytes.
struct Injection {
  FailureKind kind = FailureKind::None;
  std::size_t shortTo = 0;
  int error = 0;
};

std::vector<Injection> InjectionsFor(const PlannedCall& planned) {
  std::vector<Injection> injections;
  for (const Expectation& row : kExpectations) {
    const bool roleFits = row.role == planned.role || row.role == CallRole::AnyFileCall;
    const bool mediumFits = row.medium == Medium::Either || row.medium == planned.medium;
    if (!roleFits || !mediumFits) {
      continue;
    }
    if (row.kind != FailureKind::None) {
      injections.push_back({row.kind, 0, row.error});
      continue;
    }
    const bool isRead = planned.role == CallRole::Read;
    for (const std::size_t count : isRead ? std::span<const std::size_t>(kShortReads)
                                          : std::span<const std::size_t>(kShortWrites)) {
      const std::size_t moved = isRead ? planned.call.bytesMoved : planned.call.bytesAsked;
      if (count < moved) {
        injections.push_back({FailureKind::None, count, row.error});
      }
    }
  }
  return injections;
}

std::string Describe(const PlannedCall& planned, const Injection& injection) {
  std::ostringstream text;
  text << "call " << planned.call.sequence << " " << platform::NameOf(planned.call.operation) << " "
       << planned.call.path << ": ";
  if (injection.kind == FailureKind::None) {
    text << "moves only " << injection.shortTo << " bytes";
  } else {
    text << "fails with kind " << static_cast<int>(injection.kind);
  }
  return text.str();
}

// Runs the program with the one fault and lists every way the outcome
// differs from what the fault must give.
std::vector<std::string> RunWithFault(const RunPlan& plan, const PlannedCall& planned,
                                      const Injection& injection) {
  testing::InProcessRun run(plan.data());
  plan.Prepare(run);
  if (injection.kind == FailureKind::None) {
    run.files.Shorten(planned.call.operation, injection.shortTo, planned.occurrence,
                      planned.call.path);
  } else {
    run.files.FailCallNumber(planned.call.sequence, injection.kind);
  }
  run.Start();

  std::vector<std::string> faults;
  const auto check = [&](bool holds, const std::string& what) {
    if (!holds) {
      faults.push_back(what);
    }
  };
  check(run.files.OpenHandleCount() == 0,
        std::to_string(run.files.OpenHandleCount()) + " handles left open");
  const std::vector<Listing>& listings = plan.listings();
  if (injection.error == 0) {
    check(run.status == 0, "exit status " + std::to_string(run.status) + ", expected 0");
    check(run.streams.errorOutput.empty(), "standard error holds " + run.streams.errorOutput);
    check(run.streams.Output() == plan.output(), "standard output differs from the clean run");
    for (std::size_t i = 0; i < listings.size(); ++i) {
      check(run.files.Contents(listings[i].path) == plan.files()[i],
            listings[i].path + " differs from the clean run");
    }
    return faults;
  }

  check(run.status == injection.error, "exit status " + std::to_string(run.status) + ", expected " +
                                           std::to_string(injection.error));
  // The line on standard error names the file that the failing call
  // concerned and the error's number.
  const std::string file =
      planned.listing >= 0 ? listings[planned.listing].path.substr(sizeof("/work/") - 1) : "AC.DAT";
  const std::string& said = run.streams.errorOutput;
  check(said.starts_with("dialsort: " + file + ": ") &&
            said.ends_with(" (error " + std::to_string(injection.error) + ")\n") &&
            std::count(said.begin(), said.end(), '\n') == 1,
        "standard error holds '" + said + "', expected one line about " + file);
  const std::string expectedOutput = plan.output().substr(0, planned.shown) +
                                     testing::Report(TextOf(injection.error), planned.site);
  check(run.streams.Output() == expectedOutput,
        "standard output ends with\n" +
            run.streams.Output().substr(run.streams.Output().size() -
                                        std::min<std::size_t>(run.streams.Output().size(), 90)) +
            "\nexpected\n" + expectedOutput.substr(planned.shown));
  for (std::size_t i = 0; i < listings.size(); ++i) {
    const Listing& listing = listings[i];
    if (listing.isDevice) {
      continue;
    }
    const bool thisListing = planned.listing == static_cast<int>(i);
    if (!plan.oldListing().empty()) {
      // An old file keeps its bytes whole until its cut has been made. A
      // device failure of the cut itself while the lines are written leaves
      // the channel open, and the shutdown makes the cut.
      const bool cutMade = listing.cutIndex < planned.index ||
                           (listing.cutIndex == planned.index &&
                            platform::IsDeviceFailure(injection.kind) && !planned.closing);
      if (!cutMade) {
        check(run.files.Contents(listing.path) == plan.oldListing(),
              listing.path + " lost its old bytes before its cut");
        continue;
      }
    } else {
      const bool created = listing.createIndex < planned.index;
      check(run.files.Exists(listing.path) == created,
            listing.path + (created ? " missing" : " created"));
      if (!created) {
        continue;
      }
    }
    std::size_t expected = thisListing ? planned.handedOver : listing.bytes.size();
    const bool ownWriteFailed =
        thisListing && (planned.role == CallRole::Write || planned.role == CallRole::Cut);
    // A device failure while the lines are written leaves the channel open,
    // so its buffer still reaches the file when the run ends; every other
    // failed write discards the channel with its buffer.
    if (ownWriteFailed && (!platform::IsDeviceFailure(injection.kind) || planned.closing)) {
      expected =
          planned.writtenBefore + (injection.kind == FailureKind::None ? injection.shortTo : 0);
    }
    const std::string contents = run.files.Contents(listing.path);
    check(contents == listing.bytes.substr(0, expected),
          listing.path + " holds " + std::to_string(contents.size()) +
              " bytes, expected the first " + std::to_string(expected) + " of the clean run's " +
              std::to_string(listing.bytes.size()));
  }
  return faults;
}

struct SweepCount {
  std::size_t run = 0;
  std::size_t passed = 0;
};

SweepCount Sweep(const RunPlan& plan) {
  SweepCount count;
  for (const PlannedCall& planned : plan.calls()) {
    for (const Injection& injection : InjectionsFor(planned)) {
      const std::vector<std::string> faults = RunWithFault(plan, planned, injection);
      ++count.run;
      if (faults.empty()) {
        ++count.passed;
        continue;
      }
      std::string message = Describe(planned, injection);
      for (const std::string& fault : faults) {
        message += "\n  " + fault;
      }
      ADD_FAILURE() << message;
    }
  }
  return count;
}

void SweepScenario(const char* name, std::string data, std::vector<std::string> devicePaths,
                   std::string oldListing = {}) {
  const RunPlan plan(std::move(data), std::move(devicePaths), std::move(oldListing));
  ASSERT_EQ(plan.status(), 0) << "the clean run failed";
  ASSERT_EQ(plan.listings().size(), 2u) << "the clean run shows no two listings";
  for (std::size_t i = 0; i < plan.listings().size(); ++i) {
    const Listing& listing = plan.listings()[i];
    if (listing.isDevice) {
      EXPECT_EQ(listing.writeCount, listing.bytes.size()) << listing.path;
      continue;
    }
    EXPECT_EQ(plan.files()[i], listing.bytes) << listing.path << " differs from the screen";
    EXPECT_EQ(listing.writeCount, (listing.bytes.size() + kBlockSize - 1) / kBlockSize)
        << listing.path;
  }
  const SweepCount count = Sweep(plan);
  std::cout << "[ fault sweep ] " << name << ": " << plan.calls().size() << " calls, " << count.run
            << " cases run, " << count.passed << " cases passed\n";
  ::testing::Test::RecordProperty("cases_run", static_cast<int>(count.run));
  ::testing::Test::RecordProperty("cases_passed", static_cast<int>(count.passed));
  EXPECT_GT(count.run, 0u);
}

TEST(FaultSweep, WorkedRun) {
  SweepScenario("worked run", ReadWholeFile(DIALSORT_FIXTURES "/worked-run.dat"), {});
}

TEST(FaultSweep, ExampleData) {
  SweepScenario("example data", ReadWholeFile(DIALSORT_EXAMPLES "/AC.DAT"), {});
}

// Old listing files of 10000 bytes, longer than every new listing here.
const std::string kOldListing = [] {
  std::string old;
  while (old.size() < 10000) {
    old += "old listing line\r\n";
  }
  old.resize(10000);
  return old;
}();

TEST(FaultSweep, WorkedRunOverOldListings) {
  SweepScenario("worked run over old listings", ReadWholeFile(DIALSORT_FIXTURES "/worked-run.dat"),
                {}, kOldListing);
}

TEST(FaultSweep, ExampleDataOverOldListings) {
  SweepScenario("example data over old listings", ReadWholeFile(DIALSORT_EXAMPLES "/AC.DAT"), {},
                kOldListing);
}

// The name listing goes to a character device: the device query, raw mode,
// and one write per byte.
TEST(FaultSweep, NameListingOnACharacterDevice) {
  SweepScenario("name listing on a device", ReadWholeFile(DIALSORT_FIXTURES "/worked-run.dat"),
                {"/work/ACDATA.A"});
}

}  // namespace
}  // namespace dialsort
