#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "frame/CaughtFailure.h"
#include "frame/ExplanationWriter.h"
#include "frame/FilePlace.h"
#include "frame/ProgramServices.h"
#include "frame/ReportedFailure.h"
#include "platform/Os.h"
#include "platform/StandardStreams.h"

namespace dialsort {

// The main program, entered once by the frame with the services prepared,
// and its data for the run. The frame makes the data when the run begins
// (off the stack: a record table is large), keeps them after a failure so
// that the explanation of each report can look at them as the failure left
// them, and ends them at the very end of the run, while the string space
// their texts live in is still there.
template <typename Data>
struct MainProgram {
  void (*run)(ProgramServices& io, Data& data) = nullptr;
  // The code-block value that the program's reports name.
  std::uint16_t codeBlock = 0;
  // Says in the user's terms what went wrong and where, for the line on
  // standard error after a report ("AC.DAT line 2: state name ... is 20
  // bytes; ..."), looking at the files again where that tells more; an
  // empty text falls back on the report's own text.
  Explanation (*explain)(const ReportedFailure& failure, const Data& data,
                         const FilePlace& place) = nullptr;
};

// A main program with its data, as the frame runs it.
class ProgramRun {
 public:
  virtual void Run(ProgramServices& io) = 0;
  // Nothing to say when the run failed before its data were made.
  virtual Explanation Explain(const ReportedFailure& failure, const FilePlace& place) const = 0;
  virtual void EndData() = 0;

 protected:
  ~ProgramRun() = default;
};

// Runs the whole process: the start-up sequence, the main program, and the
// shutdown sequence after its normal end or after a failure's report; after
// the terminal is put back, one line on standard error for each report.
// Returns the exit status: 0 after a normal end, the error number after a
// report (every failure this program raises has one). The explanations name
// the files as shown in `shownDirectory` (see FilePlace).
int StartUp(platform::Os os, std::uint16_t codeBlock, ProgramRun& program,
            std::string_view shownDirectory);

// The report of a failure before the run began, with the start of the code
// block for its place, and its explanation line; gives the exit status
// after it.
int ReportBeforeTheRun(platform::StandardStreams& streams, std::uint16_t codeBlock,
                       ReportedValue reportedValue);

// Runs what comes before a run, which returns the exit status: reading the
// command line, setting up the process and its system, making the frame. A
// failure there (no memory is the only one) is reported as by
// ReportBeforeTheRun; nothing has been drawn or opened yet.
template <typename Steps>
int BeforeTheRun(platform::StandardStreams& streams, std::uint16_t codeBlock, Steps&& steps) {
  int status = 0;
  const auto failure = CaughtFailure([&] { status = steps(); });
  return failure ? ReportBeforeTheRun(streams, codeBlock, *failure) : status;
}

template <typename Data>
int StartUp(platform::Os os, const MainProgram<Data>& mainProgram,
            std::string_view shownDirectory = {}) {
  class WithData final : public ProgramRun {
   public:
    explicit WithData(const MainProgram<Data>& program) : program_(program) {}
    void Run(ProgramServices& io) override {
      data_ = std::make_unique<Data>();
      program_.run(io, *data_);
    }
    Explanation Explain(const ReportedFailure& failure, const FilePlace& place) const override {
      if (data_ == nullptr || program_.explain == nullptr) {
        return {};
      }
      return program_.explain(failure, *data_, place);
    }
    void EndData() override { data_.reset(); }

   private:
    const MainProgram<Data>& program_;
    std::unique_ptr<Data> data_;
  };
  WithData program(mainProgram);
  return StartUp(os, mainProgram.codeBlock, program, shownDirectory);
}

}  // namespace dialsort
