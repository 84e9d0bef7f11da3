#pragma once

#include "app/CallSites.h"
#include "app/ExplanationWording.h"
#include "app/ProgramFlow.h"
#include "frame/RunFrame.h"

namespace dialsort {

// The main program as the frame runs it: the run sequence with its data,
// the code block its reports name, and the explanation of each report on
// standard error from the table as the failure left it.
inline constexpr MainProgram<ProgramData> kDialsortProgram{
    ProgramFlow, call_site::kCodeBlock,
    [](const ReportedFailure& failure, const ProgramData& data, const FilePlace& place) {
      return ExplainFailure(failure, data.table, place);
    }};

}  // namespace dialsort
