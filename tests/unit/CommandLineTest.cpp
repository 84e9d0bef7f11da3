#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fakes/FakeStandardStreams.h"

namespace dialsort {
namespace {

CommandLine Read(const std::vector<const char*>& arguments) {
  return ReadCommandLine(arguments);
}

TEST(CommandLine, ArgumentsAreReadLeftToRight) {
  struct Case {  // NOLINT(clang-analyzer-optin.performance.Padding): a table of a few cases
    std::vector<const char*> arguments;
    Command command;
    std::string offending;
    bool operand;
  };
  const Case cases[] = {
      {{}, Command::Run, "", false},
      {{"--check"}, Command::Check, "", false},
      {{"--check", "--check"}, Command::Check, "", false},
      {{"--help"}, Command::ShowHelp, "", false},
      {{"--version"}, Command::ShowVersion, "", false},
      // --help and --version answer at once, whatever follows.
      {{"--check", "--help", "--bogus"}, Command::ShowHelp, "", false},
      {{"--version", "--help"}, Command::ShowVersion, "", false},
      {{"--"}, Command::Run, "", false},
      {{"--check", "--"}, Command::Check, "", false},
      {{"--x"}, Command::UsageError, "--x", false},
      {{"-h"}, Command::UsageError, "-h", false},
      {{"--help=all"}, Command::UsageError, "--help=all", false},
      {{"--bogus", "--help"}, Command::UsageError, "--bogus", false},
      {{"AC.DAT"}, Command::UsageError, "AC.DAT", true},
      {{"-"}, Command::UsageError, "-", true},
      {{""}, Command::UsageError, "", true},
      {{"--check", "extra"}, Command::UsageError, "extra", true},
      {{"--", "--help"}, Command::UsageError, "--help", true},
      {{"--", "--"}, Command::UsageError, "--", true},
  };
  for (const Case& c : cases) {
    const CommandLine line = Read(c.arguments);
    std::string words;
    for (const char* word : c.arguments) {
      words += std::string(" '") + word + "'";
    }
    EXPECT_EQ(line.command, c.command) << words;
    EXPECT_EQ(line.offending, c.offending) << words;
    EXPECT_EQ(line.operand, c.operand) << words;
  }
}

TEST(CommandLine, AnswersGoToTheirStreamsWithTheirStatus) {
  struct Case {
    std::vector<const char*> arguments;
    int status;
    std::string output;
    std::string error;
  };
  const Case cases[] = {
      {{"--help"}, 0, std::string(UsageText()), ""},
      {{"--version"}, 0, std::string(VersionText()), ""},
      {{"--x"}, 2, "", "dialsort: unknown option '--x'\nTry 'dialsort --help'.\n"},
      {{"AC.DAT"}, 2, "", "dialsort: takes no operands\nTry 'dialsort --help'.\n"},
  };
  for (const Case& c : cases) {
    platform::FakeStandardStreams streams;
    EXPECT_EQ(AnswerCommandLine(Read(c.arguments), streams), c.status) << c.arguments[0];
    EXPECT_EQ(streams.Output(), c.output) << c.arguments[0];
    EXPECT_EQ(streams.errorOutput, c.error) << c.arguments[0];
    EXPECT_TRUE(streams.terminalQueries.empty()) << c.arguments[0];
  }
  // The version is "dialsort X.Y.Z" (the script tests hold it against the
  // project's version).
  EXPECT_TRUE(VersionText().starts_with("dialsort ")) << VersionText();
  EXPECT_EQ(std::count(VersionText().begin(), VersionText().end(), '.'), 2) << VersionText();
  // The usage names the options, the files and the manual page.
  for (const char* word : {"--check", "--help", "--version", "AC.DAT", "ACDATA.A", "ACDATA.N",
                           "Exit status", "man dialsort"}) {
    EXPECT_NE(UsageText().find(word), std::string_view::npos) << word;
  }
}

}  // namespace
}  // namespace dialsort
