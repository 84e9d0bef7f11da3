/*
 * Drives a ConsoleScreen on top of a PlainLineTerminal and compares the bytes that end up in a
 * FakeTerminalDevice with an expected string. Both tests call ConsoleStart before clearing or
 * writing, and read the output only after RestoreConsole, so anything the closing calls added
 * would show up in the comparison too.
 */
#include "platform/terminal/PlainLineTerminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeTerminalDevice.h"
#include "textio/ConsoleScreen.h"

namespace dialsort {
namespace {

using platform::FakeTerminalDevice;
using platform::PlainLineTerminal;
using platform::TerminalSize;

// The console's services on a terminal that cannot address its cursor: each
// row that the screen writes becomes a plain line with a CR LF, and no
// control byte but the bell ever reaches the terminal.
TEST(PlainLineTerminal, LinesArePlainLinesEachEndingInCrLf) {
  struct Case {
    std::string what;
    std::vector<std::string> lines;
    std::string expected;
  };
  // The expected texts depend on the 12 by 4 size set below: 14 characters split into 12 and 2,
  // and five lines are one more than the rows. The tab after "a" becomes seven spaces, which puts
  // "b" in the ninth column.
  const std::vector<Case> cases = {
      {"heading and lines", {"Sorting", "one", "two"}, "Sorting\r\none\r\ntwo\r\n"},
      {"an empty line", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
      {"a tab as spaces", {"a\tb"}, "a       b\r\n"},
      {"a bell", {"a\x07"}, "a\x07\r\n"},
      {"a line longer than the row goes on on the next",
       {std::string(12, 'x') + "yz"},
       "xxxxxxxxxxxx\r\nyz\r\n"},
      {"past the bottom of the print area", {"1", "2", "3", "4", "5"}, "1\r\n2\r\n3\r\n4\r\n5\r\n"},
      {"a form feed goes on where it stands",
       {"ab\x0c"
        "cd"},
       "ab\r\ncd\r\n"},
      {"a glyph of the PC character set", {"\x01"}, "\u263A\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new device for each case keeps earlier output out of the comparison; declared first, it
    // outlives the terminal and screen built on it.
    FakeTerminalDevice device;
    device.size = TerminalSize{12, 4};
    PlainLineTerminal terminal(device);
    ConsoleScreen screen(terminal);
    screen.ConsoleStart();
    screen.ClearScreen();
    for (const std::string& line : c.lines) {
      screen.WriteLine(line);
    }
    screen.PrepareForReport();
    screen.RestoreConsole();
    EXPECT_EQ(device.Output(), c.expected);
    EXPECT_FALSE(device.restoreNeeded);
  }
}

TEST(PlainLineTerminal, ClearingWritesNothingAndTheNextLineFollows) {
  FakeTerminalDevice device;
  PlainLineTerminal terminal(device);
  ConsoleScreen screen(terminal);
  screen.ConsoleStart();
  screen.ClearScreen();
  screen.WriteLine("first");
  screen.WriteLine("listing");
  // Unlike the first clear, this one comes after text was written.
  screen.ClearScreen();
  screen.WriteLine("second");
  screen.RestoreConsole();
  EXPECT_EQ(device.Output(), "first\r\nlisting\r\nsecond\r\n");
}

}  // namespace
}  // namespace dialsort
