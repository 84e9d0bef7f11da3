#pragma once

#include <cstdint>

#include "platform/OsResult.h"

namespace dialsort::platform {

// Which kind of call reported the error: the same error number means
// different things when opening, creating or moving bytes.
enum class ErrnoContext : std::uint8_t { Open, Create, Transfer, Close, Other };

// The failure kind for an error number that a system call left in errno.
FailureKind FailureFromErrno(int errorNumber, ErrnoContext context);

// What the error number says happened, for the explanation of the report.
// ENOENT gives NoSuchFile; whether the current directory is gone is for the
// caller to find out.
FailureCause CauseFromErrno(int errorNumber);

// Whether a write that stopped with this error number merely found the medium
// (or the file size limit) full: it then counts as a write of fewer bytes
// than asked, not as a failure.
bool MeansMediumFull(int errorNumber);

}  // namespace dialsort::platform
