#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/Bytes.h"

#include "platform/OsResult.h"

namespace dialsort::platform {

// The first write to standard output that failed: the kind of failure (a
// full medium is MediumFull), whether standard output is a character device
// (anything else, a pipe too, counts as a disk file does for a listing), and
// the cause the system gave. Kind None: every byte went out, or the only
// loss was a reader that had gone (a broken pipe).
struct OutputFailure {
  FailureKind kind = FailureKind::None;
  bool onCharacterDevice = false;
  FailureCause cause = FailureCause::Unknown;
};

// How the pause's wait ended: by a key, or by the terminal's interrupt key
// (Ctrl-C) or quit key (Ctrl-\), which end the program there as they do
// anywhere else in the run.
enum class PauseKey : std::uint8_t { Any, Interrupt, Quit };

// Standard input and output of the process.
class StandardStreams {
 public:
  virtual ~StandardStreams() = default;

  // Whether standard output is a terminal (the console) rather than a file,
  // a pipe or a device.
  virtual bool OutputIsTerminal() = 0;
  // Whether standard input is the keyboard of the console that standard
  // output is, which the pause reads its key from: on POSIX systems a
  // terminal that is standard output's terminal too, on Windows the
  // process's console.
  virtual bool InputIsConsoleKeyboard() = 0;
  // Hands every byte to standard output; what it cannot take is lost
  // without an error, and the first such failure is kept.
  virtual void WriteOutput(std::span<const std::uint8_t> bytes) = 0;
  virtual OutputFailure FirstOutputFailure() const = 0;
  // The same for standard error, where messages for the user go.
  virtual void WriteError(std::span<const std::uint8_t> bytes) = 0;
  // Lines for people (the help, the version, the check's findings, the
  // explanations, a refused command line) on standard output or error:
  // UTF-8 text whose lines end in "\n", written as the users of the system
  // read text. Here as they are; a Windows console shows them in its wide
  // characters, and on Windows every line ends in CR LF. The report and the
  // listing lines are bytes, never text of this kind.
  virtual void WriteOutputText(std::string_view text) { WriteOutput(AsBytes(text)); }
  virtual void WriteErrorText(std::string_view text) { WriteError(AsBytes(text)); }
  // Whether standard error is the very file that standard output is (the
  // same file, pipe or terminal, as after "> log 2>&1").
  virtual bool ErrorIsOutput() = 0;
  // Called by the pause before it shows its prompt: a console that hands
  // over the keys typed during the run only while the program waits for
  // input gathers them here, for a moment, and discards them, so that the
  // prompt shows after that moment and every key pressed once it is in view
  // counts. Nothing to do for a terminal, whose keys are there at once.
  virtual void DiscardTypedKeys() {}
  // Discards keys already typed (on a terminal also those typed while the
  // prompt before it was being written, held by a stopped output), then
  // waits for one key on the terminal of standard input and reads it
  // without echo; the terminal mode is put back as found before
  // SilenceKeys, or before the wait.
  virtual void WaitForKey() = 0;
  // The same, telling whether the key was the terminal's interrupt or quit
  // key. A system whose pause takes every key as a key never tells.
  virtual PauseKey WaitForPauseKey() {
    WaitForKey();
    return PauseKey::Any;
  }
  // While the screen is the program's (from the start of an interactive
  // run), and before a report that the pause will follow: keys typed from
  // now on are not shown on the terminal of standard input, until the pause
  // has read its key (it discards them) or ShowKeysAgain. A run that a stop
  // gave the terminal back from and that goes on in the background is
  // stopped here until it is in the foreground again, so that its report and
  // pause come there.
  virtual void SilenceKeys() {}
  // The terminal shows typed keys again, as found before SilenceKeys; what
  // was typed meanwhile stays for whoever reads the terminal next (the
  // shell after the run).
  virtual void ShowKeysAgain() {}
  // After the pause ended by the interrupt or quit key, once everything is
  // put back and explained: ends the process as that key would have ended
  // it (by SIGINT or SIGQUIT). Returns where the system has no such end.
  virtual void EndAsThePauseKey(PauseKey /*key*/) {}
};

}  // namespace dialsort::platform
