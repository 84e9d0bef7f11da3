/*
 * Shows a prompt and waits for one key when neither standard stream is redirected; otherwise it
 * returns at once and leaves the streams untouched.
 */
#include "textio/ExitPause.h"

#include <string_view>

#include "errors/MessageTable.h"
#include "errors/Report.h"
#include "platform/Bytes.h"

namespace dialsort {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

void Write(platform::StandardStreams& streams, std::string_view bytes) {
  streams.WriteOutput(platform::AsBytes(bytes));
}

}  // namespace

platform::PauseKey ExitPause(platform::StandardStreams& streams, bool inputRedirected,
                             bool outputRedirected) {
  if (inputRedirected || outputRedirected) {
    return platform::PauseKey::Any;
  }
  // Before the prompt: a key pressed once it is in view counts.
  streams.DiscardTypedKeys();
  ReportBytes prompt;
  prompt << kLineEnd;
  prompt << LookupMessage(message_key::kHitAnyKey);
  Write(streams, prompt.View());
  const platform::PauseKey key = streams.WaitForPauseKey();
  // The key is not echoed, so the cursor still stands behind the prompt; this ends that line
  // whichever key was pressed.
  Write(streams, kLineEnd);
  return key;
}

}  // namespace dialsort
