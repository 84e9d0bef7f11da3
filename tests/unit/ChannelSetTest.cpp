/*
 * Drives ChannelSet over a fake file system and judges it by the error number raised, by the
 * channels and handles left open, and by the calls and bytes that reached the file system. A
 * typical test arms a failure, opens a channel, moves bytes through it and closes it. Names are
 * upper-cased and taken in /work, so "ac.dat" is /work/AC.DAT. A file channel buffers 512 bytes
 * and a device channel one, which settles at which byte a write, and so its failure, comes. The
 * fake is declared before the ChannelSet because the set's destructor still closes handles through
 * it.
 */
#include "textio/ChannelSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/RuntimeError.h"
#include "fakes/FakeFileSystem.h"
#include "tests/unit/RaisedError.h"

namespace dialsort {
namespace {

using platform::FailureKind;
using platform::FakeFileSystem;
using platform::FsOperation;

constexpr int kInput = 1;
constexpr int kOutput = 2;
// Passed as the record length of an ordinary open. It is accepted although it lies below 1,
// whereas 0 and -2 raise 5.
constexpr int kDefault = -1;

using testing::RaisedNumberOrZero;

// Reads on to the end of the data. The byte is held as an int until it has been compared, so that
// the end mark is tested before the value is narrowed to a char.
std::string ReadAll(ChannelSet& channels, FileChannel& channel) {
  std::string bytes;
  for (int byte = channels.NextByte(channel); byte != ChannelSet::kEndOfData;
       byte = channels.NextByte(channel)) {
    bytes += static_cast<char>(byte);
  }
  return bytes;
}

// Puts the text byte by byte, so an error raised by a flush leaves the loop at once and the bytes
// after that point are never offered to the channel.
void PutText(ChannelSet& channels, FileChannel& channel, const std::string& text) {
  for (const char c : text) {
    channels.PutByte(channel, static_cast<std::uint8_t>(c));
  }
}

// Sums the three calls that can open or make a file, so that an unchanged sum shows that an
// OpenChannel call failed before it reached the file system.
std::size_t OpensIn(const FakeFileSystem& fs) {
  return fs.CallsOf(FsOperation::OpenReadOnly).size() +
         fs.CallsOf(FsOperation::OpenWriteOnly).size() + fs.CallsOf(FsOperation::Create).size();
}

// One failure of an open. The occurrence tells which call of the operation fails, counted from 1:
// an output file that is not there is opened for writing twice, before and after its creation, and
// 2 picks the later call. With kind None nothing is armed and the missing file itself is the
// failure.
struct OpenFailureCase {
  int mode = kInput;
  bool fileExists = true;
  FsOperation failing = FsOperation::OpenReadOnly;
  int occurrence = 1;
  FailureKind kind = FailureKind::Other;
  int expected = 0;
};

TEST(ChannelSetOpen, EachFailureOfTheOsOpenRaisesItsNumberAndLeavesNothingOpen) {
  using enum FailureKind;
  constexpr FsOperation kRead = FsOperation::OpenReadOnly;
  constexpr FsOperation kWrite = FsOperation::OpenWriteOnly;
  constexpr FsOperation kCreate = FsOperation::Create;
  // The number depends on the step as well as on the failure. PathNotFound gives 76 on the first
  // open for output, but 67 on the creation and on the second open; SharingViolation gives 70 on
  // either open, but 75 on the creation. A row moved to another step therefore needs its number
  // looked at again.
  const std::vector<OpenFailureCase> cases = {
      // Input.
      {kInput, true, kRead, 1, PathNotFound, 76},
      {kInput, true, kRead, 1, SharingViolation, 70},
      {kInput, true, kRead, 1, LockViolation, 70},
      {kInput, true, kRead, 1, AccessDenied, 75},
      {kInput, false, kRead, 0, None, 53},
      {kInput, true, kRead, 1, TooManyOpenFiles, 53},
      {kInput, true, kRead, 1, NoDirectoryEntry, 53},
      {kInput, true, kRead, 1, Other, 53},
      // Output, first open.
      {kOutput, true, kWrite, 1, PathNotFound, 76},
      {kOutput, true, kWrite, 1, SharingViolation, 70},
      {kOutput, true, kWrite, 1, LockViolation, 70},
      {kOutput, true, kWrite, 1, AccessDenied, 75},
      {kOutput, true, kWrite, 1, TooManyOpenFiles, 67},
      {kOutput, true, kWrite, 1, Other, 67},
      // Output, creation of a file the first open did not find.
      {kOutput, false, kCreate, 1, NoDirectoryEntry, 67},
      {kOutput, false, kCreate, 1, AccessDenied, 75},
      {kOutput, false, kCreate, 1, SharingViolation, 75},
      {kOutput, false, kCreate, 1, FileNotFound, 53},
      {kOutput, false, kCreate, 1, PathNotFound, 67},
      {kOutput, false, kCreate, 1, TooManyOpenFiles, 67},
      // Output, second open after the creation.
      {kOutput, false, kWrite, 2, FileNotFound, 53},
      {kOutput, false, kWrite, 2, SharingViolation, 70},
      {kOutput, false, kWrite, 2, AccessDenied, 75},
      {kOutput, false, kWrite, 2, PathNotFound, 67},
      {kOutput, false, kWrite, 2, TooManyOpenFiles, 67},
      // Closing the handle of the creation.
      {kOutput, false, FsOperation::Close, 1, Other, 75},
      // The device itself failing while a file is opened (always a disk here).
      {kInput, true, kRead, 1, WriteProtected, 70},
      {kInput, true, kRead, 1, NoSuchUnit, 68},
      {kInput, true, kRead, 1, OutOfPaper, 27},
      {kInput, true, kRead, 1, WriteFault, 25},
      {kInput, true, kRead, 1, NotReady, 71},
      {kInput, true, kRead, 1, MediumNotRecognised, 72},
      {kInput, true, kRead, 1, DeviceFailure, 57},
      {kOutput, false, kCreate, 1, NotReady, 71},
      {kOutput, true, kWrite, 1, MediumNotRecognised, 72},
      {kInput, true, FsOperation::IsCharacterDevice, 1, NotReady, 71},
      {kInput, true, FsOperation::IsCharacterDevice, 1, Other, 57},
  };
  for (const OpenFailureCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", " << NameOf(c.failing) << " #"
                                      << c.occurrence << ", expected " << c.expected);
    FakeFileSystem fs;
    if (c.fileExists) {
      fs.AddFile("/work/AC.DAT", "data");
    }
    if (c.kind != FailureKind::None) {
      fs.Fail(c.failing, c.kind, c.occurrence);
    }
    ChannelSet channels(fs);
    EXPECT_EQ(RaisedNumberOrZero([&] { channels.OpenChannel("ac.dat", 1, kDefault, c.mode); }),
              c.expected);
    // Some rows fail after a handle has been obtained, such as those of IsCharacterDevice and of
    // the Close after the creation, so the handle count shows that this handle was given back too.
    EXPECT_FALSE(channels.AnyOpen());
    EXPECT_EQ(fs.OpenHandleCount(), 0u);
  }
}

// Arguments for one open that must be refused. The defaults describe an acceptable output open on
// channel 2, which is free, so a row changes just what it is about.
struct EarlyErrorCase {
  std::string name;
  int channelNumber = 2;
  int recordLength = kDefault;
  int mode = kOutput;
  int expected = 0;
};

TEST(ChannelSetOpen, NameNumberLengthAndModeErrorsComeBeforeAnyOsOpen) {
  // Several rows break two rules at once and so fix the order of the tests. An empty name on
  // channel 1, which is in use, gives 52 and not 55; "LPT1:" on channel 1 gives 55 and not 68; "x"
  // for output with length 0 gives 5, although its name is already open. 513 lies just past the
  // longest record, and mode 0x102 gives 54, so its low byte alone is not taken for output.
  const std::vector<EarlyErrorCase> cases = {
      {"", 2, kDefault, kOutput, 52},
      {"x", 0, kDefault, kOutput, 52},
      {"x", 256, kDefault, kOutput, 52},
      {"x", -1, kDefault, kInput, 52},
      {"x", 1, kDefault, kOutput, 55},
      {"OTHER.A", 2, kDefault, kOutput, 55},
      {"other.a", 2, kDefault, kOutput, 55},
      {"x", 2, 0, kOutput, 5},
      {"x", 2, -2, kInput, 5},
      {"x", 2, 513, kOutput, 5},
      {"LPT1:", 2, kDefault, kOutput, 68},
      {"a<b", 2, kDefault, kOutput, 64},
      {"x", 2, kDefault, 3, 54},
      {"x", 2, kDefault, 0x102, 54},
      {"LPT1:", 1, kDefault, kOutput, 55},
      {"", 1, kDefault, kOutput, 52},
  };
  for (const EarlyErrorCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.name << "\" on " << c.channelNumber);
    FakeFileSystem fs;
    fs.AddFile("/work/X", "");
    fs.AddFile("/work/OTHER.A", "");
    ChannelSet channels(fs);
    // Channels 1 and 3 are taken beforehand, to provide a number in use and two names already
    // open; channel 2 stays free for the rows.
    channels.OpenChannel("x", 1, kDefault, kInput);
    channels.OpenChannel("other.a", 3, kDefault, kOutput);
    // Counted after the two opens of the setup, so that any difference later comes from the
    // refused call.
    const std::size_t opensBefore = OpensIn(fs);
    EXPECT_EQ(RaisedNumberOrZero(
                  [&] { channels.OpenChannel(c.name, c.channelNumber, c.recordLength, c.mode); }),
              c.expected);
    EXPECT_EQ(OpensIn(fs), opensBefore);
    EXPECT_EQ(channels.Find(2), nullptr);
  }
}

