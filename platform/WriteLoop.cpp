/*
 * Drives a write primitive over a block until all of it is taken or a call stops it, then turns
 * that outcome into a file system result.
 */
#include "platform/WriteLoop.h"

namespace dialsort::platform {

WriteOutcome WriteAll(WriteOnceCall writeOnce, NativeHandle handle,
                      std::span<const std::uint8_t> bytes) {
  WriteOutcome outcome;
  while (outcome.written < bytes.size()) {
    const WriteStep step = writeOnce(handle, bytes.subspan(outcome.written));
    // Counted before the failure check, since a failed call may have taken bytes: 10 of 30, then 5
    // with a failure, gives 15.
    outcome.written += step.taken;
    if (step.failed) {
      outcome.error = step.error;
      break;
    }
    // Without this stop the loop would offer the same bytes for ever.
    if (step.taken == 0) {
      outcome.error = {Condition::NoRoom, FailureCause::NoSpace};
      break;
    }
  }
  return outcome;
}

OsResult<std::size_t> WriteResult(const WriteOutcome& outcome) {
  if (outcome.Complete()) {
    return {outcome.written};
  }
  const FailureKind failure = MeansMediumFull(outcome.error.condition)
                                  ? FailureKind::None
                                  : KindFor(outcome.error.condition, CallContext::Transfer);
  return {outcome.written, failure, outcome.error.cause};
}

}  // namespace dialsort::platform
