#pragma once

#include "app/CallSites.h"
#include "app/ProgramFlow.h"
#include "app/ReportExplainer.h"
#include "frame/RunFrame.h"

namespace dialsort {

// The main program as the frame runs it: the run sequence, the code block
// its reports name, the explanation of each report on standard error, and
// the release of the data kept for those explanations.
inline constexpr MainProgram kDialsortProgram{
    ProgramFlow, call_site::kCodeBlock,
    [](const ReportedFailure& failure) { return ExplainFailure(failure, RunData().table); },
    ReleaseProgramData};

}  // namespace dialsort
