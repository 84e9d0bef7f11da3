#pragma once

#include "platform/OsStandardStreams.h"

namespace dialsort::platform {

// Standard input, output and error of the process: the handles that
// GetStdHandle gives, written with WriteFile, byte for byte.
class WindowsStandardStreams final : public OsStandardStreams {
 public:
  constexpr WindowsStandardStreams() = default;

  // A handle is the console when the console takes its mode: a file, a pipe
  // and the NUL device are redirected. A process has one console, so a
  // standard input that is a console is the keyboard of the console that
  // standard output shows.
  bool OutputIsTerminal() override;
  bool InputIsConsoleKeyboard() override;
  // The two handles stand for the same file, pipe or console (as after
  // "> log 2>&1", which gives standard error a duplicate of the handle).
  bool ErrorIsOutput() override;
  // Ctrl-C and Ctrl-Break at the pause end its wait as the interrupt key
  // (PauseKey::Interrupt), for which EndAsThePauseKey then ends the process
  // as Ctrl-C ends a console program.
  // Keys typed before the pause's prompt are gathered and discarded before
  // it shows (DiscardConsoleKeys).
  void DiscardTypedKeys() override;
  void WaitForKey() override;
  PauseKey WaitForPauseKey() override;
  void EndAsThePauseKey(PauseKey key) override;

 private:
  WriteOnceCall WriteOnce() const override;
  NativeHandle OutputHandle() const override;
  NativeHandle ErrorHandle() const override;
  bool OutputIsCharacterDevice() const override;
  // Lines for people as Windows users read text (PeopleText.h).
  WriteOutcome WriteText(NativeHandle handle, std::string_view text) const override;
};

}  // namespace dialsort::platform
