/*
 * Turns the program's arguments into a CommandLine, answers the commands that need only text, and
 * enters the directories asked for. ReadCommandLine prints nothing: it records a refusal in its
 * result, which AnswerCommandLine puts into words. The directories are views into the argument
 * strings, as the word at fault can be, so those strings must live as long as the result is used.
 */
#include "app/CommandLine.h"

#include <optional>
#include <string>

#include "frame/LostOutput.h"
#include "platform/HelpConventions.h"
#include "platform/System.h"

#ifndef DIALSORT_VERSION
#error "DIALSORT_VERSION must name the project's version (set by CMake)"
#endif

namespace dialsort {
namespace {

// Joined from adjacent literals at compile time, so DIALSORT_VERSION has to expand to a quoted
// string.
constexpr std::string_view kVersionLine = "dialsort " DIALSORT_VERSION "\n";

// The options, file names and exit statuses are spelled out here by hand, so a change to any of
// them, such as kUsageErrorStatus, has to be repeated in this text.
constexpr std::string_view kUsage =
    "Usage: dialsort [-C DIR] [--check]\n"
    "Read the area codes in AC.DAT in the current directory and list them, three\n"
    "to a line, sorted by state name in ACDATA.A and by area code in ACDATA.N; each\n"
    "line is also shown on the screen. Both listing files are overwritten.\n"
    "\n"
    "  -C DIR, --directory=DIR\n"
    "             run (or check) in DIR instead of the current directory\n"
    "  --check    read AC.DAT as a run does and list every problem that would stop\n"
    "             a run, and every warning, as AC.DAT:LINE: lines, then a summary;\n"
    "             look at ACDATA.A and ACDATA.N as a run would meet them; nothing\n"
    "             is written or drawn\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status: 0 after a normal run; the error number after an error report,\n"
    "which standard error explains; with --check, 0 when a run would end normally\n"
    "and 1 when it would stop with a report; 2 for a wrong command line or a\n"
    "directory that cannot be entered.\n"
    "\n";

constexpr std::string_view kShortDirectory = "-C";
constexpr std::string_view kLongDirectory = "--directory";

void Write(platform::StandardStreams& streams, bool toError, std::string_view text) {
  if (toError) {
    streams.WriteErrorText(text);
  } else {
    streams.WriteOutputText(text);
  }
}

// Starts from a fresh CommandLine, so a refused one carries no directories and no trace of an
// earlier --check.
CommandLine Refused(UsageProblem problem, std::string_view offending) {
  CommandLine refused;
  refused.command = Command::UsageError;
  refused.problem = problem;
  refused.offending = offending;
  return refused;
}

}  // namespace

CommandLine ReadCommandLine(std::span<const char* const> arguments) {
  CommandLine commandLine;
  // The first word at fault; --help or --version with anything else is
  // refused as such, whatever else is wrong.
  std::optional<CommandLine> refused;
  // Only the first fault is kept, while the loop reads on because a later --help or --version
  // changes the verdict.
  const auto refuse = [&](UsageProblem problem, std::string_view offending) {
    if (!refused) {
      refused = Refused(problem, offending);
    }
  };
  bool optionsEnded = false;
  std::string_view alone;  // --help or --version, when given
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string_view word(arguments[at]);
    if (!optionsEnded && word == "--") {
      optionsEnded = true;
      continue;
    }
    // The system's own word for the help ("/?" on Windows) is --help.
    const std::string_view helpWord = platform::SystemHelp().helpWord;
    // Tested ahead of the operand rule, which would otherwise refuse a help word such as "/?" for
    // not starting with a dash.
    if (!optionsEnded && !helpWord.empty() && word == helpWord) {
      alone = alone.empty() ? word : alone;
      continue;
    }
    // A word that does not start with a dash, a lone dash (which names
    // standard input elsewhere) and every word after "--" are operands.
    if (optionsEnded || word.size() < 2 || word.front() != '-') {
      refuse(UsageProblem::Operand, word);
      continue;
    }
    // The directory options take the next word whatever it looks like, as
    // other programs with -C do.
    const bool shortForm = word.starts_with(kShortDirectory);
    // Any word that begins with "-C" counts as the short form, so "-Cdata" names the directory
    // "data". The long form needs either the exact word or an equals sign.
    if (shortForm || word == kLongDirectory || word.starts_with("--directory=")) {
      const std::string_view option = shortForm ? kShortDirectory : kLongDirectory;
      std::string_view directory;
      if (word.size() > option.size()) {
        // The short form's directory starts right after the option, at 2 in "-Cdata"; the long
        // form also skips the equals sign, so "--directory=data" is cut at 11 + 1 = 12. A bare
        // "--directory=" leaves an empty name and is refused without taking the next word.
        directory = word.substr(option.size() + (shortForm ? 0 : 1));
      } else if (at + 1 < arguments.size()) {
        // Advancing `at` consumes the word, so the loop does not read it again as an option: "-C
        // --help" names a directory called "--help".
        directory = arguments[++at];
      }
      if (directory.empty()) {
        refuse(UsageProblem::MissingDirectory, option);
      } else {
        commandLine.directories.push_back(directory);
      }
      continue;
    }
    if (word == "--help" || word == "--version") {
      alone = alone.empty() ? word : alone;
      continue;
    }
    if (word != "--check") {
      refuse(UsageProblem::UnknownOption, word);
      continue;
    }
    commandLine.command = Command::Check;
  }
  // Decided before `refused` is looked at, so "data --help" is refused as not alone rather than
  // for its operand. The count covers every argument, so "--help --help" and "--help --" are
  // refused too. After "--" the word is an operand and never sets `alone`.
  if (!alone.empty()) {
    if (arguments.size() != 1) {
      return Refused(UsageProblem::NotAlone, alone);
    }
    // Whatever is not "--version" here is a help word, either "--help" or the system's own.
    commandLine.command = alone == "--version" ? Command::ShowVersion : Command::ShowHelp;
  }
  return refused ? *refused : commandLine;
}

