/*
 * Logs the failures of a run and writes one line for each, in the order they were added, with the
 * explainer's words or else the message for the reported value.
 */
#include "frame/ReportExplanation.h"

#include <algorithm>

#include "errors/MessageTable.h"
#include "platform/Bytes.h"

namespace dialsort {

void ReportLog::Add(const ReportedFailure& failure) {
  if (count_ == kRoom) {
    // Moving towards the front is sound for overlapping ranges, and places 1 to 7 become 0 to 6.
    std::move(reports_.begin() + 1, reports_.end(), reports_.begin());
    --count_;
  }
  reports_[count_++] = failure;
}

ExplanationLine ExplanationOfReport(const ReportedFailure& failure, const ExplainFailure& explain) {
  // The explainer fills a line of its own, because once the prefix is in, Empty() could no longer
  // tell that it had nothing to say.
  ExplanationLine said;
  explain(failure, said);
  ExplanationLine line;
  line << "dialsort: " << (said.Empty() ? LookupMessage(failure.reportedValue) : said.View());
  if (failure.IsNumbered()) {
    line << " (error " << std::uint64_t{failure.reportedValue} << ")";
  }
  return line;
}

void WriteExplanations(platform::StandardStreams& streams, bool outputRedirected,
                       const ReportLog& log, const ExplainFailure& explain) {
  if (log.Reports().empty() || (outputRedirected && streams.ErrorIsOutput())) {
    return;
  }
  for (const ReportedFailure& failure : log.Reports()) {
    const ExplanationLine line = ExplanationOfReport(failure, explain);
    streams.WriteError(platform::AsBytes(line.View()));
    streams.WriteError(platform::AsBytes("\n"));
  }
}

}  // namespace dialsort
