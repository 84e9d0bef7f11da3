#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/StandardStreams.h"

namespace dialsort {

// What the command line asks for.
enum class Command : std::uint8_t {
  Run,          // no arguments: the run
  Check,        // --check: list the data file's problems, write nothing
  ShowHelp,     // --help
  ShowVersion,  // --version
  UsageError,   // an unknown option or an operand
};

struct CommandLine {
  Command command = Command::Run;
  // For a usage error: the argument at fault, and whether it is an operand
  // rather than an unknown option.
  std::string_view offending;
  bool operand = false;
};

// Reads the arguments after the program's name, left to right: --help and
// --version answer at once, --check asks for a check, "--" ends the options;
// an unknown option or any operand (also after "--") is a usage error.
CommandLine ReadCommandLine(std::span<const char* const> arguments);

// The exit status of a usage error.
inline constexpr int kUsageErrorStatus = 2;

// Answers --help and --version on standard output and a usage error on
// standard error; returns the exit status (0, or 2 for a usage error).
// Nothing else is read or written.
int AnswerCommandLine(const CommandLine& commandLine, platform::StandardStreams& streams);

// The texts of the answers.
std::string_view UsageText();
std::string_view VersionText();

}  // namespace dialsort
