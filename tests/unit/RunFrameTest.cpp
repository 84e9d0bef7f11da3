#include "frame/RunFrame.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "app/CallSites.h"
#include "app/DialsortProgram.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeStandardStreams.h"
#include "platform/Terminal.h"
#include "tests/unit/InProcessRun.h"

namespace dialsort {
namespace {

using platform::FailureKind;
using platform::FsOperation;

constexpr std::string_view kWorkedRun =
    "Alabama,205\r\nAlaska,907\r\nArizona,602\r\nArkansas,501\r\nCalifornia,213\r\n"
    "Colorado,303\r\nConnecticut,203\r\nDelaware,302\r\n";
constexpr std::string_view kNameListing =
    "Alabama            205    Alaska             907    Arizona            602\r\n"
    "Arkansas           501    California         213    Colorado           303\r\n"
    "Connecticut        203    Delaware           302                       0\r\n";
constexpr std::string_view kCodeListing =
    " 205  Alabama              213  California           303  Colorado          \r\n"
    " 203  Connecticut          501  Arkansas             602  Arizona           \r\n"
    " 907  Alaska               302  Delaware             0                    \r\n";

using testing::InProcessRun;
using testing::Report;

TEST(RunFrame, WorkedRunWritesBothListingsAndEndsWithStatusZero) {
  InProcessRun run(kWorkedRun);
  run.Start();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.files.Contents("/work/ACDATA.A"), kNameListing);
  EXPECT_EQ(run.files.Contents("/work/ACDATA.N"), kCodeListing);
  EXPECT_EQ(run.streams.Output(), std::string("Sorting by State name\r\n") +
                                      std::string(kNameListing) + "Sorting by Area code\r\n" +
                                      std::string(kCodeListing));
  EXPECT_EQ(run.streams.keyWaits, 0u);
  EXPECT_EQ(run.files.OpenHandleCount(), 0u);
}

TEST(RunFrame, DiskFullAtShutdownReportsTheProgramEnd) {
  InProcessRun run(kWorkedRun, /*interactive=*/true);
  // The second listing is under 512 bytes, so its only write is the one the
  // shutdown makes; the disk takes 10 bytes of it.
  run.files.Shorten(FsOperation::Write, 10, 1, "/work/ACDATA.N");
  run.Start();
  EXPECT_EQ(run.status, 61);
  EXPECT_EQ(run.streams.Output(), Report("Disk full", call_site::kProgramEnd) +
                                      "\r\nHit any key to return to system\r\n");
  EXPECT_EQ(run.streams.keyWaits, 1u);
  EXPECT_EQ(run.files.Contents("/work/ACDATA.N"), kCodeListing.substr(0, 10));
  EXPECT_EQ(run.files.Contents("/work/ACDATA.A"), kNameListing);
  EXPECT_EQ(run.files.OpenHandleCount(), 0u);
}

TEST(RunFrame, FailureWhileClosingAfterAFailureGivesTwoReportsAndOnePause) {
  // The fourth row's name is 19 bytes: the second line of the name listing
  // fails while its first line waits in the channel's buffer; writing that
  // buffer out at shutdown then meets a full disk.
  InProcessRun run(
      "Alabama,205\r\nAlaska,907\r\nArizona,602\r\nA Name Of Nineteen.,999\r\n"
      "Ohio,216\r\nUtah,801\r\n",
      /*interactive=*/true);
  run.files.Shorten(FsOperation::Write, 0, 1, "/work/ACDATA.A");
  run.Start();
  EXPECT_EQ(run.status, 61);
  EXPECT_EQ(run.streams.Output(),
            Report("Illegal function call", call_site::kNameLineEntries[0].fillName) +
                Report("Disk full", call_site::kNameLineEntries[0].fillName) +
                "\r\nHit any key to return to system\r\n");
  EXPECT_EQ(run.streams.keyWaits, 1u);
  EXPECT_EQ(run.files.OpenHandleCount(), 0u);
}

// A run in the background of its terminal reports but does not pause: it
// may not read the terminal. Keys typed are silenced from the start and
// again before the report exactly when the pause follows it (the terminal's
// keys are the console's), and left alone otherwise.
TEST(RunFrame, ReportsAreFollowedByAPauseOnlyOnAnInteractiveConsoleInTheForeground) {
  struct Case {
    bool inputTerminal;
    bool outputTerminal;
    bool inBackground;
    std::size_t pauses;
  };
  for (const Case c :
       {Case{true, true, false, 1}, Case{false, true, false, 0}, Case{true, false, false, 0},
        Case{false, false, false, 0}, Case{true, true, true, 0}}) {
    platform::FakeFileSystem files;
    platform::FakeStandardStreams streams;
    streams.inputIsTerminal = c.inputTerminal;
    streams.outputIsTerminal = c.outputTerminal;
    platform::Os os{files, streams, nullptr, c.inBackground};
    EXPECT_EQ(StartUp(os, kDialsortProgram), 53);
    EXPECT_EQ(streams.keyWaits, c.pauses);
    const std::vector<std::size_t> silenced =
        c.pauses != 0 ? std::vector<std::size_t>(2, 0) : std::vector<std::size_t>{};
    EXPECT_EQ(streams.silencedAfterWrites, silenced);
    const std::string report = Report("File not found", call_site::kOpenDataFile);
    EXPECT_TRUE(streams.Output().starts_with(report));
    EXPECT_EQ(streams.Output().size() > report.size(), c.pauses != 0) << "the prompt";
  }
}

// The keys typed during an interactive run are not shown from before its
// first line to after its last, and then shown again for the shell; a run
// whose standard input or output is not the terminal leaves them alone.
TEST(RunFrame, KeysTypedDuringAnInteractiveRunAreNotShownUntilItsEnd) {
  for (const bool interactive : {true, false}) {
    SCOPED_TRACE(interactive);
    InProcessRun run(kWorkedRun, interactive);
    run.Start();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.streams.silencedAfterWrites,
              interactive ? std::vector<std::size_t>{0} : std::vector<std::size_t>{});
    EXPECT_EQ(run.streams.shownAgainAfterWrites,
              std::vector<std::size_t>{run.streams.writes.size()});
  }
}

