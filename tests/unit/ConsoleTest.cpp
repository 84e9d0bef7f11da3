/*
 * Tests where a console sends each line of text: to the screen model, to redirected standard
 * output, or to an output channel chosen for a single line. But for the test without a terminal,
 * each one builds a ConsoleRig, drives its console and channels, and reads the result back from
 * the fakes as screen rows, recorded writes or file contents. A channel has to be open before it
 * is selected, and it is selected again before each further line meant for it. Channel text
 * gathers in a buffer, so a test closes the channels before it compares a file with the complete
 * text.
 */
#include "textio/Console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RaisedError.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeStandardStreams.h"
#include "fakes/FakeTerminalDevice.h"
#include "platform/terminal/TerminalRenderer.h"

namespace dialsort {
namespace {

using platform::FakeFileSystem;
using platform::FakeStandardStreams;
using platform::FakeTerminalDevice;
using platform::FsOperation;
using platform::TerminalRenderer;
using testing::RaisedBy;

// The open modes, passed as the last argument of OpenChannel.
constexpr int kInput = 1;
constexpr int kOutput = 2;
constexpr int kDefaultLength = -1;

// A console started as the frame does, on a recorded terminal, over an
// in-memory file system whose current directory is /work.
struct ConsoleRig {
  // The stream flags are set before DetectRedirection, whose answer the tests expect to follow
  // them: ConsoleRig(false) is a console with its output redirected and its input still on the
  // terminal.
  explicit ConsoleRig(bool outputIsTerminal = true, bool inputIsTerminal = true) {
    streams.outputIsTerminal = outputIsTerminal;
    streams.inputIsTerminal = inputIsTerminal;
    console.ConsoleStart();
    console.DetectRedirection();
  }

  // Cuts the row to `count` characters because RowText gives the full width, padded with blanks; a
  // cleared row is 80 spaces.
  std::string Row(int row, std::size_t count) const {
    return console.Screen().RowText(row).substr(0, count);
  }

