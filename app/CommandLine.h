#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/StandardStreams.h"

namespace dialsort {

// What the command line asks for.
enum class Command : std::uint8_t {
  Run,          // no options: the run
  Check,        // --check: list the data file's problems, write nothing
  ShowHelp,     // --help (or the system's word for it), alone
  ShowVersion,  // --version, alone
  UsageError,   // a command line that is refused
};

// Why a command line is refused.
enum class UsageProblem : std::uint8_t {
  None,
  UnknownOption,     // an option the program does not have
  Operand,           // a word that is not an option, or any word after "--"
  NotAlone,          // --help or --version with other words
  MissingDirectory,  // -C or --directory without a directory (or an empty one)
};

struct CommandLine {
  Command command = Command::Run;
  // The directories of -C and --directory, in order: each is entered from
  // the one before, so the run starts in the last.
  std::vector<std::string_view> directories;
  // For a usage error: what is wrong and the word at fault (the option, for
  // a missing directory).
  UsageProblem problem = UsageProblem::None;
  std::string_view offending;
};

// Reads the arguments after the program's name, left to right: --check asks
// for a check, -C DIR (also -CDIR, --directory=DIR and --directory DIR)
// names a directory to start in, "--" ends the options; --help (or the
// system's own word for the help, "/?" on Windows) and --version must stand
// alone: with any other word they are refused as not alone, whatever that
// word is. Otherwise the first word at fault makes it a usage error.
CommandLine ReadCommandLine(std::span<const char* const> arguments);

// The exit status of a usage error, and of a directory that cannot be
// entered.
inline constexpr int kUsageErrorStatus = 2;

// Answers --help and --version on standard output and a usage error on
// standard error; returns the exit status (0, or 2 for a usage error).
// Nothing else is read or written.
int AnswerCommandLine(const CommandLine& commandLine, platform::StandardStreams& streams);

// Enters the directories of the command line in turn. The first that cannot
// be entered is "dialsort: DIR: reason" on standard error and status 2;
// 0 when all were entered (or there were none).
int EnterDirectories(const CommandLine& commandLine, platform::StandardStreams& streams);

}  // namespace dialsort
