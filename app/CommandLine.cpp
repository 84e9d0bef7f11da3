#include "app/CommandLine.h"

#include <string>

#include "frame/LostOutput.h"
#include "platform/Bytes.h"

#ifndef DIALSORT_VERSION
#error "DIALSORT_VERSION must name the project's version (set by CMake)"
#endif

namespace dialsort {
namespace {

constexpr std::string_view kVersionLine = "dialsort " DIALSORT_VERSION "\n";

constexpr std::string_view kUsage =
    "Usage: dialsort [--check]\n"
    "Read the area codes in AC.DAT in the current directory and list them, three\n"
    "to a line, sorted by state name in ACDATA.A and by area code in ACDATA.N; each\n"
    "line is also shown on the screen. Both listing files are overwritten.\n"
    "\n"
    "  --check    read AC.DAT as a run does and list every problem that would stop\n"
    "             a run, as AC.DAT:LINE: lines; nothing is written or drawn\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status: 0 after a normal run; the error number after an error report,\n"
    "which standard error explains; with --check, 0 when a run would end normally\n"
    "and 1 when it would stop with a report; 2 for a wrong command line.\n"
    "\n"
    "The manual page tells more: man dialsort\n";

void Write(platform::StandardStreams& streams, bool toError, std::string_view text) {
  if (toError) {
    streams.WriteError(platform::AsBytes(text));
  } else {
    streams.WriteOutput(platform::AsBytes(text));
  }
}

}  // namespace

CommandLine ReadCommandLine(std::span<const char* const> arguments) {
  CommandLine commandLine;
  bool optionsEnded = false;
  for (const char* const argument : arguments) {
    const std::string_view word(argument);
    if (!optionsEnded && word == "--") {
      optionsEnded = true;
      continue;
    }
    // A word that does not start with a dash, a lone dash (which names
    // standard input elsewhere) and every word after "--" are operands.
    if (optionsEnded || word.size() < 2 || word.front() != '-') {
      return {Command::UsageError, word, true};
    }
    if (word == "--help") {
      return {Command::ShowHelp, {}, false};
    }
    if (word == "--version") {
      return {Command::ShowVersion, {}, false};
    }
    if (word != "--check") {
      return {Command::UsageError, word, false};
    }
    commandLine.command = Command::Check;
  }
  return commandLine;
}

int AnswerCommandLine(const CommandLine& commandLine, platform::StandardStreams& streams) {
  switch (commandLine.command) {
    case Command::ShowHelp:
      Write(streams, false, kUsage);
      return StatusAfterLostOutput(streams, 0);
    case Command::ShowVersion:
      Write(streams, false, kVersionLine);
      return StatusAfterLostOutput(streams, 0);
    case Command::UsageError: {
      const std::string problem =
          commandLine.operand
              ? std::string("dialsort: takes no operands\n")
              : "dialsort: unknown option '" + std::string(commandLine.offending) + "'\n";
      Write(streams, true, problem + "Try 'dialsort --help'.\n");
      return kUsageErrorStatus;
    }
    case Command::Run:
    case Command::Check:
      break;
  }
  return 0;
}

std::string_view UsageText() {
  return kUsage;
}

std::string_view VersionText() {
  return kVersionLine;
}

}  // namespace dialsort
