#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/StandardStreams.h"

namespace dialsort::platform {

// Standard streams for tests: scripted answers to OutputIsTerminal and
// InputIsConsoleKeyboard, every write kept as it was made, and a count of the
// key waits.
//
//   FakeStandardStreams streams;
//   streams.outputIsTerminal = false;  // standard output redirected
//   ... run the code under test ...
//   EXPECT_EQ(streams.Output(), "Sorting by State name\r\n");
//   EXPECT_EQ(streams.writes.size(), 1u);
class FakeStandardStreams final : public StandardStreams {
 public:
  enum class Stream : std::uint8_t { Input, Output };

  bool inputIsTerminal = true;
  bool outputIsTerminal = true;
  // Standard error is the same file as standard output ("> log 2>&1").
  bool errorIsOutput = false;

  // Scripting a lost standard output: the WriteOutput call with this number
  // (counting from 1) and every later one are lost with `outputFailure`
  // (0: none is lost).
  std::size_t failOutputFromWrite = 0;
  OutputFailure outputFailure{FailureKind::MediumFull, false};

  // Each WriteOutput call that was not lost, in order.
  std::vector<std::string> writes;
  std::size_t lostWrites = 0;
  // Everything written to standard error.
  std::string errorOutput;
  std::size_t keyWaits = 0;
  // The key that each pause's wait ends with.
  PauseKey pauseKey = PauseKey::Any;
  // The number of writes made before each ShowKeysAgain; the keys that
  // EndAsThePauseKey was asked to end the process as, and how much had been
  // written to standard error by then.
  std::vector<std::size_t> shownAgainAfterWrites;
  std::vector<PauseKey> endedAs;
  std::vector<std::size_t> endedAfterErrorBytes;
  // For each SilenceKeys call, the number of writes made before it.
  std::vector<std::size_t> silencedAfterWrites;
  // For each DiscardTypedKeys call, the number of writes made before it.
  std::vector<std::size_t> keysDiscardedAfterWrites;
  // The streams asked about, in order: Output for OutputIsTerminal, Input
  // for InputIsConsoleKeyboard.
  std::vector<Stream> terminalQueries;

  // Everything written, joined.
  std::string Output() const;

  bool OutputIsTerminal() override;
  bool InputIsConsoleKeyboard() override;
  void WriteOutput(std::span<const std::uint8_t> bytes) override;
  OutputFailure FirstOutputFailure() const override;
  void WriteError(std::span<const std::uint8_t> bytes) override {
    errorOutput.append(bytes.begin(), bytes.end());
  }
  bool ErrorIsOutput() override { return errorIsOutput; }
  void DiscardTypedKeys() override { keysDiscardedAfterWrites.push_back(writes.size()); }
  void WaitForKey() override { ++keyWaits; }
  PauseKey WaitForPauseKey() override {
    ++keyWaits;
    return pauseKey;
  }
  void SilenceKeys() override { silencedAfterWrites.push_back(writes.size()); }
  void ShowKeysAgain() override { shownAgainAfterWrites.push_back(writes.size()); }
  void EndAsThePauseKey(PauseKey key) override {
    endedAs.push_back(key);
    endedAfterErrorBytes.push_back(errorOutput.size());
  }
};

}  // namespace dialsort::platform
