#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <type_traits>

#include "errors/ExplanationLine.h"
#include "frame/ReportedFailure.h"
#include "platform/StandardStreams.h"

namespace dialsort {

// The main program's word on one report: what went wrong and where, in the
// user's terms; a line left empty falls back on the report's own text. It
// refers to a callable `void(const ReportedFailure&, ExplanationLine&)`,
// which must outlive it; an empty one has nothing to add.
class ExplainFailure {
 public:
  ExplainFailure() = default;
  template <typename Explainer>
  requires(!std::is_same_v<Explainer, ExplainFailure> &&
           std::is_invocable_v<const Explainer&, const ReportedFailure&, ExplanationLine&>)
      // NOLINTNEXTLINE(google-explicit-constructor): it stands for the callable
      ExplainFailure(const Explainer& explainer)
      : explainer_(&explainer),
        call_([](const void* object, const ReportedFailure& failure, ExplanationLine& line) {
          (*static_cast<const Explainer*>(object))(failure, line);
        }) {}

  void operator()(const ReportedFailure& failure, ExplanationLine& line) const {
    if (call_ != nullptr) {
      call_(explainer_, failure, line);
    }
  }

 private:
  const void* explainer_ = nullptr;
  void (*call_)(const void* object, const ReportedFailure& failure,
                ExplanationLine& line) = nullptr;
};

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
ExplanationLine ExplanationOfReport(const ReportedFailure& failure, const ExplainFailure& explain);

// One line on standard error for each report. None when standard error is
// the file that standard output is redirected to ("> log 2>&1"), so that
// such a capture holds exactly the reports; on a terminal the lines follow
// the screen, which is put back by then.
void WriteExplanations(platform::StandardStreams& streams, bool outputRedirected,
                       const ReportLog& log, const ExplainFailure& explain);

}  // namespace dialsort
