/*
 * Keeps the last failures of a run and turns them into lines on standard error. WriteExplanations
 * goes through the log oldest first, and LineFor asks the explainer about each failure, using
 * fixed words when it gets no text back.
 */
#include "frame/ExplanationWriter.h"

#include <algorithm>

#include "errors/FileFailureText.h"
#include "errors/MessageTable.h"

namespace dialsort {

void ReportLog::Add(const ReportedFailure& failure) {
  // With eight reports held, a ninth drops the oldest: the other seven move down one place and
  // count_ falls to 7, so the order is kept and the write below stays inside the array.
  if (count_ == kRoom) {
    std::move(reports_.begin() + 1, reports_.end(), reports_.begin());
    --count_;
  }
  reports_[count_++] = failure;
}

namespace {

ExplanationText LineFor(const ReportedFailure& failure, const Explainer& explain,
                        std::string_view shownDirectory) {
  ExplanationText line;
  line << "dialsort: ";
  const Explanation said = explain(failure);
  // An explanation without text loses its file and line too, even where they are set.
  if (said.text.Empty()) {
    line << (failure.reportedValue == static_cast<ReportedValue>(ErrorNumber::OutOfMemory)
                 ? kNoMemoryLeft
                 : LookupMessage(failure.reportedValue));
  } else {
    if (!said.file.empty()) {
      line << shownDirectory << said.file;
      if (said.line != 0) {
        line << " line " << std::uint64_t{said.line};
      }
      line << ": ";
    }
    line << said.text.View();
  }
  if (failure.IsNumbered()) {
    line << " (error " << std::uint64_t{failure.reportedValue} << ")";
  }
  return line;
}

}  // namespace

void WriteExplanations(platform::StandardStreams& streams, bool outputRedirected,
                       const ReportLog& log, const Explainer& explain,
                       std::string_view shownDirectory) {
  if (log.Reports().empty() || (outputRedirected && streams.ErrorIsOutput())) {
    return;
  }
  for (const ReportedFailure& failure : log.Reports()) {
    const ExplanationText line = LineFor(failure, explain, shownDirectory);
    streams.WriteErrorText(line.View());
    streams.WriteErrorText("\n");
  }
}

}  // namespace dialsort