// Ctrl-C or Ctrl-\ at the pause: the terminal is put back, the report is
// explained, and only then the process ends as that key ends it; any other
// key ends the run with the error's number.
TEST(RunFrame, TheInterruptAndQuitKeysAtThePauseEndTheProgramAfterTheExplanation) {
  for (const platform::PauseKey key :
       {platform::PauseKey::Any, platform::PauseKey::Interrupt, platform::PauseKey::Quit}) {
    SCOPED_TRACE(static_cast<int>(key));
    InProcessRun run("Alabama,205\r\nAlaska,907\r\n", /*interactive=*/true);
    run.streams.pauseKey = key;
    run.Start();
    EXPECT_EQ(run.streams.keyWaits, 1u);
    EXPECT_EQ(run.streams.endedAs, std::vector<platform::PauseKey>{key});
    EXPECT_EQ(run.streams.endedAfterErrorBytes,
              std::vector<std::size_t>{run.streams.errorOutput.size()});
    EXPECT_NE(run.streams.errorOutput.find("(error 11)"), std::string::npos);
    EXPECT_EQ(run.status, 11) << "where the process is not ended by the key";
  }
}

TEST(RunFrame, ListingFileKeepsWhatWasWrittenBeforeAFailure) {
  // 200 records: the name listing passes 512 bytes several times before the
  // 19-byte name, which the sort by name takes towards the end, stops it.
  std::string data;
  for (int row = 1; row <= 200; ++row) {
    data += (row == 150 ? std::string("Zzzz Nineteen Bytes") : "State" + std::to_string(row)) +
            "," + std::to_string(200 + row) + "\r\n";
  }
  InProcessRun run(data);
  run.Start();
  EXPECT_EQ(run.status, 5);
  const std::string listing = run.files.Contents("/work/ACDATA.A");
  const std::string shown = run.streams.Output();
  ASSERT_GT(listing.size(), 1024u);
  EXPECT_EQ(shown.substr(23, listing.size()), listing);
  EXPECT_FALSE(run.files.Exists("/work/ACDATA.N"));
  EXPECT_EQ(run.files.OpenHandleCount(), 0u);
}

