#pragma once

#include <gtest/gtest.h>

#include "errors/RuntimeError.h"

namespace dialsort::testing {

// The number of the run-time error that the operation raises; a failure of
// the test when it raises none.
template <typename Operation>
ErrorNumber RaisedBy(Operation&& operation) {
  try {
    operation();
  } catch (const RuntimeError& error) {
    return error.Number();
  }
  ADD_FAILURE() << "nothing was raised";
  return ErrorNumber{};
}

// The number of the run-time error that the operation raises, or 0 when it
// returns, for tables of cases where some succeed.
template <typename Operation>
int RaisedNumberOrZero(Operation&& operation) {
  try {
    operation();
  } catch (const RuntimeError& error) {
    return static_cast<int>(error.Number());
  }
  return 0;
}

}  // namespace dialsort::testing
