#include "frame/CheckFrame.h"

#include <string>

#include "errors/ExplanationText.h"
#include "errors/FileFailureText.h"
#include "frame/LostOutput.h"

namespace dialsort {

CheckFrame::CheckFrame(platform::Os os, std::string_view shownDirectory)
    : os_(os), shownDirectory_(shownDirectory), services_(os.files), io_(services_) {
  services_.reader.KeepNumberFields();
}

void CheckFrame::Print(std::string_view line) {
  std::string bytes(line);
  bytes += '\n';
  os_.streams.WriteOutputText(bytes);
}

int RunCheck(platform::Os os, int (*check)(CheckFrame& frame), std::string_view shownDirectory) {
  int status = 0;
  if (CaughtFailure([&] {
        CheckFrame frame(os, shownDirectory);
        status = check(frame);
      })) {
    // The check could not be carried out: it says so, and a run would not
    // have fared better. Every step of the check runs guarded by Run, so
    // what fails here is the memory for the frame or for the check's own
    // findings.
    ExplanationText line;
    line << "dialsort: --check: " << kNoMemoryLeft << " (error 7)\n";
    os.streams.WriteErrorText(line.View());
    return kCheckFoundProblems;
  }
  // Findings lost on standard output end the check as lost lines end a
  // run: with the status of the same failure on a listing, unless the
  // check already ends with 1, and a line on standard error either way.
  return StatusAfterLostOutput(os.streams, status);
}

}  // namespace dialsort
