/*
 * Turns the first failure noted on standard output into an error number, a line on standard error
 * and, if the run had ended with 0, the exit status.
 */
#include "frame/LostOutput.h"

#include "errors/ExplanationText.h"
#include "errors/FileFailureText.h"
#include "errors/MessageTable.h"
#include "textio/OsFailureMapping.h"

namespace dialsort {

int StatusAfterLostOutput(platform::StandardStreams& streams, int status) {
  const platform::OutputFailure lost = streams.FirstOutputFailure();
  if (lost.kind == platform::FailureKind::None) {
    return status;
  }
  const ErrorNumber number = TransferFailureNumber(lost.kind, !lost.onCharacterDevice);
  const auto value = static_cast<std::uint8_t>(number);
  const std::string_view said = FailureCauseText(number, FileUse::Writing, lost.cause);
  ExplanationText line;
  // A cause without words of its own falls back on the message for the number.
  line << "dialsort: standard output could not be written: "
       << (said.empty() ? LookupMessage(value) : said) << " (error " << std::uint64_t{value}
       << ")\n";
  streams.WriteErrorText(line.View());
  // An earlier failure keeps its status: 7 stays 7, while 0 becomes 61.
  return status != 0 ? status : static_cast<int>(number);
}

}  // namespace dialsort
