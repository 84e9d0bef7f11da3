#pragma once

#include "platform/FailureMapping.h"

namespace dialsort::platform {

// What an error number that a system call left in errno says (see
// FailureMapping.h for what it means to each call). ENOENT gives NoSuchFile;
// whether the current directory is gone is for the caller to find out.
OsError ErrorFromErrno(int errorNumber);

}  // namespace dialsort::platform
