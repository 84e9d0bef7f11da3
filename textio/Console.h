#pragma once

#include <string_view>

#include "textio/ChannelSet.h"

namespace dialsort {

// The console and line output services: the screen model mirrored to the
// terminal, redirected standard output, and the one-line detour of
// SelectChannel to an output channel.
//
// (Members and the platform interfaces it uses are added where the console
// is built; the public operations below are what the rest of the program
// calls.)
class Console {
 public:
  void ConsoleStart();
  void DetectRedirection();
  void ClearScreen(int mode);
  // Writes the text and a line end to the output target, which is the
  // console again afterwards.
  void LineOutput(std::string_view text);
  // Directs the next LineOutput to an open output channel; 52 / 54.
  void SelectChannel(int channelNumber);
  // Puts the output target back on the console (an abandoned statement).
  void ResetOutputTarget() noexcept;
  void RestoreConsole();

  bool InputRedirected() const;
  bool OutputRedirected() const;
};

}  // namespace dialsort
