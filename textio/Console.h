#pragma once

#include <string>
#include <string_view>

#include "platform/NoTerminal.h"
#include "platform/StandardStreams.h"
#include "platform/Terminal.h"
#include "textio/ChannelSet.h"
#include "textio/ConsoleReportStreams.h"
#include "textio/ConsoleScreen.h"

namespace dialsort {

// The console and line output services: the screen model mirrored to the
// terminal, redirected standard output, and the one-line detour of
// SelectChannel to an output channel.
class Console {
 public:
  // The output target while no channel is selected.
  static constexpr int kConsoleTarget = 0;
  // What LineOutput puts after each line on a channel.
  static constexpr std::string_view kChannelLineEnd = "\r\n";

  // `terminal` shows the screen; nullptr when the process has no terminal,
  // in which case the screen is kept all the same and nothing is drawn.
  Console(platform::Terminal* terminal, platform::StandardStreams& streams, ChannelSet& channels);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void ConsoleStart();
  void DetectRedirection();
  // Blanks the whole screen, also while standard output is redirected. The
  // console has one way of clearing, whatever the mode.
  void ClearScreen(int mode);
  // Writes the text and a line end to the output target, which is the
  // console again afterwards.
  void LineOutput(std::string_view text);
  // Directs the next LineOutput to an open output channel; 52 / 54.
  void SelectChannel(int channelNumber);
  // Puts the output target back on the console (an abandoned statement).
  void ResetOutputTarget() noexcept;
  // Called just before an error report is written straight to standard
  // output: the terminal scrolls as a whole again and its cursor stands at the
  // logical cursor, so that the report follows the last line shown.
  void PrepareForReport();
  void RestoreConsole();

  // Where the report and the pause write and wait: the process's streams,
  // with what reaches the console's terminal kept on the screen too.
  platform::StandardStreams& ReportStreams() { return reportStreams_; }

  bool InputRedirected() const { return inputRedirected_; }
  bool OutputRedirected() const { return outputRedirected_; }
  // kConsoleTarget, or the number of the channel the next line goes to.
  int OutputTarget() const { return outputTarget_; }
  const ConsoleScreen& Screen() const { return screen_; }

 private:
  void LineToRedirectedOutput(std::string_view text);
  void LineToChannel(std::string_view text);

  platform::NoTerminal noTerminal_;
  platform::StandardStreams& streams_;
  ChannelSet& channels_;
  ConsoleScreen screen_;
  bool inputRedirected_ = false;
  bool outputRedirected_ = false;
  ConsoleReportStreams reportStreams_{streams_, screen_, outputRedirected_};
  // 1-based column of redirected standard output.
  int redirectedColumn_ = 1;
  // The bytes of one line on its way to redirected standard output, kept
  // from line to line so that its room is made once.
  std::string redirectedLine_;
  int outputTarget_ = kConsoleTarget;
};

}  // namespace dialsort
