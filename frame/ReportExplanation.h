#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "errors/ExplanationLine.h"
#include "frame/ReportedFailure.h"
#include "platform/StandardStreams.h"

namespace dialsort {

// The main program's word on one report: what went wrong and where, in the
// user's terms; a line left empty falls back on the report's own text.
using ExplainFailure = void (*)(const ReportedFailure& failure, ExplanationLine& line);

// The reports of one run, in order, kept for their explanations. A run
// makes at most one report per channel besides the first; past the room,
// the last ones are kept.
class ReportLog {
 public:
  static constexpr std::size_t kRoom = 8;

  void Add(const ReportedFailure& failure);
  std::span<const ReportedFailure> Reports() const { return {reports_.data(), count_}; }

 private:
  std::array<ReportedFailure, kRoom> reports_{};
  std::size_t count_ = 0;
};

// The line for one report, without its line end: "dialsort: ", the
// explanation, and for a numbered failure " (error N)".
ExplanationLine ExplanationOfReport(const ReportedFailure& failure, ExplainFailure explain);

// One line on standard error for each report. None when standard error is
// the file that standard output is redirected to ("> log 2>&1"), so that
// such a capture holds exactly the reports; on a terminal the lines follow
// the screen, which is put back by then.
void WriteExplanations(platform::StandardStreams& streams, bool outputRedirected,
                       const ReportLog& log, ExplainFailure explain);

}  // namespace dialsort
