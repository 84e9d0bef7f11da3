// dialsort: reads AC.DAT from the current directory and writes the table
// sorted by state name to ACDATA.A and by area code to ACDATA.N, each line
// also shown on the screen. With --check it only reads AC.DAT and lists what
// would stop a run.

#include <span>

#include "app/CommandLine.h"
#include "app/DataFileCheck.h"
#include "app/DialsortProgram.h"
#include "frame/CheckFrame.h"
#include "frame/RunFrame.h"
#include "platform/PosixFileSystem.h"
#include "platform/PosixOs.h"
#include "platform/PosixStandardStreams.h"
#include "platform/ProcessSetup.h"

int main(int argc, char** argv) {
  using namespace dialsort;
  // The command line is read before anything else happens: --help, --version
  // and a wrong command line open no file and leave the terminal alone.
  const CommandLine commandLine =
      ReadCommandLine(std::span<const char* const>(const_cast<const char* const*>(argv),
                                                   static_cast<std::size_t>(argc))
                          .subspan(argc > 0 ? 1 : 0));
  if (commandLine.command != Command::Run && commandLine.command != Command::Check) {
    platform::PosixStandardStreams streams;
    return AnswerCommandLine(commandLine, streams);
  }

  platform::PrepareProcess();
  if (commandLine.command == Command::Check) {
    // No terminal at all: the check draws nothing.
    platform::PosixFileSystem files;
    platform::PosixStandardStreams streams;
    return RunCheck({files, streams, nullptr}, CheckDataFile);
  }
  platform::PosixOs os;
  return StartUp(os.Os(), kDialsortProgram);
}