TEST(ChannelSetOpen, InputMayOpenANameAlreadyOpenAndOutputMayNot) {
  FakeFileSystem fs;
  fs.AddFile("/work/AC.DAT", "x");
  ChannelSet channels(fs);
  channels.OpenChannel("AC.DAT", 1, kDefault, kInput);
  EXPECT_EQ(RaisedNumberOrZero([&] { channels.OpenChannel("ac.dat", 2, kDefault, kInput); }), 0);
  // The name is compared as the file it leads to, not as it was typed: "./AC.DAT" meets the open
  // AC.DAT. Channel 3 is free, so the 55 comes from the name.
  EXPECT_EQ(RaisedNumberOrZero([&] { channels.OpenChannel("./AC.DAT", 3, kDefault, kOutput); }),
            55);
  channels.CloseAllChannels();
  EXPECT_EQ(fs.OpenHandleCount(), 0u);
}

// An output file exists, under its upper-cased name, as soon as its channel
// is open; a device is set to raw mode once, and a file never.
TEST(ChannelSetOpen, OpeningMakesTheOutputFileAndSetsADeviceRaw) {
  FakeFileSystem fs;
  fs.AddFile("/work/AC.DAT", "x");
  // Registered in upper case because the channel set upper-cases a device's path too: "/dev/null"
  // below is looked up as "/DEV/NULL".
  fs.AddDevice("/DEV/NULL", FakeFileSystem::DeviceKind::Null);
  ChannelSet channels(fs);
  channels.OpenChannel("AC.DAT", 1, kDefault, kInput);
  channels.OpenChannel("ACDATa.a", 2, kDefault, kOutput);
  // Checked before a byte is put, so the file comes from the opening and not from a flush.
  EXPECT_TRUE(fs.Exists("/work/ACDATA.A"));
  EXPECT_TRUE(fs.CallsOf(FsOperation::SetRawMode).empty());
  channels.OpenChannel("/dev/null", 3, kDefault, kOutput);
  EXPECT_TRUE(fs.IsRaw(channels.Find(3)->osHandle));
  EXPECT_EQ(fs.CallsOf(FsOperation::SetRawMode).size(), 1u);
}