  // Members are built in this order, so what is passed on comes first: device before renderer,
  // files before channels, and the console last.
  FakeTerminalDevice device;
  TerminalRenderer renderer{device};
  FakeStandardStreams streams;
  FakeFileSystem files;
  ChannelSet channels{files};
  Console console{&renderer, streams, channels};
};

TEST(ConsoleRedirection, EachStreamIsRedirectedWhenItIsNotATerminal) {
  for (bool outputIsTerminal : {true, false}) {
    for (bool inputIsTerminal : {true, false}) {
      ConsoleRig rig(outputIsTerminal, inputIsTerminal);
      EXPECT_EQ(rig.console.OutputRedirected(), !outputIsTerminal);
      EXPECT_EQ(rig.console.InputRedirected(), !inputIsTerminal);
    }
  }
}

// The text and its line end have to arrive joined in one write, and 300 bytes go out unbroken
// although the screen is 80 columns wide.
TEST(ConsoleRedirection, LinesGoToStandardOutputOneWriteEachWithCrLf) {
  struct Case {
    std::string text;
    std::string written;
  };
  // A line feed or a carriage return inside a text becomes CR LF, so "one\ntwo\rthree" is three
  // lines in one write. The length 5 is spelled out because a string built from the literal alone
  // would end at its byte 0.
  const std::vector<Case> cases = {
      {"Sorting by State name", "Sorting by State name\r\n"},
      {"", "\r\n"},
      {std::string("a\tb\0c", 5), "a\tbc\r\n"},  // byte 0 is dropped, 9 kept
      {"one\ntwo\rthree", "one\r\ntwo\r\nthree\r\n"},
      {"\x07\x0c\x1b\xff", "\x07\x0c\x1b\xff\r\n"},
      {std::string(300, 'w'), std::string(300, 'w') + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ConsoleRig rig(false);
    rig.console.ClearScreen(-1);
    rig.console.LineOutput(c.text);
    // Stops the test when no write was recorded, since writes[0] would then be out of range.
    ASSERT_EQ(rig.streams.writes.size(), 1u);
    EXPECT_EQ(rig.streams.writes[0], c.written);
    // Nothing reaches the screen model, but the screen was still cleared.
    EXPECT_EQ(rig.console.Screen().CursorRow(), 1);
    EXPECT_EQ(rig.console.Screen().CursorColumn(), 1);
    EXPECT_EQ(rig.console.Screen().RowText(1), std::string(80, ' '));
    EXPECT_NE(rig.device.Output().find("\x1b[2J"), std::string::npos);
  }
}

TEST(ConsoleRedirection, NothingIsWrittenToStandardOutputOnTheConsole) {
  ConsoleRig rig;
  rig.console.ClearScreen(-1);
  rig.console.LineOutput("heading");
  EXPECT_TRUE(rig.streams.writes.empty());
  EXPECT_EQ(rig.Row(1, 7), "heading");
}

TEST(ConsoleLineOutput, ATabIsSpacesOnTheConsoleAndAByte9Elsewhere) {
  const std::string name = "New\tYork";
  ConsoleRig rig;
  rig.channels.OpenChannel("ACDATa.a", 2, kDefaultLength, kOutput);
  rig.console.LineOutput(name);
  rig.console.SelectChannel(2);
  rig.console.LineOutput(name);
  // Closing writes out the bytes still in the channel's buffer; a line this short would not be in
  // the file before that.
  rig.channels.CloseAllChannels();
  // "New" takes columns 1 to 3 and the tab runs on to column 9: 3 letters, 5 spaces and 4 letters
  // make the 12 characters compared.
  EXPECT_EQ(rig.Row(1, 12), "New     York");
  EXPECT_EQ(rig.files.Contents("/work/ACDATA.A"), "New\tYork\r\n");

  ConsoleRig redirected(false);
  redirected.console.LineOutput(name);
  EXPECT_EQ(redirected.streams.Output(), "New\tYork\r\n");
}

TEST(ConsoleSelectChannel, RefusesNumbersThatAreNotAnOpenOutputChannel) {
  struct Case {
    int channel;
    ErrorNumber expected;
  };
  // Channel 3 was not opened, while channel 1 is open but for input, hence its different error. A
  // refused selection has to leave the target on the console, or the next line would go astray.
  const std::vector<Case> cases = {
      {0, ErrorNumber::BadFileNameOrNumber},   {-1, ErrorNumber::BadFileNameOrNumber},
      {256, ErrorNumber::BadFileNameOrNumber}, {3, ErrorNumber::BadFileNameOrNumber},
      {1, ErrorNumber::BadFileMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    ConsoleRig rig;
    rig.files.AddFile("/work/AC.DAT", "Iowa,319\r\n");
    rig.channels.OpenChannel("AC.DAT", 1, kDefaultLength, kInput);
    rig.channels.OpenChannel("ACDATa.a", 2, kDefaultLength, kOutput);
    EXPECT_EQ(RaisedBy([&] { rig.console.SelectChannel(c.channel); }), c.expected);
    EXPECT_EQ(rig.console.OutputTarget(), Console::kConsoleTarget);
  }
}

TEST(ConsoleLineOutput, OneLineGoesToTheSelectedChannelThenTheConsoleAgain) {
  ConsoleRig rig;
  rig.channels.OpenChannel("ACDATa.n", 2, kDefaultLength, kOutput);
  rig.console.SelectChannel(2);
  EXPECT_EQ(rig.console.OutputTarget(), 2);
  rig.console.LineOutput("to the file");
  EXPECT_EQ(rig.console.OutputTarget(), Console::kConsoleTarget);
  rig.console.LineOutput("to the screen");
  rig.console.SelectChannel(2);
  // An empty text is still a line for the channel and adds a CR LF of its own.
  rig.console.LineOutput("");
  rig.channels.CloseAllChannels();
  EXPECT_EQ(rig.files.Contents("/work/ACDATA.N"), "to the file\r\n\r\n");
  EXPECT_EQ(rig.Row(1, 13), "to the screen");
  // Only the one line for the screen moved the cursor, from row 1 to row 2.
  EXPECT_EQ(rig.console.Screen().CursorRow(), 2);
}

// A channel of limited width starts a new line before a text that does not
// fit in the rest of the line: the column counts the bytes of 32 or more
// written since the last carriage return, byte by byte or in a block.
TEST(ConsoleLineOutput, AChannelOfLimitedWidthBreaksBeforeATextThatDoesNotFit) {
  struct Case {
    std::string before;
    int width;
    std::string line;
    std::string written;
  };
  // "Iowa" leaves the column at 4 and "abc" needs 3 more: 4 + 3 = 7 is past a width of 6, so CR LF
  // comes first, but just fits a width of 7.
  const Case cases[] = {
      {"Iowa", 6, "abc", "Iowa\r\nabc\r\n"},
      {"Iowa", 7, "abc", "Iowaabc\r\n"},                  // fits exactly
      {"Io\t\n\x1bwa", 7, "abc", "Io\t\n\x1bwaabc\r\n"},  // controls take no column
      {"Iowa\r", 6, "abc", "Iowa\rabc\r\n"},              // back at column 0
      {"\xe9 ", 4, "abc", "\xe9 \r\nabc\r\n"},            // high bytes take one
      {"Iowa", FileChannel::kNoLineWidth, "abcdefghij", "Iowaabcdefghij\r\n"},
  };
  for (const Case& c : cases) {
    for (const bool byteByByte : {true, false}) {
      SCOPED_TRACE(c.before + (byteByByte ? ", byte by byte" : ", in a block"));
      ConsoleRig rig;
      rig.channels.OpenChannel("ACDATa.a", 2, kDefaultLength, kOutput);
      FileChannel& channel = *rig.channels.Find(2);
      // The width is stored in 8 bits, so a width in the table must lie between 0 and 255.
      channel.lineWidth = static_cast<std::uint8_t>(c.width);
      if (byteByByte) {
        for (const char byte : c.before) {
          rig.channels.PutByte(channel, static_cast<std::uint8_t>(byte));
        }
      } else {
        rig.channels.PutBytes(channel, c.before);
      }
      rig.console.SelectChannel(2);
      rig.console.LineOutput(c.line);
      rig.channels.CloseAllChannels();
      EXPECT_EQ(rig.files.Contents("/work/ACDATA.A"), c.written);
    }
  }
}

TEST(ConsoleLineOutput, ChannelLinesWaitInTheBufferUntil512BytesHaveGathered) {
  ConsoleRig rig;
  rig.channels.OpenChannel("ACDATa.a", 2, kDefaultLength, kOutput);
  const std::string line(30, 'L');  // 32 bytes with its line end
  // 16 lines of 32 bytes make exactly 512: the buffer is full but not yet written. The 17th line
  // forces the write, and its own 32 bytes then wait for the close.
  for (int k = 0; k < 16; ++k) {
    rig.console.SelectChannel(2);
    rig.console.LineOutput(line);
  }
  EXPECT_EQ(rig.files.Contents("/work/ACDATA.A"), "");
  EXPECT_TRUE(rig.files.CallsOf(FsOperation::Write).empty());

  rig.console.SelectChannel(2);
  rig.console.LineOutput(line);
  const auto writes = rig.files.CallsOf(FsOperation::Write);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].bytesAsked, 512u);

  rig.channels.CloseAllChannels();
  std::string expected;
  for (int k = 0; k < 17; ++k) {
    expected += line + "\r\n";
  }
  EXPECT_EQ(rig.files.Contents("/work/ACDATA.A"), expected);
}

TEST(ConsoleLineOutput, TheTargetIsBackOnTheConsoleWhenTheChannelRaises) {
  ConsoleRig rig;
  rig.channels.OpenChannel("ACDATa.a", 2, kDefaultLength, kOutput);
  // A write cut short at 100 bytes is what the channel reports as a full disk. It shows only at
  // the second line, which pushes out the 512 bytes gathered by the first.
  rig.files.Shorten(FsOperation::Write, 100);
  const std::string line(510, 'D');
  rig.console.SelectChannel(2);
  rig.console.LineOutput(line);  // 512 bytes: the buffer is full, not yet written
  rig.console.SelectChannel(2);
  EXPECT_EQ(RaisedBy([&] { rig.console.LineOutput("the disk fills up"); }), ErrorNumber::DiskFull);
  EXPECT_EQ(rig.console.OutputTarget(), Console::kConsoleTarget);
  // The failed write also takes the channel out of the set.
  EXPECT_EQ(rig.channels.Find(2), nullptr);
  rig.console.LineOutput("report follows");
  EXPECT_EQ(rig.Row(1, 14), "report follows");
}

// Closing the channels leaves the console's selection at 2. The missing channel is noticed only
// when the line is written, and raising the error then clears the selection.
TEST(ConsoleLineOutput, AChannelClosedAfterSelectionRaises52AndFreesTheTarget) {
  ConsoleRig rig;
  rig.channels.OpenChannel("ACDATa.a", 2, kDefaultLength, kOutput);
  rig.console.SelectChannel(2);
  rig.channels.CloseAllChannels();
  EXPECT_EQ(RaisedBy([&] { rig.console.LineOutput("lost"); }), ErrorNumber::BadFileNameOrNumber);
  EXPECT_EQ(rig.console.OutputTarget(), Console::kConsoleTarget);
}

TEST(ConsoleLineOutput, ResetOutputTargetAbandonsTheSelection) {
  ConsoleRig rig;
  rig.channels.OpenChannel("ACDATa.a", 2, kDefaultLength, kOutput);
  rig.console.SelectChannel(2);
  rig.console.ResetOutputTarget();
  rig.console.LineOutput("screen");
  rig.channels.CloseAllChannels();
  EXPECT_EQ(rig.files.Contents("/work/ACDATA.A"), "");
  EXPECT_EQ(rig.Row(1, 6), "screen");
}

TEST(ConsoleWithoutTerminal, TheScreenIsKeptAt80By25) {
  FakeStandardStreams streams;
  FakeFileSystem files;
  ChannelSet channels(files);
  // With a null renderer the lines reach the screen model alone; the fake streams keep their
  // defaults, under which nothing counts as redirected.
  Console console(nullptr, streams, channels);
  console.ConsoleStart();
  console.DetectRedirection();
  console.ClearScreen(-1);
  for (int k = 1; k <= 30; ++k) {
    console.LineOutput("line " + std::to_string(k));
  }
  console.RestoreConsole();
  EXPECT_EQ(console.Screen().Width(), 80);
  EXPECT_EQ(console.Screen().Rows(), 25);
  EXPECT_EQ(console.Screen().RowText(23).substr(0, 7), "line 30");
  EXPECT_TRUE(streams.writes.empty());
}

}  // namespace
}  // namespace dialsort
