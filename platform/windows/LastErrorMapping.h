#pragma once

#include <cstdint>

#include "platform/OsResult.h"

namespace dialsort::platform {

// Which kind of call reported the error: the same error code means different
// things when opening, creating or moving bytes.
enum class LastErrorContext : std::uint8_t { Open, Create, Transfer, Close, Other };

// The failure kind for a code that a failed Win32 call left in GetLastError.
// The codes below 90 are the ones DOS gave the same failures.
FailureKind FailureFromLastError(unsigned long errorCode, LastErrorContext context);

// What the code says happened, for the explanation of a failure; Unknown
// where it says no more than the failure kind does.
FailureCause CauseFromLastError(unsigned long errorCode);

// Whether a write that stopped with this code merely found the medium (or
// the user's quota, or the largest size a file may have) full: it then
// counts as a write of fewer bytes than asked, not as a failure.
bool MeansMediumFull(unsigned long errorCode);

// Whether a write to a pipe failed only because its reader has gone.
bool MeansReaderGone(unsigned long errorCode);

}  // namespace dialsort::platform
