#include "platform/OsStandardStreams.h"

namespace dialsort::platform {

void OsStandardStreams::WriteOutput(std::span<const std::uint8_t> bytes) {
  const WriteOutcome outcome = WriteAll(WriteOnce(), OutputHandle(), bytes);
  if (outcome.Complete() || outcome.error.condition == Condition::ReaderGone ||
      firstOutputFailure_.kind != FailureKind::None) {
    return;
  }
  const Condition condition = outcome.error.condition;
  firstOutputFailure_ = {MeansMediumFull(condition) ? FailureKind::MediumFull
                                                    : KindFor(condition, CallContext::Transfer),
                         OutputIsCharacterDevice(), outcome.error.cause};
}

void OsStandardStreams::WriteError(std::span<const std::uint8_t> bytes) {
  // What standard error does not take is lost: there is nowhere to say so.
  static_cast<void>(WriteAll(WriteOnce(), ErrorHandle(), bytes));
}

}  // namespace dialsort::platform