// Lines lost on standard output (a full disk or device behind it) leave the
// run as it is, both listings whole, but end it with the status the same
// failure on a listing gives, and one line on standard error says so, with
// the system's cause where it gave one.
TEST(RunFrame, LostStandardOutputEndsWithTheStatusOfTheSameFailureOnAListing) {
  struct Case {
    platform::OutputFailure failure;
    int status;
    std::string_view line;
  };
  const Case cases[] = {
      {{FailureKind::MediumFull, false}, 61, "Disk full (error 61)"},
      {{FailureKind::MediumFull, true}, 57, "Device I/O error (error 57)"},
      {{FailureKind::DeviceFailure, false}, 57, "Device I/O error (error 57)"},
      {{FailureKind::Other, true}, 75, "Path/File access error (error 75)"},
      // The system's cause, where it says more than the number.
      {{FailureKind::MediumFull, false, platform::FailureCause::FileSizeLimit},
       61,
       "the process's file-size limit is reached (error 61)"},
      {{FailureKind::MediumFull, true, platform::FailureCause::NoSpace},
       57,
       "the device is full (error 57)"},
  };
  for (const Case& c : cases) {
    InProcessRun run(kWorkedRun);
    run.streams.failOutputFromWrite = 3;
    run.streams.outputFailure = c.failure;
    run.Start();
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.streams.Output(),
              std::string("Sorting by State name\r\n") +
                  std::string(kNameListing.substr(0, kNameListing.find('\n') + 1)));
    EXPECT_EQ(run.streams.errorOutput,
              "dialsort: standard output could not be written: " + std::string(c.line) + "\n");
    EXPECT_EQ(run.files.Contents("/work/ACDATA.A"), kNameListing);
    EXPECT_EQ(run.files.Contents("/work/ACDATA.N"), kCodeListing);
    EXPECT_EQ(run.files.OpenHandleCount(), 0u);
  }
}

// A run that reported keeps its report's status (the report itself may be
// what was lost); the line on standard error comes all the same.
TEST(RunFrame, ARunThatReportedKeepsItsStatusWhenStandardOutputIsLost) {
  InProcessRun run("Iowa,319\r\n");
  run.streams.failOutputFromWrite = 1;
  run.Start();
  EXPECT_EQ(run.status, 11);
  EXPECT_EQ(run.streams.writes.size(), 0u);
  EXPECT_EQ(run.streams.errorOutput,
            "dialsort: AC.DAT: 1 record; the sort needs at least 3 (error 11)\n"
            "dialsort: standard output could not be written: Disk full (error 61)\n");
}

TEST(RunFrame, NoLineOnStandardErrorWhenNothingWasLost) {
  InProcessRun run(kWorkedRun);
  run.Start();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.streams.errorOutput, "");
}

// After the reports and once the terminal is put back, one line per report
// on standard error; none after a normal end, and none when standard error is
// the file that standard output is redirected to.
TEST(RunFrame, EachReportIsExplainedOnStandardErrorUnlessItSharesRedirectedOutput) {
  const std::string longNameData =
      "Alabama,205\r\nAlaska,907\r\nArizona,602\r\nA Name Of Nineteen.,999\r\n"
      "Ohio,216\r\nUtah,801\r\n";
  const std::string longName =
      "dialsort: AC.DAT line 4: state name \"A Name Of Nineteen.\" is 19 bytes; a listing "
      "holds at most 18 (error 5)\n";
  struct Case {
    const char* what;
    std::string data;
    bool outputIsTerminal;
    bool errorIsOutput;
    bool diskFullAtTheEnd;
    std::string explained;
  };
  const Case cases[] = {
      {"a normal end", std::string(kWorkedRun), false, false, false, ""},
      {"a report", longNameData, false, false, false, longName},
      {"two reports", longNameData, false, false, true,
       longName + "dialsort: ACDATA.A: disk full (error 61)\n"},
      {"standard error is the redirected output", longNameData, false, true, true, ""},
      {"standard error is the terminal of standard output", longNameData, true, true, false,
       longName},
  };
  for (const Case& c : cases) {
    InProcessRun run(c.data);
    run.streams.outputIsTerminal = c.outputIsTerminal;
    run.streams.errorIsOutput = c.errorIsOutput;
    if (c.diskFullAtTheEnd) {
      run.files.Shorten(FsOperation::Write, 0, 1, "/work/ACDATA.A");
    }
    run.Start();
    EXPECT_EQ(run.streams.errorOutput, c.explained) << c.what;
  }
}

