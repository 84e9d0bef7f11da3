#include "frame/LostOutput.h"

#include "errors/Report.h"
#include "platform/Bytes.h"
#include "textio/OsFailureMapping.h"

namespace dialsort {

int StatusAfterLostOutput(platform::StandardStreams& streams, int status) {
  const platform::OutputFailure lost = streams.FirstOutputFailure();
  if (lost.kind == platform::FailureKind::None) {
    return status;
  }
  const ErrorNumber number = TransferFailureNumber(lost.kind, lost.onDisk);
  streams.WriteError(platform::AsBytes(FormatOutputLost(number).View()));
  return status != 0 ? status : static_cast<int>(number);
}

}  // namespace dialsort
