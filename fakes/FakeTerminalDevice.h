#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/TerminalDevice.h"

namespace dialsort::platform {

// A terminal for tests: a scripted size and cursor, every write kept as it
// was made, and whether restoring is armed.
//
//   FakeTerminalDevice device;
//   device.size = TerminalSize{80, 25};
//   TerminalRenderer renderer(device);
//   ... draw through the renderer ...
//   EXPECT_EQ(device.writes.size(), 1u);
class FakeTerminalDevice final : public TerminalDevice {
 public:
  std::optional<TerminalSize> size;
  std::optional<CellPosition> cursor;

  std::vector<std::string> writes;
  bool restoreNeeded = false;
  std::string restoreBytes;

  std::string Output() const {
    std::string all;
    for (const std::string& write : writes) {
      all += write;
    }
    return all;
  }

  std::optional<TerminalSize> Size() override { return size; }
  std::optional<CellPosition> CursorPosition() override { return cursor; }
  void Write(std::span<const std::uint8_t> bytes) override {
    writes.emplace_back(bytes.begin(), bytes.end());
  }
  void SetRestoreNeeded(bool needed, std::span<const std::uint8_t> bytes) override {
    restoreNeeded = needed;
    restoreBytes.assign(bytes.begin(), bytes.end());
  }
};

}  // namespace dialsort::platform
