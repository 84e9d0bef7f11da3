#include "frame/RunFrame.h"

#include "errors/Report.h"
#include "errors/RuntimeError.h"
#include "frame/CaughtFailure.h"
#include "frame/ExplanationWriter.h"
#include "frame/LostOutput.h"
#include "frame/ServiceSet.h"
#include "platform/Bytes.h"
#include "textio/ExitPause.h"

namespace dialsort {
namespace {

constexpr int kFailureWithoutNumberStatus = 255;
constexpr auto kOutOfMemory = static_cast<ReportedValue>(ErrorNumber::OutOfMemory);

// The exit status after a report: the error number. A reported value that
// is no error number (a message of the table that this program never
// reports) would end with 255.
int StatusAfterReport(ReportedValue reportedValue) {
  return IsErrorNumber(reportedValue) ? reportedValue : kFailureWithoutNumberStatus;
}

// One run of the process: what the start-up prepares, the failure being
// reported, and the shutdown.
class RunFrame {
 public:
  RunFrame(platform::Os os, std::uint16_t codeBlock, ProgramRun& program,
           std::string_view shownDirectory)
      : os_(os),
        codeBlock_(codeBlock),
        program_(program),
        place_{os.files, shownDirectory},
        services_(os.files),
        console_(os.terminal, os.streams, services_.channels),
        io_(services_, console_) {}

  int Run() {
    // The main program's data end at the very end, however the run ends,
    // while the string space their texts live in is still there.
    const EndDataAtEnd endDataAtEnd{program_};
    if (Guarded([&] {
          console_.ConsoleStart();
          console_.DetectRedirection();
        })) {
      // Keys typed during the run are not shown over the screen; they stay
      // for the shell after a normal end.
      if (KeysAreTheConsoles()) {
        os_.streams.SilenceKeys();
      }
      Guarded([&] { program_.Run(io_); });
    }
    return Shutdown();
  }

 private:
  struct EndDataAtEnd {
    ProgramRun& program;
    ~EndDataAtEnd() { program.EndData(); }
  };

  // Runs a step; a failure inside it goes through the raise sequence.
  template <typename Step>
  bool Guarded(Step&& step) {
    const auto failure = CaughtFailure(step);
    if (failure) {
      RaiseSequence(*failure);
    }
    return !failure;
  }

  // The failure is recorded, the statement under way is abandoned (its
  // temporary texts are gone with the unwinding), and the report is written
  // with the place of the main program's call that was under way. What the
  // failing services noted goes with the report, for its explanation at the
  // end.
  void RaiseSequence(ReportedValue reportedValue) {
    recordedError_ = reportedValue;
    const ReportedFailure failure = services_.TakeFailure(reportedValue);
    console_.ResetOutputTarget();
    // Keys typed from here to the pause are not shown between the report
    // and its prompt (silenced since the start, unless that failed).
    if (PauseFollows()) {
      os_.streams.SilenceKeys();
    }
    // Without memory to release the terminal for the report, the report,
    // which needs none, goes out all the same.
    CaughtFailure([&] { console_.PrepareForReport(); });
    WriteReport(console_.ReportStreams(), recordedError_, {codeBlock_, failure.site.value});
    reports_.Add(failure);
  }

  // Closes every channel, so that buffered output reaches its file; a
  // failure while closing is reported and the closing starts again (the
  // channel whose write failed is already discarded). The pause comes once,
  // after the last report.
  int Shutdown() {
    while (!Guarded([&] { services_.channels.CloseAllChannels(); })) {
    }
    platform::PauseKey pauseKey = platform::PauseKey::Any;
    if (recordedError_ != 0 && PauseFollows()) {
      pauseKey = ExitPause(console_.ReportStreams(), console_.InputRedirected(),
                           console_.OutputRedirected());
    }
    RestoreConsole();
    os_.streams.ShowKeysAgain();
    WriteExplanations(
        os_.streams, console_.OutputRedirected(), reports_,
        [&](const ReportedFailure& failure) { return program_.Explain(failure, place_); },
        place_.shownDirectory);
    // Ctrl-C or Ctrl-\ at the pause: the program ends as those keys end it
    // anywhere else, now that the terminal is put back and the report
    // explained.
    os_.streams.EndAsThePauseKey(pauseKey);
    return StatusAfterLostOutput(os_.streams, ExitStatus());
  }

  // Putting the terminal back may need memory for its bytes: it is tried
  // once more after a failure. Failing again, the run reports 7; the
  // terminal is then put back from the bytes armed for an abrupt end.
  void RestoreConsole() {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!CaughtFailure([&] { console_.RestoreConsole(); })) {
        return;
      }
    }
    recordedError_ = kOutOfMemory;
    WriteReport(os_.streams, recordedError_, {codeBlock_, services_.calls.Current().value});
    reports_.Add({recordedError_, services_.calls.Current(), {}});
  }

  // Whether the pause follows the report of the failure recorded: a numbered
  // or run-time failure, on a console whose input and output are the
  // terminal. A run in the background of its terminal may not read it: no
  // pause.
  bool PauseFollows() const {
    return recordedError_ < FirstKeyOfClass(message_class::kStartUp) && KeysAreTheConsoles();
  }

  // Whether the keys typed on the terminal are the console's: standard input
  // and output are the terminal, and the run is in its foreground.
  bool KeysAreTheConsoles() const {
    return !os_.inBackground && !console_.InputRedirected() && !console_.OutputRedirected();
  }

  int ExitStatus() const { return recordedError_ == 0 ? 0 : StatusAfterReport(recordedError_); }

  platform::Os os_;
  std::uint16_t codeBlock_ = 0;
  ProgramRun& program_;
  FilePlace place_;
  ServiceSet services_;
  Console console_;
  ProgramServices io_;
  ReportedValue recordedError_ = 0;
  ReportLog reports_;
};

}  // namespace

int ReportBeforeTheRun(platform::StandardStreams& streams, std::uint16_t codeBlock,
                       ReportedValue reportedValue) {
  WriteReport(streams, reportedValue, {codeBlock, 0});
  // Explained as a report of the run is, in the report's own words, which
  // need no memory; a standard output that is not the terminal counts as
  // redirected here, where no console has been made.
  ReportLog log;
  log.Add({reportedValue, {}, {}});
  WriteExplanations(streams, !streams.OutputIsTerminal(), log, Explainer{}, {});
  return StatusAfterReport(reportedValue);
}

int StartUp(platform::Os os, std::uint16_t codeBlock, ProgramRun& program,
            std::string_view shownDirectory) {
  return BeforeTheRun(os.streams, codeBlock, [&] {
    RunFrame frame(os, codeBlock, program, shownDirectory);
    return frame.Run();
  });
}

}  // namespace dialsort
