#pragma once

#include "platform/StandardStreams.h"
#include "textio/ConsoleScreen.h"

namespace dialsort {

// Standard output and input as the report and the pause use them while the
// console is shown: what they write on the console's terminal (standard
// output not redirected) is kept on the screen as well, so that a repaint
// (after a stop, a resize, also while the pause waits) shows the report and
// the prompt as they stood. Everything else goes to the process's streams
// unchanged.
class ConsoleReportStreams final : public platform::StandardStreams {
 public:
  // `outputRedirected` is the console's own flag, read at each write.
  ConsoleReportStreams(platform::StandardStreams& streams, ConsoleScreen& screen,
                       const bool& outputRedirected)
      : streams_(streams), screen_(screen), outputRedirected_(outputRedirected) {}
  ConsoleReportStreams(const ConsoleReportStreams&) = delete;
  ConsoleReportStreams& operator=(const ConsoleReportStreams&) = delete;

  bool OutputIsTerminal() override { return streams_.OutputIsTerminal(); }
  bool InputIsConsoleKeyboard() override { return streams_.InputIsConsoleKeyboard(); }
  void WriteOutput(std::span<const std::uint8_t> bytes) override;
  platform::OutputFailure FirstOutputFailure() const override {
    return streams_.FirstOutputFailure();
  }
  void WriteError(std::span<const std::uint8_t> bytes) override { streams_.WriteError(bytes); }
  void WriteOutputText(std::string_view text) override { streams_.WriteOutputText(text); }
  void WriteErrorText(std::string_view text) override { streams_.WriteErrorText(text); }
  bool ErrorIsOutput() override { return streams_.ErrorIsOutput(); }
  void DiscardTypedKeys() override { streams_.DiscardTypedKeys(); }
  void WaitForKey() override { streams_.WaitForKey(); }
  platform::PauseKey WaitForPauseKey() override { return streams_.WaitForPauseKey(); }
  void SilenceKeys() override { streams_.SilenceKeys(); }
  void ShowKeysAgain() override { streams_.ShowKeysAgain(); }
  void EndAsThePauseKey(platform::PauseKey key) override { streams_.EndAsThePauseKey(key); }

 private:
  platform::StandardStreams& streams_;
  ConsoleScreen& screen_;
  const bool& outputRedirected_;
};

}  // namespace dialsort
