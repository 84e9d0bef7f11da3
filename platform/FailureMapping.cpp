/*
 * Turns a system's error code into a failure kind in two steps: MeaningOf finds the code's
 * condition in the table it is given, and KindFor weighs that condition against the kind of call.
 * Device conditions are tried first, then the rules for opening or closing. Neither step keeps
 * state, and what no rule names ends as Other.
 */
#include "platform/FailureMapping.h"

namespace dialsort::platform {
namespace {

FailureKind DeviceKind(Condition condition) {
  switch (condition) {
    case Condition::WriteProtected:
      return FailureKind::WriteProtected;
    case Condition::NoSuchUnit:
      return FailureKind::NoSuchUnit;
    case Condition::NotReady:
      return FailureKind::NotReady;
    case Condition::MediumNotRecognised:
      return FailureKind::MediumNotRecognised;
    case Condition::WriteFault:
      return FailureKind::WriteFault;
    case Condition::OutOfPaper:
      return FailureKind::OutOfPaper;
    case Condition::DeviceFailure:
      return FailureKind::DeviceFailure;
    case Condition::SharingViolation:
      return FailureKind::SharingViolation;
    case Condition::LockViolation:
      return FailureKind::LockViolation;
    default:
      // None tells KindFor to go on to the call's own rules; KindFor itself never returns it.
      return FailureKind::None;
  }
}

FailureKind OpenKind(Condition condition, CallContext context) {
  switch (condition) {
    case Condition::NotFound:
      return FailureKind::FileNotFound;
    case Condition::PathNotFound:
      return FailureKind::PathNotFound;
    case Condition::AccessDenied:
      return FailureKind::AccessDenied;
    case Condition::TooManyOpenFiles:
      return FailureKind::TooManyOpenFiles;
    case Condition::NoRoom:
      return context == CallContext::Create ? FailureKind::NoDirectoryEntry : FailureKind::Other;
    default:
      return FailureKind::Other;
  }
}

}  // namespace

FailureKind KindFor(Condition condition, CallContext context) {
  if (const FailureKind anywhere = DeviceKind(condition); anywhere != FailureKind::None) {
    return anywhere;
  }
  if (context == CallContext::Open || context == CallContext::Create) {
    return OpenKind(condition, context);
  }
  // NoRoom gives MediumFull on Close but Other on Transfer, so a write must test MeansMediumFull
  // itself to count as short.
  if (context == CallContext::Close && MeansMediumFull(condition)) {
    return FailureKind::MediumFull;
  }
  return FailureKind::Other;
}

OsError MeaningOf(long code, std::span<const ErrorCodeMeaning> table) {
  // The first matching row wins, so a later duplicate has no effect.
  for (const ErrorCodeMeaning& row : table) {
    if (row.code == code) {
      return {row.condition, row.cause};
    }
  }
  return {Condition::Other, FailureCause::Unknown};
}

}  // namespace dialsort::platform