// The program's data outlive a failure for its explanation and belong to
// their run: a run after a failed one starts from an empty table.
// A terminal that cannot be put back: each end of its screen needs memory
// there is none of. It notes how much standard error held at each try.
class TerminalWithoutMemoryToEnd final : public platform::Terminal {
 public:
  explicit TerminalWithoutMemoryToEnd(const platform::FakeStandardStreams& streams)
      : streams_(streams) {}
  std::optional<platform::TerminalSize> Size() override { return platform::TerminalSize{}; }
  void BeginScreen(platform::TerminalSize /*screen*/) override {}
  void EraseRows(int /*firstRow*/, int /*lastRow*/) override {}
  void ScrollPrintAreaUp() override {}
  void PutCharacters(platform::CellPosition /*at*/,
                     std::span<const std::uint8_t> /*characters*/) override {}
  void Bell() override {}
  void PlaceCursor(platform::CellPosition /*at*/) override {}
  void ReleaseForReport(platform::CellPosition /*at*/) override {}
  void Flush() override {}
  void EndScreen(std::optional<platform::CellPosition> /*at*/) override {
    errorBytesAtEachEnd.push_back(streams_.errorOutput.size());
    throw std::bad_alloc();
  }
  std::vector<std::size_t> errorBytesAtEachEnd;

 private:
  const platform::FakeStandardStreams& streams_;
};

// Putting the terminal back comes before the explanations; when it fails
// (no memory: 7), that failure is reported and explained like any other.
TEST(RunFrame, ATerminalThatCannotBePutBackIsReportedAndThenExplained) {
  InProcessRun run(kWorkedRun, true);
  TerminalWithoutMemoryToEnd terminal(run.streams);
  const platform::Os os{run.files, run.streams, &terminal};
  EXPECT_EQ(StartUp(os, kDialsortProgram), 7);
  EXPECT_EQ(terminal.errorBytesAtEachEnd, (std::vector<std::size_t>{0, 0}));
  EXPECT_NE(run.streams.Output().find("\r\nOut of memory in module DIALSORT at address"),
            std::string::npos);
  EXPECT_TRUE(run.streams.errorOutput.ends_with("(error 7)\n")) << run.streams.errorOutput;
}

// No memory before the run (for the command line, the system, the frame):
// the report and its explanation, as for a report of the run; on a
// redirected output that standard error shares, the report alone.
TEST(RunFrame, NoMemoryBeforeTheRunIsReportedAndExplained) {
  const auto noMemory = [] {
    throw std::bad_alloc();
    return 0;
  };
  platform::FakeStandardStreams console;
  EXPECT_EQ(BeforeTheRun(console, call_site::kCodeBlock, noMemory), 7);
  EXPECT_NE(console.Output().find("\r\nOut of memory in module DIALSORT at address"),
            std::string::npos);
  EXPECT_EQ(console.errorOutput, "dialsort: no memory left (error 7)\n");

  platform::FakeStandardStreams shared;
  shared.outputIsTerminal = false;
  shared.errorIsOutput = true;
  EXPECT_EQ(BeforeTheRun(shared, call_site::kCodeBlock, noMemory), 7);
  EXPECT_EQ(shared.errorOutput, "");
}

TEST(RunFrame, ARunAfterAFailedOneStartsFromAnEmptyTable) {
  InProcessRun failed(
      "Alabama,205\r\nAlaska,907\r\nArizona,602\r\nA Name Of Nineteen.,999\r\nOhio,216\r\n");
  failed.Start();
  ASSERT_EQ(failed.status, 5);
  InProcessRun worked(kWorkedRun);
  worked.Start();
  EXPECT_EQ(worked.status, 0);
  EXPECT_EQ(worked.files.Contents("/work/ACDATA.A"), kNameListing);
}

}  // namespace
}  // namespace dialsort
