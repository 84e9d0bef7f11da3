/*
 * Answers terminal queries from fields a test sets and records each one, while WriteOutput either
 * keeps a write or counts it as lost, the count that FirstOutputFailure goes by.
 */
#include "fakes/FakeStandardStreams.h"

namespace dialsort::platform {

std::string FakeStandardStreams::Output() const {
  std::string all;
  for (const std::string& write : writes) {
    all += write;
  }
  return all;
}

bool FakeStandardStreams::OutputIsTerminal() {
  terminalQueries.push_back(Stream::Output);
  return outputIsTerminal;
}

bool FakeStandardStreams::InputIsConsoleKeyboard() {
  terminalQueries.push_back(Stream::Input);
  return inputIsTerminal;
}

void FakeStandardStreams::WriteOutput(std::span<const std::uint8_t> bytes) {
  // Kept and lost writes together number this call: with 3, the first two are kept and the third
  // makes 2 + 0 + 1 >= 3.
  if (failOutputFromWrite != 0 && writes.size() + lostWrites + 1 >= failOutputFromWrite) {
    ++lostWrites;
    return;
  }
  writes.emplace_back(bytes.begin(), bytes.end());
}

OutputFailure FakeStandardStreams::FirstOutputFailure() const {
  return lostWrites == 0 ? OutputFailure{} : outputFailure;
}

}  // namespace dialsort::platform
