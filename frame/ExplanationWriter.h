#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "errors/ExplanationText.h"
#include "frame/ReportedFailure.h"
#include "platform/StandardStreams.h"

namespace dialsort {

// A failure told in the user's terms: the file it concerns and the line in
// that file, where they are known, and what went wrong there.
struct Explanation {
  std::string_view file;   // "AC.DAT", "ACDATA.A", ...; empty when none
  std::uint32_t line = 0;  // 0 when no line is known
  ExplanationText text;    // empty when the program has nothing to add
};

// The main program's word on one report of its run: what went wrong and
// where; an empty text falls back on the report's own text. It refers to a
// callable `Explanation(const ReportedFailure&)`, which must outlive it; an
// empty one has nothing to add.
class Explainer {
 public:
  Explainer() = default;
  template <typename Callable>
  requires(!std::is_same_v<Callable, Explainer> &&
           std::is_invocable_r_v<Explanation, const Callable&, const ReportedFailure&>)
      // Not explicit: an Explainer stands for the callable it is made of.
      Explainer(const Callable& callable)
      : callable_(&callable), call_([](const void* object, const ReportedFailure& failure) {
          return (*static_cast<const Callable*>(object))(failure);
        }) {}

  Explanation operator()(const ReportedFailure& failure) const {
    return call_ != nullptr ? call_(callable_, failure) : Explanation{};
  }

 private:
  const void* callable_ = nullptr;
  Explanation (*call_)(const void* object, const ReportedFailure& failure) = nullptr;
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

// One line on standard error for each report: "dialsort: ", the file (after
// `shownDirectory`, where the user knows the files to be), " line N" and
// ": " where they are known, the explanation (or the report's own text; for
// 7, the words of the explanations, kNoMemoryLeft), and for a numbered
// failure " (error N)". None when standard error is the file that standard
// output is redirected to ("> log 2>&1"), so that such a capture holds
// exactly the reports; on a terminal the lines follow the screen, which is
// put back by then.
void WriteExplanations(platform::StandardStreams& streams, bool outputRedirected,
                       const ReportLog& log, const Explainer& explain,
                       std::string_view shownDirectory = {});

}  // namespace dialsort
