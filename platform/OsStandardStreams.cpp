/*
 * Raw bytes and text lines take the same road: the write loop repeats the system's single write on
 * the stream's handle and yields an outcome. For standard output that outcome goes through one
 * filter that may record it; for standard error it is dropped.
 */
#include "platform/OsStandardStreams.h"

#include "platform/Bytes.h"

namespace dialsort::platform {

void OsStandardStreams::WriteOutput(std::span<const std::uint8_t> bytes) {
  KeepOutputFailure(WriteAll(WriteOnce(), OutputHandle(), bytes));
}

void OsStandardStreams::WriteError(std::span<const std::uint8_t> bytes) {
  // What standard error does not take is lost: there is nowhere to say so.
  static_cast<void>(WriteAll(WriteOnce(), ErrorHandle(), bytes));
}

void OsStandardStreams::WriteOutputText(std::string_view text) {
  KeepOutputFailure(WriteText(OutputHandle(), text));
}

void OsStandardStreams::WriteErrorText(std::string_view text) {
  static_cast<void>(WriteText(ErrorHandle(), text));
}

WriteOutcome OsStandardStreams::WriteText(NativeHandle handle, std::string_view text) const {
  return WriteAll(WriteOnce(), handle, AsBytes(text));
}

void OsStandardStreams::KeepOutputFailure(const WriteOutcome& outcome) {
  // A later complete write does not clear a failure already kept, and later failures do not
  // replace it.
  if (outcome.Complete() || outcome.error.condition == Condition::ReaderGone ||
      firstOutputFailure_.kind != FailureKind::None) {
    return;
  }
  const Condition condition = outcome.error.condition;
  // A full medium is sorted out first; every other condition gets the kind that KindFor gives for
  // a transfer.
  firstOutputFailure_ = {MeansMediumFull(condition) ? FailureKind::MediumFull
                                                    : KindFor(condition, CallContext::Transfer),
                         OutputIsCharacterDevice(), outcome.error.cause};
}

}  // namespace dialsort::platform
