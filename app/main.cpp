// dialsort: reads AC.DAT from the current directory and writes the table
// sorted by state name to ACDATA.A and by area code to ACDATA.N, each line
// also shown on the screen. With --check it only reads AC.DAT, looks at the
// listing files as a run would meet them, and lists what would stop a run.

#include <span>
#include <string>

#include "app/CommandLine.h"
#include "app/DataFileCheck.h"
#include "app/DialsortProgram.h"
#include "frame/CheckFrame.h"
#include "frame/EndWithoutMemory.h"
#include "frame/RunFrame.h"
#include "platform/ProcessSetup.h"
#include "platform/ProgramEntry.h"
#include "platform/System.h"

namespace {

using namespace dialsort;

int Main(std::span<const char* const> arguments) {
  const CommandLine commandLine = ReadCommandLine(arguments);
  // The process is set up as for a run before anything is written, so that
  // the answers to the command line meet a closed or full standard output
  // as a run does. --help, --version and a wrong command line then open no
  // file and leave the terminal alone.
  platform::PrepareProcess();
  if (commandLine.command != Command::Run && commandLine.command != Command::Check) {
    return AnswerCommandLine(commandLine, platform::ProcessStreams());
  }

  // -C DIR: the run, or the check, as if started in DIR. A directory that
  // cannot be entered ends it before any file is opened. The files are
  // named for the user from where the program was started.
  if (const int status = EnterDirectories(commandLine, platform::ProcessStreams()); status != 0) {
    return status;
  }
  const std::string shownDirectory = platform::ShownDirectory(commandLine.directories);
  if (commandLine.command == Command::Check) {
    // No terminal at all: the check draws nothing.
    platform::System system(platform::ConsoleUse::None);
    return RunCheck(system.Os(), CheckDataFile, shownDirectory);
  }
  platform::System system(platform::ConsoleUse::Screen);
  return StartUp(system.Os(), kDialsortProgram, shownDirectory);
}

}  // namespace

int dialsort::ProgramMain(std::span<const char* const> arguments) {
  dialsort::EndWithoutMemoryOnTerminate();
  // No memory even for the process's side of the run (its terminal, its
  // streams) is reported as for the frame itself.
  return BeforeTheRun(platform::ProcessStreams(), call_site::kCodeBlock,
                      [&] { return Main(arguments); });
}
