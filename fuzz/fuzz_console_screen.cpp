// The console screen drawn by the real renderer on a recorded terminal of any
// size, driven by a sequence of ClearScreen and LineOutput texts. Every
// input ends, with drawing bounded by the bytes given; the logical cursor
// stays on the screen and the last row stays blank; the terminal's bytes,
// replayed by a small terminal model of the same size, show exactly the
// model's cells, select no colour but the default, and after the restore
// leave the cursor shown and the whole screen scrolling.
//
// A stop can come between any two operations: the terminal is put back, the
// shell writes on it, and once the run goes on the screen is drawn again
// whole; the replayed terminal must still end showing exactly the model.
//
// Input: two bytes of reported columns (little-endian, 0 = cannot tell),
// one byte of reported rows (0 = cannot tell), then operations: a byte whose
// low four bits are 0 clears the screen; 15, a stop (the shell's lines, a
// repaint due); any other byte is a LineOutput whose text length is the next
// byte and whose text follows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fakes/FakeTerminalDevice.h"
#include "fakes/ReplayTerminal.h"
#include "fuzz/FuzzCheck.h"
#include "platform/Cp437.h"
#include "platform/terminal/TerminalRenderer.h"
#include "textio/ConsoleScreen.h"

namespace {

using dialsort::ConsoleScreen;
using dialsort::fuzz::Require;
using dialsort::platform::Cp437Glyph;
using dialsort::platform::FakeTerminalDevice;
using dialsort::platform::ReplayTerminal;
using dialsort::platform::TerminalRenderer;
using dialsort::platform::TerminalSize;

// Reported sizes beyond these are cut to them by the console anyway.
constexpr int kColumnRange = 1101;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return Empty() ? 0 : data_[at_++]; }
  std::string_view Text(std::size_t length) {
    const std::size_t taken = std::min(length, size_ - std::min(at_, size_));
    const std::string_view text(reinterpret_cast<const char*>(data_) + at_, taken);
    at_ += taken;
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

void CheckModel(const ConsoleScreen& screen) {
  Require(screen.CursorRow() >= 1 && screen.CursorRow() <= screen.PrintAreaBottom(),
          "the cursor row stays in the print area");
  Require(screen.CursorColumn() >= 1 && screen.CursorColumn() <= screen.Width() + 1,
          "the cursor column stays on the row or just past it");
}

void CheckReplay(const ConsoleScreen& screen, const FakeTerminalDevice& device) {
  ReplayTerminal terminal(screen.Width(), screen.Rows());
  terminal.Feed(device.Output());
  Require(terminal.faults.empty(), "the renderer sends only what a terminal understands");
  Require(!terminal.otherAttributesSeen, "no colour but the terminal's default is selected");
  for (int row = 1; row <= screen.Rows(); ++row) {
    for (int column = 1; column <= screen.Width(); ++column) {
      Require(terminal.Cell(row, column) == Cp437Glyph(screen.Cell(row, column).character),
              "the terminal shows exactly the model's cells");
    }
  }
  Require(terminal.InGroundState() && terminal.cursorVisible && terminal.defaultAttributes &&
              terminal.ScrollTop() == 1 && terminal.ScrollBottom() == screen.Rows(),
          "the restore leaves the cursor shown and the whole screen scrolling");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  const int columns = (input.Byte() | input.Byte() << 8) % kColumnRange;
  const int rows = input.Byte();
  FakeTerminalDevice device;
  if (columns > 0 && rows > 0) {
    device.size = TerminalSize{columns, rows};
  }
  TerminalRenderer renderer(device);
  ConsoleScreen screen(renderer);
  screen.ConsoleStart();

  std::size_t work = 0;
  while (!input.Empty()) {
    const std::uint8_t operation = input.Byte();
    if ((operation & 0x0F) == 0) {
      screen.ClearScreen();
      work += static_cast<std::size_t>(screen.Rows());
    } else if ((operation & 0x0F) == 0x0F) {
      if (device.restoreNeeded) {
        device.writes.push_back(device.undoBytes + "\r\n[1]+  Stopped\r\n$ fg\r\n");
      }
      device.repaintDue = true;
      work += static_cast<std::size_t>(screen.Rows() * screen.Width());
    } else {
      const std::string_view text = input.Text(input.Byte());
      screen.WriteLine(text);
      work += text.size() + 1;
    }
    CheckModel(screen);
  }
  screen.RestoreConsole();
  Require(
      screen.RowText(screen.Rows()) == std::string(static_cast<std::size_t>(screen.Width()), ' '),
      "only a clear writes to the last row, and it blanks it");

  // A byte draws at most a tab's eight cells, each with a move and a scroll;
  // a form feed erases each row of the print area.
  const std::size_t perUnit = 256 + 16 * static_cast<std::size_t>(screen.Rows());
  Require(device.Output().size() <= 256 + work * perUnit, "drawing is bounded by the bytes given");

  if (device.size && screen.Width() == columns && screen.Rows() == rows) {
    CheckReplay(screen, device);
  }
  return 0;
}
