#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/FailureMapping.h"

namespace dialsort::platform {

// A handle of the operating system as its layer passes it around inside
// platform/: a POSIX descriptor, or a Windows kernel handle's bits.
using NativeHandle = std::intptr_t;

// How one write call of the system ended: the bytes it took, and whether it
// failed (a failed call may still have taken some).
struct [[nodiscard]] WriteStep {
  std::size_t taken = 0;
  bool failed = false;
  OsError error{};
};

// The system's primitive: one write of as many of `bytes` as the handle
// takes, waiting until it takes some; an interrupted call is made again.
using WriteOnceCall = WriteStep (*)(NativeHandle handle, std::span<const std::uint8_t> bytes);

// How a write of a whole block ended: the bytes that went out, and the error
// that stopped it (Condition::None when every byte went out).
struct [[nodiscard]] WriteOutcome {
  std::size_t written = 0;
  OsError error{};

  bool Complete() const { return error.condition == Condition::None; }
};

// Writes every byte by as many calls of `writeOnce` as it takes, each going
// on after the bytes the last one took. Stops at the first failed call, and
// at a call that takes nothing of a non-empty block, which makes no
// progress: that medium is full (Condition::NoRoom, FailureCause::NoSpace).
WriteOutcome WriteAll(WriteOnceCall writeOnce, NativeHandle handle,
                      std::span<const std::uint8_t> bytes);

// The result of FileSystem::Write for a block written so: a medium that
// fills up shows as fewer bytes written than asked, with its cause; any
// other failure comes with the count of the bytes that went out before it.
OsResult<std::size_t> WriteResult(const WriteOutcome& outcome);

}  // namespace dialsort::platform
