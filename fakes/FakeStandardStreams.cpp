#include "fakes/FakeStandardStreams.h"

namespace dialsort::platform {

std::string FakeStandardStreams::Output() const {
  std::string all;
  for (const std::string& write : writes) {
    all += write;
  }
  return all;
}

bool FakeStandardStreams::IsTerminal(Stream stream) {
  terminalQueries.push_back(stream);
  return stream == Stream::Input ? inputIsTerminal : outputIsTerminal;
}

void FakeStandardStreams::WriteOutput(std::span<const std::uint8_t> bytes) {
  writes.emplace_back(bytes.begin(), bytes.end());
}

}  // namespace dialsort::platform
