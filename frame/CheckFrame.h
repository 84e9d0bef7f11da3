#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frame/CaughtFailure.h"
#include "frame/DataFileServices.h"
#include "frame/FilePlace.h"
#include "frame/ReportedFailure.h"
#include "frame/ServiceSet.h"
#include "platform/Os.h"

namespace dialsort {

// The frame of a check of the data file: the same string space, channels
// and field reader as a run, and no console at all (nothing is drawn,
// nothing is written but the check's own lines on standard output); the
// listing files are only looked at. The
// check goes in steps, and a step that fails does not end it: the frame
// hands back what the step raised, as a run would have reported it. A
// channel left open by a failed step is closed with the channel set.
class CheckFrame {
 public:
  // The check's lines name the files as shown in `shownDirectory` (see
  // FilePlace).
  explicit CheckFrame(platform::Os os, std::string_view shownDirectory = {});
  CheckFrame(const CheckFrame&) = delete;
  CheckFrame& operator=(const CheckFrame&) = delete;

  DataFileServices& Io() { return io_; }

  // Runs one step. Nothing when it succeeds; otherwise the failure with its
  // call site and what the services noted, the read statement under way
  // being abandoned as a run abandons it.
  template <typename Step>
  std::optional<ReportedFailure> Run(Step&& step) {
    const auto failure = CaughtFailure(step);
    if (!failure) {
      return std::nullopt;
    }
    return services_.TakeFailure(*failure);
  }

  // The number field read last, as it was collected.
  const FieldReader::KeptField& LastNumberField() const {
    return services_.reader.LastNumberField();
  }

  // What opening a file for writing would meet, found by looking only.
  platform::OsResult<platform::WriteProspect> ProbeForWriting(std::string_view name) {
    return os_.files.ProbeForWriting(std::string(name));
  }
  // Where the files are and how they are shown.
  FilePlace Place() const { return {os_.files, shownDirectory_}; }

  // One line of the check's findings, on standard output.
  void Print(std::string_view line);

 private:
  platform::Os os_;
  std::string_view shownDirectory_;
  ServiceSet services_;
  DataFileServices io_;
};

// The exit status of a check that found a problem a run would stop on, or
// that could not be carried out.
inline constexpr int kCheckFoundProblems = 1;

// Runs a check of the data file in its frame; the check's own status is the
// exit status, unless its findings could not be written (see LostOutput.h).
int RunCheck(platform::Os os, int (*check)(CheckFrame& frame),
             std::string_view shownDirectory = {});

}  // namespace dialsort
