#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/TerminalDevice.h"

namespace dialsort::platform {

// A terminal for tests: a scripted size, every write kept as it was made,
// and what a stop or an abrupt end would put back.
//
//   FakeTerminalDevice device;
//   device.size = TerminalSize{80, 25};
//   TerminalRenderer renderer(device);
//   ... draw through the renderer ...
//   EXPECT_EQ(device.writes.size(), 1u);
class FakeTerminalDevice final : public TerminalDevice {
 public:
  std::optional<TerminalSize> size;

  std::vector<std::string> writes;
  bool restoreNeeded = false;
  std::string undoBytes;
  // Set by a test where the real terminal would note a repaint (a stop, a
  // resize); the next RepaintDue answers it and clears it.
  bool repaintDue = false;
  // A stop in the middle of the write with this number (from 1; 0: none):
  // its first half reaches the terminal, then the undo bytes and
  // `shellLines` (what the shell writes while the process is stopped), then
  // its second half, as after a continuing; and a repaint is due.
  std::size_t stopInWrite = 0;
  std::string shellLines;
  // Whether the device lets the renderer hold bytes until the process waits
  // (ProcessWaits stands for the wait).
  bool holdsUntilWaiting = false;

  void ProcessWaits() {
    if (held_ != nullptr) {
      std::exchange(held_, nullptr)->WriteHeld();
    }
  }

  std::string Output() const {
    std::string all;
    for (const std::string& write : writes) {
      all += write;
    }
    return all;
  }

  std::optional<TerminalSize> Size() override { return size; }
  void Write(std::span<const std::uint8_t> bytes) override {
    if (++writeCount_ != stopInWrite) {
      writes.emplace_back(bytes.begin(), bytes.end());
      return;
    }
    const auto half = bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2);
    writes.emplace_back(bytes.begin(), half);
    writes.push_back(undoBytes + shellLines);
    writes.emplace_back(half, bytes.end());
    repaintDue = true;
  }
  void ArmRestore(std::span<const std::uint8_t> undo) override {
    restoreNeeded = true;
    undoBytes.assign(undo.begin(), undo.end());
  }
  void DisarmRestore() override {
    restoreNeeded = false;
    undoBytes.clear();
  }
  bool RepaintDue() override { return std::exchange(repaintDue, false); }
  bool HoldUntilWaiting(HeldOutput* held) override {
    held_ = held;
    return holdsUntilWaiting;
  }

 private:
  HeldOutput* held_ = nullptr;
  std::size_t writeCount_ = 0;
};

}  // namespace dialsort::platform
