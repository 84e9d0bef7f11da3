#include "frame/CheckFrame.h"

#include <string>

#include "frame/LostOutput.h"
#include "platform/Bytes.h"

namespace dialsort {

CheckFrame::CheckFrame(platform::Os os)
    : os_(os),
      channels_(os.files),
      reader_(channels_, space_),
      io_(space_, channels_, reader_, calls_) {
  reader_.KeepNumberFields();
}

void CheckFrame::Print(std::string_view line) {
  std::string bytes(line);
  bytes += '\n';
  os_.streams.WriteOutput(platform::AsBytes(bytes));
}

ReportedFailure CheckFrame::Failed(std::uint16_t reportedValue) {
  reader_.EndFieldRead();
  ReportedFailure failure{
      reportedValue, calls_.Current(), {channels_.FailedFile(), reader_.FailedField()}};
  channels_.ForgetFailure();
  reader_.ForgetFailure();
  return failure;
}

int RunCheck(platform::Os os, int (*check)(CheckFrame& frame)) {
  try {
    CheckFrame frame(os);
    // Findings lost on standard output end the check as lost lines end a
    // run: with the status of the same failure on a listing, unless the
    // check already ends with 1, and a line on standard error either way.
    return StatusAfterLostOutput(os.streams, check(frame));
  } catch (const std::bad_alloc&) {
    // The check could not be carried out: it says so, and a run would not
    // have fared better.
    os.streams.WriteError(platform::AsBytes("dialsort: --check: out of memory (error 7)\n"));
    return kCheckFoundProblems;
  }
}

}  // namespace dialsort
