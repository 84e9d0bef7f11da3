#pragma once

#include <cstdint>

#include "errors/ErrorNumber.h"
#include "platform/OsResult.h"

namespace dialsort {

// The operating-system calls of opening a channel, whose failures map to
// error numbers each by a table of its own.
enum class OpenStep : std::uint8_t {
  InputOpen,     // opening an existing file for input
  OutputOpen,    // the first write-only open of an output file
  OutputCreate,  // creating the output file that the first open did not find
  OutputReopen,  // the write-only open after the creation
};

// The error for a failed open, creation or reopening.
ErrorNumber OpenFailureNumber(OpenStep step, platform::FailureKind failure);

// The error for a failed read, write, cut, seek or close: 70 for a sharing or
// lock violation, 61 for a full medium (57 on a character device), else 75;
// a failure of the device itself maps as a device failure.
ErrorNumber TransferFailureNumber(platform::FailureKind failure, bool onDisk);

// The error for a failure of the device itself (a kind for which
// IsDeviceFailure holds). A failure is on a disk unless the file is a
// character device.
ErrorNumber DeviceFailureNumber(platform::FailureKind failure, bool onDisk);

}  // namespace dialsort
