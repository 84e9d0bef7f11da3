#pragma once

#include <new>
#include <optional>

#include "errors/ErrorNumber.h"
#include "errors/RuntimeError.h"

namespace dialsort {

// Runs a step of the frame and gives back the value that a failure inside it
// reports, or nothing when it succeeds. The one place where a failure meets
// the frame: a RuntimeError carries its value, and no memory for anything
// the step made (the services raise nothing for it themselves) is 7 "Out of
// memory".
template <typename Step>
std::optional<ReportedValue> CaughtFailure(Step&& step) {
  try {
    step();
    return std::nullopt;
  } catch (const RuntimeError& error) {
    return error.ReportedValue();
  } catch (const std::bad_alloc&) {
    return static_cast<ReportedValue>(ErrorNumber::OutOfMemory);
  }
}

}  // namespace dialsort
