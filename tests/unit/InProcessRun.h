#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/CallSites.h"
#include "app/DialsortProgram.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeStandardStreams.h"
#include "frame/RunFrame.h"
#include "platform/Os.h"

namespace dialsort::testing {

// One whole run of the program in this process, on the fake file system
// (current directory /work, AC.DAT holding the given data) and fake standard
// streams, with no terminal. Script failures on `files` before Start().
struct InProcessRun {
  platform::FakeFileSystem files;
  platform::FakeStandardStreams streams;
  int status = -1;

  explicit InProcessRun(std::string_view data, bool interactive = false) {
    files.AddFile("/work/AC.DAT", data);
    streams.inputIsTerminal = interactive;
    streams.outputIsTerminal = interactive;
  }
  void Start() {
    platform::Os os{files, streams, nullptr};
    status = StartUp(os, kDialsortProgram);
  }
};

// The report line of a numbered error raised at a call site of the main
// program, with its leading and closing line ends.
inline std::string Report(std::string_view text, CallSite callSite) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string site;
  for (int shift = 12; shift >= 0; shift -= 4) {
    site.push_back(kDigits[(callSite.value >> shift) & 0xF]);
  }
  return "\r\n" + std::string(text) + " in module DIALSORT at address 1F4C:" + site + "\r\n";
}

}  // namespace dialsort::testing