// Run and Check write nothing and return 0, the same value an answered --help can give, so the
// caller has to tell them apart by `command`, not by the status.
int AnswerCommandLine(const CommandLine& commandLine, platform::StandardStreams& streams) {
  switch (commandLine.command) {
    case Command::ShowHelp:
      Write(streams, false, kUsage);
      Write(streams, false, platform::SystemHelp().readMore);
      return StatusAfterLostOutput(streams, 0);
    case Command::ShowVersion:
      Write(streams, false, kVersionLine);
      return StatusAfterLostOutput(streams, 0);
    case Command::UsageError: {
      const std::string offending(commandLine.offending);
      std::string problem;
      switch (commandLine.problem) {
        case UsageProblem::Operand:
          problem = "takes no operands";
          break;
        case UsageProblem::NotAlone:
          problem = "option '" + offending + "' takes no other arguments";
          break;
        case UsageProblem::MissingDirectory:
          problem = "option '" + offending + "' needs a directory";
          break;
        // None shares this wording so that every enumerator sets a message.
        case UsageProblem::UnknownOption:
        case UsageProblem::None:
          problem = "unknown option '" + offending + "'";
          break;
      }
      Write(streams, true, "dialsort: " + problem + "\nTry 'dialsort --help'.\n");
      return kUsageErrorStatus;
    }
    case Command::Run:
    case Command::Check:
      break;
  }
  return 0;
}

// Each change builds on the one before, so "-C a -C b" ends in a/b. A failure returns at once and
// does not go back, which leaves the directories before it entered.
int EnterDirectories(const CommandLine& commandLine, platform::StandardStreams& streams) {
  for (const std::string_view directory : commandLine.directories) {
    const platform::DirectoryChange change = platform::EnterDirectory(std::string(directory));
    if (!change.entered) {
      Write(streams, true, "dialsort: " + std::string(directory) + ": " + change.reason + "\n");
      return kUsageErrorStatus;
    }
  }
  return 0;
}

}  // namespace dialsort
