#pragma once

#include <cstdint>

#include "errors/ErrorNumber.h"
#include "errors/FailureDetail.h"
#include "frame/CallTracker.h"

namespace dialsort {

// One failure as the frame met it: the reported value (an error number, or
// the message key of a failure without one), the main program's call that
// was under way, and what the failing services noted about it.
struct ReportedFailure {
  std::uint16_t reportedValue = 0;
  CallSite site;
  FailureDetail detail;

  bool IsNumbered() const { return IsErrorNumber(reportedValue); }
  ErrorNumber Number() const { return AsErrorNumber(reportedValue); }
};

}  // namespace dialsort
