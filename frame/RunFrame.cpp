#include "frame/RunFrame.h"

#include <new>

#include "errors/Report.h"
#include "errors/RuntimeError.h"
#include "frame/LostOutput.h"
#include "platform/Bytes.h"

namespace dialsort {
namespace {

constexpr int kFailureWithoutNumberStatus = 255;
constexpr auto kOutOfMemory = static_cast<std::uint8_t>(ErrorNumber::OutOfMemory);

// One run of the process: what the start-up prepares, the failure being
// reported, and the shutdown.
class RunFrame {
 public:
  explicit RunFrame(platform::Os os)
      : os_(os),
        channels_(os.files),
        reader_(channels_, space_),
        console_(os.terminal, os.streams, channels_),
        io_(space_, channels_, reader_, console_, calls_) {}

  int Run(MainProgram mainProgram) {
    codeBlock_ = mainProgram.codeBlock;
    explain_ = mainProgram.explain;
    // The main program lets go of its data at the very end, however the run
    // ends, while the string space its texts live in is still there.
    const ReleaseAtEnd releaseAtEnd{mainProgram.release};
    if (Guarded([&] {
          console_.ConsoleStart();
          console_.DetectRedirection();
        })) {
      Guarded([&] { mainProgram.run(io_); });
    }
    return Shutdown();
  }

 private:
  struct ReleaseAtEnd {
    void (*release)() = nullptr;
    ~ReleaseAtEnd() {
      if (release != nullptr) {
        release();
      }
    }
  };

  // Runs a step; a failure inside it goes through the raise sequence.
  template <typename Step>
  bool Guarded(Step&& step) {
    try {
      step();
      return true;
    } catch (const RuntimeError& error) {
      RaiseSequence(error.ReportedValue());
    } catch (const std::bad_alloc&) {
      RaiseSequence(kOutOfMemory);
    }
    return false;
  }

  // The failure is recorded, the statement under way is abandoned (its
  // temporary texts are gone with the unwinding), and the report is written
  // with the place of the main program's call that was under way.
  void RaiseSequence(std::uint16_t reportedValue) {
    recordedError_ = reportedValue;
    reader_.EndFieldRead();
    console_.ResetOutputTarget();
    try {
      console_.PrepareForReport();
    } catch (const std::bad_alloc&) {
      // The terminal is not released for the report; the report, which
      // needs no memory, goes out all the same.
    }
    WriteReport(os_.streams, recordedError_, {codeBlock_, calls_.Current().value});
    // What the failing services noted goes with the report, for its
    // explanation at the end.
    reports_.Add(
        {recordedError_, calls_.Current(), {channels_.FailedFile(), reader_.FailedField()}});
    channels_.ForgetFailure();
    reader_.ForgetFailure();
  }

  // Closes every channel, so that buffered output reaches its file; a
  // failure while closing is reported and the closing starts again (the
  // channel whose write failed is already discarded). The pause comes once,
  // after the last report.
  int Shutdown() {
    while (!Guarded([&] { channels_.CloseAllChannels(); })) {
    }
    // A run in the background of its terminal may not read it: no pause.
    if (recordedError_ != 0 && recordedError_ < FirstKeyOfClass(message_class::kStartUp) &&
        !os_.inBackground) {
      ExitPause(os_.streams, console_.InputRedirected(), console_.OutputRedirected());
    }
    RestoreConsole();
    WriteExplanations(os_.streams, console_.OutputRedirected(), reports_, explain_);
    return StatusAfterLostOutput(os_.streams, ExitStatus());
  }

  // Putting the terminal back may need memory for its bytes: it is tried
  // once more after a failure. Failing again, the run reports 7; the
  // terminal is then put back from the bytes armed for an abrupt end.
  void RestoreConsole() {
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        console_.RestoreConsole();
        return;
      } catch (const std::bad_alloc&) {
      }
    }
    recordedError_ = kOutOfMemory;
    WriteReport(os_.streams, recordedError_, {codeBlock_, calls_.Current().value});
    reports_.Add({recordedError_, calls_.Current(), {}});
  }

  int ExitStatus() const {
    if (recordedError_ == 0) {
      return 0;
    }
    return (recordedError_ >> 8) == 0 ? recordedError_ : kFailureWithoutNumberStatus;
  }

  platform::Os os_;
  StringSpace space_;
  ChannelSet channels_;
  FieldReader reader_;
  Console console_;
  CallTracker calls_;
  ProgramServices io_;
  std::uint16_t codeBlock_ = 0;
  std::uint16_t recordedError_ = 0;
  Explainer explain_ = nullptr;
  ReportLog reports_;
};

}  // namespace

int StartUp(platform::Os os, MainProgram mainProgram) {
  try {
    RunFrame frame(os);
    return frame.Run(mainProgram);
  } catch (const std::bad_alloc&) {
    // The frame itself could not be made: nothing has been drawn or opened.
    WriteReport(os.streams, kOutOfMemory, {mainProgram.codeBlock, 0});
    return kOutOfMemory;
  }
}

}  // namespace dialsort