// The current directory is used as it stands, whatever its name holds: a
// backslash or a ".." in it is part of the name, not a separator or a step.
TEST(ChannelSetOpen, NamesAreOpenedInTheCurrentDirectoryAsItStands) {
  FakeFileSystem fs;
  // If the backslashes were read as separators and the ".." as steps, this directory would lead to
  // /victim. Files of the same names wait there, so a wrong turn shows as foreign data read or a
  // foreign listing overwritten.
  fs.SetCurrentDirectory("/t/x\\..\\..\\victim");
  fs.AddFile("/t/x\\..\\..\\victim/AC.DAT", "own");
  fs.AddFile("/victim/AC.DAT", "victim's");
  fs.AddFile("/victim/ACDATA.A", "victim's listing");
  ChannelSet channels(fs);
  channels.OpenChannel("AC.DAT", 1, kDefault, kInput);
  EXPECT_EQ(ReadAll(channels, *channels.Find(1)), "own");
  channels.OpenChannel("ACDATa.a", 2, kDefault, kOutput);
  PutText(channels, *channels.Find(2), "new");
  channels.CloseAllChannels();
  EXPECT_EQ(fs.Contents("/t/x\\..\\..\\victim/ACDATA.A"), "new");
  EXPECT_EQ(fs.Contents("/victim/ACDATA.A"), "victim's listing");
  // Goes through the whole log rather than the opens alone, so a call that strayed out of the
  // directory is caught even if it changed nothing.
  for (const auto& call : fs.Log()) {
    EXPECT_TRUE(call.path.starts_with("/t/x\\..\\..\\victim/")) << call.path;
  }
}

TEST(ChannelSetOpen, FailingRawModeClosesTheDeviceAgain) {
  // These are the numbers for a device, and they differ from those for a disk: NotReady is 24 here
  // and 71 for a file, AccessDenied 57 and not 75.
  const std::vector<std::pair<FailureKind, int>> cases = {
      {FailureKind::Other, 57},          {FailureKind::AccessDenied, 57},
      {FailureKind::NotReady, 24},       {FailureKind::MediumNotRecognised, 57},
      {FailureKind::WriteProtected, 70}, {FailureKind::OutOfPaper, 27},
  };
  for (const auto& [kind, expected] : cases) {
    FakeFileSystem fs;
    fs.AddDevice("/DEV/NULL", FakeFileSystem::DeviceKind::Null);
    fs.Fail(FsOperation::SetRawMode, kind);
    ChannelSet channels(fs);
    EXPECT_EQ(RaisedNumberOrZero([&] { channels.OpenChannel("/dev/null", 2, kDefault, kOutput); }),
              expected);
    EXPECT_FALSE(channels.AnyOpen());
    // Raw mode is set on a handle that is already open, so a failure there has to close it;
    // otherwise the count would be 1.
    EXPECT_EQ(fs.OpenHandleCount(), 0u);
  }
}

