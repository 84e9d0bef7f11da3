#pragma once

#include "platform/FailureMapping.h"

namespace dialsort::platform {

// What a code that a failed Win32 call left in GetLastError says (see
// FailureMapping.h for what it means to each call). The codes below 90 are
// the ones DOS gave the same failures.
OsError ErrorFromLastError(unsigned long errorCode);

}  // namespace dialsort::platform
