#pragma once

#include <memory>

#include "platform/posix/PosixTerminalDevice.h"
#include "platform/terminal/TerminalRenderer.h"

namespace dialsort::platform {

// The screen of the process: the renderer drawing on the terminal that is
// the console.
class PosixScreen {
 public:
  // The console is the terminal that standard output is, when it is one
  // (whether or not it is the controlling terminal). When standard output is
  // a file or a device that is no terminal, it is the controlling terminal
  // (/dev/tty). When standard output is a pipe, a FIFO or a socket, its
  // reader may share the terminal: there is no console, and nothing is drawn
  // or cleared. A process in the background of its terminal
  // (`inBackground`) has no console either. nullptr when there is none.
  static std::unique_ptr<PosixScreen> Open(bool inBackground);
  // Whether the terminal is taken to understand the usual control sequences
  // (cursor addressing, a scrolling region, erasing): TERM is set, and not
  // empty and not "dumb". Its value is not looked up any further.
  static bool TerminalCanAddressCursor();
  // The character set of the locale that the environment names (LC_ALL,
  // LC_CTYPE, LANG), which the terminal is taken to show its bytes in.
  static CharacterSet LocaleCharacterSet();

  // `addressable`: whether the terminal can address its cursor (see
  // TerminalCanAddressCursor); otherwise the screen is written as plain lines.
  PosixScreen(int fd, bool ownsFd, bool addressable);
  PosixScreen(const PosixScreen&) = delete;
  PosixScreen& operator=(const PosixScreen&) = delete;

  Terminal& Screen() { return *renderer_; }

 private:
  PosixTerminalDevice device_;
  std::unique_ptr<Terminal> renderer_;
};

}  // namespace dialsort::platform