TEST(ChannelSetRead, EndOfDataIsThePhysicalEndOrTheFirstByte26) {
  struct Case {
    std::string contents;
    std::string delivered;
  };
  // The literal "AB\x1a" is split before "CD" because C and D are hexadecimal digits and would be
  // read as part of the escape. The last row puts byte 26 behind 700 bytes, in the second block of
  // 512, so the mark is also found after a refill.
  const std::vector<Case> cases = {
      {"", ""},
      {"\x1a", ""},
      {"Iowa,319\r\n", "Iowa,319\r\n"},
      {"AB\x1a"
       "CD\x1a",
       "AB"},
      {std::string(700, 'x') + "\x1a" + "tail", std::string(700, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delivered.size());
    FakeFileSystem fs;
    fs.AddFile("/work/AC.DAT", c.contents);
    ChannelSet channels(fs);
    channels.OpenChannel("AC.DAT", 1, kDefault, kInput);
    FileChannel& channel = *channels.Find(1);
    std::string delivered;
    // A 0 from ChannelAtEnd promises that a byte follows, so NextByte must not report the end
    // inside the loop. The test for the end may fill the buffer but must not use up a byte, or the
    // delivered text would have gaps.
    while (channels.ChannelAtEnd(1) == 0) {
      const int byte = channels.NextByte(channel);
      ASSERT_NE(byte, ChannelSet::kEndOfData);
      delivered += static_cast<char>(byte);
    }
    EXPECT_EQ(delivered, c.delivered);
    // The end is lasting: asking again gives it again, even where bytes such as "CD" follow byte
    // 26 in the file.
    EXPECT_EQ(channels.NextByte(channel), ChannelSet::kEndOfData);
    EXPECT_EQ(channels.ChannelAtEnd(1), -1);
  }
}

TEST(ChannelSetRead, ReadsWholeBlocksAndTakesAShortReadForMoreToCome) {
  FakeFileSystem fs;
  std::string contents;
  for (int i = 0; i < 1200; ++i) {
    contents += static_cast<char>('a' + i % 26);
  }
  fs.AddFile("/work/AC.DAT", contents);
  // Makes the second read move just 7 bytes although more follow. A reader that took a short block
  // for the end would stop after 519 bytes.
  fs.Shorten(FsOperation::Read, 7, 2);
  ChannelSet channels(fs);
  channels.OpenChannel("AC.DAT", 1, kDefault, kInput);
  EXPECT_EQ(ReadAll(channels, *channels.Find(1)), contents);

  std::vector<std::size_t> asked;
  std::vector<std::size_t> moved;
  for (const auto& call : fs.CallsOf(FsOperation::Read)) {
    asked.push_back(call.bytesAsked);
    moved.push_back(call.bytesMoved);
  }
  EXPECT_EQ(asked, (std::vector<std::size_t>{512, 512, 512, 512, 512}));
  // 512 + 7 + 512 + 169 makes the 1200 bytes. The block of 169 is short too and does not end the
  // data; the read that moves 0 does.
  EXPECT_EQ(moved, (std::vector<std::size_t>{512, 7, 512, 169, 0}));
  // Once the end has been met, no further read is made.
  EXPECT_EQ(channels.ChannelAtEnd(1), -1);
  EXPECT_EQ(channels.NextByte(*channels.Find(1)), ChannelSet::kEndOfData);
  EXPECT_EQ(fs.CallsOf(FsOperation::Read).size(), 5u);
}

TEST(ChannelSetRead, UnreadByteDeliversTheLastByteAgainAcrossTheAtEndTest) {
  FakeFileSystem fs;
  fs.AddFile("/work/AC.DAT", "AB");
  ChannelSet channels(fs);
  channels.OpenChannel("AC.DAT", 1, kDefault, kInput);
  FileChannel& channel = *channels.Find(1);
  EXPECT_EQ(channels.NextByte(channel), 'A');
  // Steps back over the 'A' just delivered. The test for the end that follows must see it as
  // waiting and leave it in place, so the next read gives 'A' again and the one after it 'B'.
  channels.UnreadByte(channel);
  EXPECT_EQ(channels.ChannelAtEnd(1), 0);
  EXPECT_EQ(channels.NextByte(channel), 'A');
  EXPECT_EQ(channels.NextByte(channel), 'B');
  EXPECT_EQ(channels.ChannelAtEnd(1), -1);
}

TEST(ChannelSetRead, AtEndTestNeedsAnOpenInputChannel) {
  FakeFileSystem fs;
  ChannelSet channels(fs);
  channels.OpenChannel("OUT", 2, kDefault, kOutput);
  // Channel 1 is unused and 0 is no channel number, and both give 52; channel 2 is open but for
  // output, which gives 54.
  EXPECT_EQ(RaisedNumberOrZero([&] { channels.ChannelAtEnd(1); }), 52);
  EXPECT_EQ(RaisedNumberOrZero([&] { channels.ChannelAtEnd(2); }), 54);
  EXPECT_EQ(RaisedNumberOrZero([&] { channels.ChannelAtEnd(0); }), 52);
}

TEST(ChannelSetRead, AFailedRefillClosesTheChannelBeforeRaising) {
  struct Case {
    bool onDevice = false;
    FailureKind kind = FailureKind::Other;
    int expected = 0;
  };
  // A failure of these kinds gives up the channel. On a file the kind picks 70 or 75; on a device
  // even a sharing violation becomes 57.
  const std::vector<Case> cases = {
      {false, FailureKind::Other, 75},
      {false, FailureKind::AccessDenied, 75},
      {false, FailureKind::SharingViolation, 70},
      {false, FailureKind::LockViolation, 70},
      {true, FailureKind::Other, 57},
      {true, FailureKind::SharingViolation, 57},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.AddFile("/work/AC.DAT", "data");
    fs.AddDevice("/work/TTY", FakeFileSystem::DeviceKind::Null);
    fs.Fail(FsOperation::Read, c.kind);
    ChannelSet channels(fs);
    channels.OpenChannel(c.onDevice ? "tty" : "ac.dat", 1, kDefault, kInput);
    // The test for the end has to look at the first byte, and the buffer is still empty after the
    // opening, so this call makes the read that fails.
    EXPECT_EQ(RaisedNumberOrZero([&] { channels.ChannelAtEnd(1); }), c.expected);
    EXPECT_FALSE(channels.AnyOpen());
    EXPECT_EQ(fs.OpenHandleCount(), 0u);
  }
}

// Unlike the failures of the test before, these kinds keep the channel in the set after the error
// is raised, with its handle open, and closing it is left to a later CloseAllChannels. The number
// again depends on the target: NotReady is 71 on a file and 24 on a device.
TEST(ChannelSetRead, ADeviceFailureDuringARefillLeavesTheChannelToTheShutdown) {
  const std::vector<std::tuple<bool, FailureKind, int>> cases = {
      {false, FailureKind::NotReady, 71},           {false, FailureKind::MediumNotRecognised, 72},
      {false, FailureKind::DeviceFailure, 57},      {true, FailureKind::NotReady, 24},
      {true, FailureKind::MediumNotRecognised, 57}, {true, FailureKind::NoSuchUnit, 68},
  };
  for (const auto& [onDevice, kind, expected] : cases) {
    FakeFileSystem fs;
    fs.AddFile("/work/AC.DAT", "data");
    fs.AddDevice("/work/TTY", FakeFileSystem::DeviceKind::Null);
    fs.Fail(FsOperation::Read, kind, 1);
    ChannelSet channels(fs);
    channels.OpenChannel(onDevice ? "tty" : "ac.dat", 1, kDefault, kInput);
    EXPECT_EQ(RaisedNumberOrZero([&] { channels.ChannelAtEnd(1); }), expected);
    // Stops the test if the channel is gone, since the closing below would then have nothing to do
    // and would show nothing.
    ASSERT_NE(channels.Find(1), nullptr);
    channels.CloseAllChannels();
    EXPECT_EQ(fs.OpenHandleCount(), 0u);
  }
}

TEST(ChannelSetWrite, FullBlocksGoOutAtOnceAndTheRestAtClosing) {
  FakeFileSystem fs;
  ChannelSet channels(fs);
  channels.OpenChannel("ACDATa.a", 2, kDefault, kOutput);
  FileChannel& channel = *channels.Find(2);
  const std::string text(600, 'z');
  PutText(channels, channel, text.substr(0, 512));
  // A full buffer is not written by the byte that fills it. The 513th byte, which finds no room,
  // sends the 512 out.
  EXPECT_TRUE(fs.CallsOf(FsOperation::Write).empty());
  PutText(channels, channel, text.substr(512));
  ASSERT_EQ(fs.CallsOf(FsOperation::Write).size(), 1u);
  EXPECT_EQ(fs.CallsOf(FsOperation::Write)[0].bytesAsked, 512u);
  EXPECT_EQ(fs.Contents("/work/ACDATA.A").size(), 512u);

  const int two[] = {2};
  channels.CloseChannels(two);
  const auto writes = fs.CallsOf(FsOperation::Write);
  ASSERT_EQ(writes.size(), 2u);
  // The rest of the 600 bytes: 600 - 512 = 88.
  EXPECT_EQ(writes[1].bytesAsked, 88u);
  EXPECT_EQ(fs.Contents("/work/ACDATA.A"), text);
  // Two writes but one cut: the old contents are cut off at the first flush alone. A cut at the
  // second would work at a later position and belongs to no step here.
  EXPECT_EQ(fs.CallsOf(FsOperation::CutAtCurrentPosition).size(), 1u);
  EXPECT_EQ(fs.OpenHandleCount(), 0u);
  EXPECT_EQ(channels.Find(2), nullptr);
}

TEST(ChannelSetWrite, TheOldContentsGoAtTheFirstFlushAndAnEmptyListingLeavesAnEmptyFile) {
  FakeFileSystem fs;
  fs.AddFile("/work/ACDATA.A", std::string(2000, 'o'));
  fs.AddFile("/work/ACDATA.N", "old listing");
  ChannelSet channels(fs);
  channels.OpenChannel("ACDATa.a", 2, kDefault, kOutput);
  EXPECT_EQ(fs.Contents("/work/ACDATA.A").size(), 2000u);  // not cut at opening
  PutText(channels, *channels.Find(2), "new\r\n");
  channels.CloseAllChannels();
  EXPECT_EQ(fs.Contents("/work/ACDATA.A"), "new\r\n");

  // No byte is put in either round, so the cut has to come from the closing itself. ACDATA.N loses
  // its old text that way, and NEW.FILE is made and stays empty.
  for (const std::string name : {"ACDATa.n", "NEW.FILE"}) {
    channels.OpenChannel(name, 2, kDefault, kOutput);
    channels.CloseAllChannels();
  }
  EXPECT_TRUE(fs.Exists("/work/ACDATA.N"));
  EXPECT_EQ(fs.Contents("/work/ACDATA.N"), "");
  EXPECT_TRUE(fs.Exists("/work/NEW.FILE"));
  EXPECT_EQ(fs.Contents("/work/NEW.FILE"), "");
  EXPECT_EQ(fs.OpenHandleCount(), 0u);
}

// Runs of bytes of every kind (carriage returns anywhere in a word of
// eight, control bytes, bytes above 127, runs longer than the buffer) leave
// the same column after every run, and the same file, as byte by byte.
TEST(ChannelSetWrite, RunsOfBytesCountTheColumnAndFillTheFileAsByteByByte) {
  FakeFileSystem fs;
  ChannelSet channels(fs);
  channels.OpenChannel("RUNS", 2, kDefault, kOutput);
  channels.OpenChannel("BYTES", 3, kDefault, kOutput);
  FileChannel& runs = *channels.Find(2);
  FileChannel& bytes = *channels.Find(3);
  // Built from a list of characters and not from a literal, so the byte 0 is one of the kinds and
  // does not end the string.
  const std::string kinds = {'\r', '\n', '\t', '\0', '\x1f', ' ', 'A', '~', '\x7f', '\x80', '\xff'};
  std::uint32_t state = 2024;
  const auto next = [&] {
    // A linear congruential step in unsigned arithmetic, where the overflow simply wraps. The low
    // eight bits are dropped because in such a generator they repeat after short periods, which
    // would show in the remainders taken below. The fixed start makes a failing run come up again.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (int run = 0; run < 400; ++run) {
    // Every 50th run may have up to 699 bytes and so can pass the buffer of 512 in one call; the
    // others have 0 to 39, the empty run included.
    std::string text(next() % (run % 50 == 0 ? 700 : 40), ' ');
    for (char& byte : text) {
      // Mostly printable, as listing lines are, so that whole words count.
      byte = next() % 4 == 0 ? kinds[next() % kinds.size()] : static_cast<char>('a' + next() % 26);
    }
    channels.PutBytes(runs, text);
    PutText(channels, bytes, text);
    // Compared after each run, so a wrong count is caught where it arises and is not hidden by a
    // later carriage return.
    ASSERT_EQ(runs.column, bytes.column) << "run " << run;
  }
  channels.CloseAllChannels();
  EXPECT_EQ(fs.Contents("/work/RUNS"), fs.Contents("/work/BYTES"));
  // Guards the comparison above, which two empty files would pass as well.
  EXPECT_GT(fs.Contents("/work/RUNS").size(), 5000u);
}

TEST(ChannelSetWrite, AFailedOrShortFlushDiscardsTheChannelAndKeepsWhatWasWritten) {
  struct Case {
    std::string description;
    FsOperation failing = FsOperation::Write;
    FailureKind kind = FailureKind::Other;  // None: a short write
    int expected = 0;
    std::size_t kept = 0;
  };
  // The 1100 bytes put below need a flush at byte 513 and another at byte 1025. With the second
  // write failing, the 512 bytes of the first stay; with the second moving 100, 612 stay and the
  // error is 61. The cut comes before the first write, so its failure leaves 0 bytes.
  const std::vector<Case> cases = {
      {"write fails", FsOperation::Write, FailureKind::Other, 75, 512},
      {"write refused", FsOperation::Write, FailureKind::AccessDenied, 75, 512},
      {"write shared", FsOperation::Write, FailureKind::SharingViolation, 70, 512},
      {"write locked", FsOperation::Write, FailureKind::LockViolation, 70, 512},
      {"short write", FsOperation::Write, FailureKind::None, 61, 512 + 100},
      {"cut fails", FsOperation::CutAtCurrentPosition, FailureKind::Other, 75, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    FakeFileSystem fs;
    if (c.kind == FailureKind::None) {
      fs.Shorten(c.failing, 100, 2);
    } else {
      // A write is failed at its second call, to have bytes in the file already; the cut is made
      // once, so its first call has to be the one.
      fs.Fail(c.failing, c.kind, c.failing == FsOperation::Write ? 2 : 1);
    }
    ChannelSet channels(fs);
    channels.OpenChannel("OUT", 2, kDefault, kOutput);
    FileChannel& channel = *channels.Find(2);
    const int raised =
        RaisedNumberOrZero([&] { PutText(channels, channel, std::string(1100, 'x')); });
    EXPECT_EQ(raised, c.expected);
    EXPECT_FALSE(channels.AnyOpen());
    EXPECT_EQ(fs.OpenHandleCount(), 0u);
    EXPECT_EQ(fs.Contents("/work/OUT").size(), c.kept);
    channels.CloseAllChannels();  // the lost channel is not written again
    EXPECT_EQ(fs.Contents("/work/OUT").size(), c.kept);
  }
}

TEST(ChannelSetWrite, AFullDeviceRaisesDeviceIoErrorWhenItsByteIsWritten) {
  FakeFileSystem fs;
  fs.AddDevice("/DEV/FULL", FakeFileSystem::DeviceKind::Full);
  ChannelSet channels(fs);
  channels.OpenChannel("/dev/full", 2, kDefault, kOutput);
  FileChannel& channel = *channels.Find(2);
  channels.PutByte(channel, 'a');
  // The first byte merely fills the buffer of one byte. The second needs its place, so the error
  // that 'a' causes is raised while 'b' is being put.
  EXPECT_EQ(RaisedNumberOrZero([&] { channels.PutByte(channel, 'b'); }), 57);
  EXPECT_FALSE(channels.AnyOpen());
  EXPECT_EQ(fs.OpenHandleCount(), 0u);
}

TEST(ChannelSetWrite, DeviceChannelsWriteEachByteOnRequest) {
  FakeFileSystem fs;
  fs.AddDevice("/DEV/NULL", FakeFileSystem::DeviceKind::Null);
  ChannelSet channels(fs);
  channels.OpenChannel("/dev/null", 2, kDefault, kOutput);
  FileChannel& channel = *channels.Find(2);
  channels.PutByte(channel, 'a');
  channels.FlushDevice(channel);
  channels.PutByte(channel, 'b');
  channels.PutByte(channel, 'c');  // the buffer of one byte is full
  channels.CloseAllChannels();
  std::vector<std::size_t> asked;
  for (const auto& call : fs.CallsOf(FsOperation::Write)) {
    asked.push_back(call.bytesAsked);
  }
  // The flush writes 'a', the arrival of 'c' pushes 'b' out, and the closing writes 'c'. The byte
  // put right after the flush finds the buffer empty and causes no write.
  EXPECT_EQ(asked, (std::vector<std::size_t>{1, 1, 1}));
  // The steps that fit a file's length to what was written are left out for a device.
  EXPECT_TRUE(fs.CallsOf(FsOperation::CutAtCurrentPosition).empty());
  EXPECT_TRUE(fs.CallsOf(FsOperation::SeekToEnd).empty());
}

TEST(ChannelSetWrite, ADeviceFailureWhileWritingKeepsTheChannelUntilItIsClosed) {
  FakeFileSystem fs;
  // Both failures are armed in advance and told apart by the call they hit: the first meets the
  // flush at byte 513, the second the repeated write at closing.
  fs.Fail(FsOperation::Write, FailureKind::NotReady, 1);
  fs.Fail(FsOperation::Write, FailureKind::WriteProtected, 2);
  ChannelSet channels(fs);
  channels.OpenChannel("OUT", 2, kDefault, kOutput);
  FileChannel& channel = *channels.Find(2);
  EXPECT_EQ(RaisedNumberOrZero([&] { PutText(channels, channel, std::string(513, 'x')); }), 71);
  // The same object is still in its place, so the reference stays valid and the 512 bytes not yet
  // written are kept for the closing.
  ASSERT_EQ(channels.Find(2), &channel);
  // Closing tries the buffer again; failing once more, the channel is lost.
  EXPECT_EQ(RaisedNumberOrZero([&] { channels.CloseAllChannels(); }), 70);
  EXPECT_FALSE(channels.AnyOpen());
  EXPECT_EQ(fs.OpenHandleCount(), 0u);
}

// A first cut that the device failed leaves the channel open; it counts as
// not done, so the shutdown cuts before it writes, and an old listing longer
// than the new bytes leaves no tail behind them.
TEST(ChannelSetWrite, ACutThatFailedIsMadeAgainBeforeTheBytesAreWritten) {
  FakeFileSystem fs;
  fs.AddFile("/work/ACDATA.A", std::string(6000, 'o'));
  fs.Fail(FsOperation::CutAtCurrentPosition, FailureKind::NotReady, 1);
  ChannelSet channels(fs);
  channels.OpenChannel("ACDATa.a", 2, kDefault, kOutput);
  FileChannel& channel = *channels.Find(2);
  EXPECT_EQ(RaisedNumberOrZero([&] { PutText(channels, channel, std::string(513, 'n')); }), 71);
  ASSERT_EQ(channels.Find(2), &channel);
  EXPECT_TRUE(channel.truncatePending);
  // The cut comes first in a flush, so when it fails no new byte may have reached the file, which
  // still holds its 6000 old ones.
  EXPECT_EQ(fs.Contents("/work/ACDATA.A"), std::string(6000, 'o'));
  channels.CloseAllChannels();
  // 512 and not 513 bytes: the flush was made to find room for the last byte and raised, so that
  // byte never entered the buffer.
  EXPECT_EQ(fs.Contents("/work/ACDATA.A"), std::string(512, 'n'));
  EXPECT_EQ(fs.CallsOf(FsOperation::CutAtCurrentPosition).size(), 2u);
  EXPECT_EQ(fs.OpenHandleCount(), 0u);
}

// A device that fails partway through a write keeps the bytes it took; the
// channel stays open and its next write takes only the rest, so no byte
// reaches the file twice.
TEST(ChannelSetWrite, ADeviceThatFailsPartwayKeepsItsBytesAndIsNotGivenThemAgain) {
  FakeFileSystem fs;
  fs.FailPartway(FailureKind::DeviceFailure, 100, 1);
  ChannelSet channels(fs);
  channels.OpenChannel("ACDATa.a", 2, kDefault, kOutput);
  FileChannel& channel = *channels.Find(2);
  std::string text;
  // The letters repeat every 26 bytes, and 100 is no multiple of 26, so bytes sent again from the
  // start, or left out, would show in the contents and not just in the length.
  for (int i = 0; i < 600; ++i) {
    text.push_back(static_cast<char>('a' + i % 26));
  }
  EXPECT_EQ(RaisedNumberOrZero([&] { PutText(channels, channel, text); }), 57);
  ASSERT_EQ(channels.Find(2), &channel);
  EXPECT_EQ(fs.Contents("/work/ACDATA.A"), text.substr(0, 100));
  channels.CloseAllChannels();
  // The first write took 100 bytes and the closing sends the other 412 of the buffer. The 513th
  // byte met the error, and the 87 after it were never put.
  EXPECT_EQ(fs.Contents("/work/ACDATA.A"), text.substr(0, 512));
  EXPECT_EQ(fs.OpenHandleCount(), 0u);
}

TEST(ChannelSetClose, FailuresOfClosingRaiseAfterTheChannelIsFreed) {
  // The three bytes put below stay in the buffer, so the cut, the write, the move to the end and
  // the close all take place during the closing, and any of them can be the one that fails.
  const std::vector<std::tuple<FsOperation, FailureKind, int>> cases = {
      {FsOperation::Close, FailureKind::Other, 75},
      // A close that finds the disk or the quota full (a network file system
      // writing back) is a full disk, as a short write is.
      {FsOperation::Close, FailureKind::MediumFull, 61},
      {FsOperation::Close, FailureKind::SharingViolation, 70},
      {FsOperation::Close, FailureKind::NotReady, 71},
      {FsOperation::SeekToEnd, FailureKind::Other, 75},
      {FsOperation::SeekToEnd, FailureKind::DeviceFailure, 57},
      {FsOperation::Write, FailureKind::DeviceFailure, 57},
      {FsOperation::CutAtCurrentPosition, FailureKind::MediumNotRecognised, 72},
  };
  for (const auto& [failing, kind, expected] : cases) {
    SCOPED_TRACE(NameOf(failing));
    FakeFileSystem fs;
    ChannelSet channels(fs);
    channels.OpenChannel("OUT", 2, kDefault, kOutput);
    PutText(channels, *channels.Find(2), "abc");
    // Armed after the opening on purpose: making a new file already closes a handle once, and a
    // failure of Close armed earlier could hit that call and raise from OpenChannel.
    fs.Fail(failing, kind);
    const int two[] = {2};
    EXPECT_EQ(RaisedNumberOrZero([&] { channels.CloseChannels(two); }), expected);
    // Holds for the device's own failures as well. NotReady keeps the channel when a byte is put,
    // but a closing that fails still frees the number and the handle.
    EXPECT_EQ(channels.Find(2), nullptr);
    EXPECT_EQ(fs.OpenHandleCount(), 0u);
  }
}

TEST(ChannelSetClose, ClosingSkipsUnknownNumbersAndAnEmptyListClosesAll) {
  FakeFileSystem fs;
  fs.AddFile("/work/AC.DAT", "x");
  ChannelSet channels(fs);
  channels.OpenChannel("AC.DAT", 1, kDefault, kInput);
  channels.OpenChannel("A", 2, kDefault, kOutput);
  channels.OpenChannel("B", 7, kDefault, kOutput);
  // Of these numbers just 2 is open. 4 is unused, 0 and 300 are outside the range OpenChannel
  // accepts, and all three are passed over without an error, before and after the one that counts.
  const int some[] = {4, 2, 300, 0};
  channels.CloseChannels(some);
  EXPECT_EQ(channels.Find(2), nullptr);
  EXPECT_NE(channels.Find(1), nullptr);
  // Channels 1 and 7 are not in the list and keep their handles.
  EXPECT_EQ(fs.OpenHandleCount(), 2u);
  channels.OpenChannel("A", 2, kDefault, kOutput);  // the number is free again
  // An empty list means every channel, not none, so a caller that builds its list must not pass an
  // empty one to close nothing.
  channels.CloseChannels({});
  EXPECT_FALSE(channels.AnyOpen());
  EXPECT_EQ(fs.OpenHandleCount(), 0u);
  channels.CloseAllChannels();  // nothing left to close
}

TEST(ChannelSetClose, TheDestructorClosesHandlesWithoutWriting) {
  FakeFileSystem fs;
  fs.AddFile("/work/OUT", "old");
  {
    // The inner block ends the channel set while the fake lives on, so that its handles and log
    // can be looked at afterwards.
    ChannelSet channels(fs);
    channels.OpenChannel("OUT", 2, kDefault, kOutput);
    PutText(channels, *channels.Find(2), "new");
  }
  EXPECT_EQ(fs.OpenHandleCount(), 0u);
  EXPECT_TRUE(fs.CallsOf(FsOperation::Write).empty());
  // The buffered "new" is lost, and since the cut waits for the first flush, the old contents
  // survive whole. Output that is to be kept needs CloseChannels or CloseAllChannels before the
  // set goes.
  EXPECT_EQ(fs.Contents("/work/OUT"), "old");
}

}  // namespace
}  // namespace dialsort
