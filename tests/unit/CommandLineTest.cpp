#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeStandardStreams.h"
#include "platform/HelpConventions.h"

namespace dialsort {
namespace {

std::string Words(const std::vector<const char*>& arguments) {
  std::string words;
  for (const char* word : arguments) {
    words += std::string(" '") + word + "'";
  }
  return words;
}

TEST(CommandLine, WhatTheArgumentsAskFor) {
  struct Case {
    std::vector<const char*> arguments;
    Command command;
    std::vector<std::string_view> directories;
  };
  const Case cases[] = {
      {{}, Command::Run, {}},
      {{"--check"}, Command::Check, {}},
      {{"--check", "--check"}, Command::Check, {}},
      {{"--help"}, Command::ShowHelp, {}},
      {{"--version"}, Command::ShowVersion, {}},
      {{"--"}, Command::Run, {}},
      {{"--check", "--"}, Command::Check, {}},
      // The directory options, in all their forms, in order; the next word
      // is the directory whatever it looks like.
      {{"-C", "data"}, Command::Run, {"data"}},
      {{"-Cdata", "--check"}, Command::Check, {"data"}},
      {{"--directory=data"}, Command::Run, {"data"}},
      {{"--check", "--directory", "data"}, Command::Check, {"data"}},
      {{"-C", "/a", "-C", "b", "--directory=c"}, Command::Run, {"/a", "b", "c"}},
      {{"-C", "--check"}, Command::Run, {"--check"}},
      {{"-C", "-"}, Command::Run, {"-"}},
  };
  for (const Case& c : cases) {
    const CommandLine line = ReadCommandLine(c.arguments);
    EXPECT_EQ(line.command, c.command) << Words(c.arguments);
    EXPECT_EQ(line.directories, c.directories) << Words(c.arguments);
  }
}

// What the program says to each command line it answers itself: the help
// and the version on standard output, a refusal on standard error.
TEST(CommandLine, AnswersGoToTheirStreamsWithTheirStatus) {
  const std::string try_line = "\nTry 'dialsort --help'.\n";
  struct Case {
    std::vector<const char*> arguments;
    int status;
    std::string error;  // standard error; standard output is empty when it is not
  };
  const Case refusals[] = {
      {{"--x"}, 2, "dialsort: unknown option '--x'"},
      {{"-h"}, 2, "dialsort: unknown option '-h'"},
      {{"--help=all"}, 2, "dialsort: unknown option '--help=all'"},
      {{"--directoryx"}, 2, "dialsort: unknown option '--directoryx'"},
      {{"AC.DAT"}, 2, "dialsort: takes no operands"},
      {{"-"}, 2, "dialsort: takes no operands"},
      {{""}, 2, "dialsort: takes no operands"},
      {{"--check", "extra"}, 2, "dialsort: takes no operands"},
      {{"--", "--help"}, 2, "dialsort: takes no operands"},
      {{"--", "--"}, 2, "dialsort: takes no operands"},
      {{"-C", "--help"}, 0, ""},  // a run in the directory "--help"
      // --help and --version stand alone: with any other word, one message,
      // whatever else is wrong, naming the first of them.
      {{"--check", "--help"}, 2, "dialsort: option '--help' takes no other arguments"},
      {{"--version", "--help"}, 2, "dialsort: option '--version' takes no other arguments"},
      {{"--help", "--help"}, 2, "dialsort: option '--help' takes no other arguments"},
      {{"--version", "--"}, 2, "dialsort: option '--version' takes no other arguments"},
      {{"-C", "x", "--version"}, 2, "dialsort: option '--version' takes no other arguments"},
      {{"--bogus", "--help"}, 2, "dialsort: option '--help' takes no other arguments"},
      {{"--help", "--bogus"}, 2, "dialsort: option '--help' takes no other arguments"},
      {{"--version", "extra"}, 2, "dialsort: option '--version' takes no other arguments"},
      {{"extra", "--version"}, 2, "dialsort: option '--version' takes no other arguments"},
      {{"--help", "--", "x"}, 2, "dialsort: option '--help' takes no other arguments"},
      {{"--help", "-C"}, 2, "dialsort: option '--help' takes no other arguments"},
      // A directory option needs its directory.
      {{"-C"}, 2, "dialsort: option '-C' needs a directory"},
      {{"--check", "--directory"}, 2, "dialsort: option '--directory' needs a directory"},
      {{"--directory="}, 2, "dialsort: option '--directory' needs a directory"},
      {{"-C", ""}, 2, "dialsort: option '-C' needs a directory"},
  };
  for (const Case& c : refusals) {
    platform::FakeStandardStreams streams;
    EXPECT_EQ(AnswerCommandLine(ReadCommandLine(c.arguments), streams), c.status)
        << Words(c.arguments);
    EXPECT_EQ(streams.Output(), "") << Words(c.arguments);
    EXPECT_EQ(streams.errorOutput, c.error.empty() ? "" : c.error + try_line) << Words(c.arguments);
    EXPECT_TRUE(streams.terminalQueries.empty()) << Words(c.arguments);
  }

  // The version: "dialsort X.Y.Z" (the script tests hold it against the
  // project's version).
  platform::FakeStandardStreams version;
  EXPECT_EQ(AnswerCommandLine(ReadCommandLine(std::vector<const char*>{"--version"}), version), 0);
  const std::string said = version.Output();
  std::string shape;  // the line with each run of digits as one "9"
  for (const char c : said) {
    const bool digit = c >= '0' && c <= '9';
    if (!digit || shape.empty() || shape.back() != '9') {
      shape += digit ? '9' : c;
    }
  }
  EXPECT_EQ(shape, "dialsort 9.9.9\n") << said;
  EXPECT_EQ(version.errorOutput, "");

  // The help names the options, the files, the exit status, and ends with
  // where this system's users read more (the manual page, the README that
  // comes with dialsort.exe); every line fits 80 columns.
  platform::FakeStandardStreams help;
  EXPECT_EQ(AnswerCommandLine(ReadCommandLine(std::vector<const char*>{"--help"}), help), 0);
  const std::string usage = help.Output();
  EXPECT_TRUE(usage.starts_with("Usage: dialsort ")) << usage;
  for (const char* word : {"-C DIR", "--directory=DIR", "--check", "--help", "--version", "AC.DAT",
                           "ACDATA.A", "ACDATA.N", "Exit status"}) {
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  }
  EXPECT_TRUE(usage.ends_with("\n\n" + std::string(platform::SystemHelp().readMore))) << usage;
  for (std::size_t start = 0, end = 0; start < usage.size(); start = end + 1) {
    end = usage.find('\n', start);
    EXPECT_LT(end - start, 80u) << usage.substr(start, end - start);
  }
  EXPECT_EQ(help.errorOutput, "");
}

}  // namespace
}  // namespace dialsort
