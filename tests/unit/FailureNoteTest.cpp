// Where the data file's records and fields lie, as the field reader counts
// line ends, and what the services note about a failure on its way to the
// report: the field being read, the file being worked on.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/LoadRecords.h"
#include "app/RecordTable.h"
#include "errors/RuntimeError.h"
#include "fakes/FakeFileSystem.h"
#include "frame/DataFileServices.h"
#include "frame/ServiceSet.h"
#include "tests/unit/Loading.h"
#include "tests/unit/RaisedError.h"

namespace dialsort {
namespace {

using platform::FailureKind;
using platform::FsOperation;
using testing::RaisedNumberOrZero;

using testing::Loading;

// Loads each content into a table and compares the line and offset kept for every row, then reads
// the same file again through fresh services to check the count of lone line feeds.
TEST(RecordOrigins, EachRowKeepsTheLineAndOffsetOfItsNameField) {
  struct Case {
    const char* what;
    std::string content;
    // Line, counted from 1, then byte offset, counted from 0, of each name field. "Alabama,205"
    // and its CR LF take 13 bytes, so the second record of the first case lies at {2, 13}.
    std::vector<RecordOrigin> origins;
    std::uint32_t loneLineFeeds = 0;
  };
  const Case cases[] = {
      {"a record per line", "Alabama,205\r\nAlaska,907\r\n", {{1, 0}, {2, 13}}},
      {"a field per line", "Alabama\r\n205\r\nAlaska\r\n907\r\n", {{1, 0}, {3, 14}}},
      {"blanks before the name belong to its field",
       "  Ohio  ,  216\r\nIowa,319\r\n",
       {{1, 0}, {2, 16}}},
      {"two records on one line",
       "New York,212,Texas,&HD2\r\nOhio,216\r\n",
       {{1, 0}, {1, 13}, {2, 25}}},
      {"a quoted line end is a line end", "\"New\r\nYork\",212\r\nOhio,216\r\n", {{1, 0}, {3, 17}}},
      {"a line feed alone ends no line and no field",
       "Alabama,205\nAlaska,907\nArizona,602\n",
       {{1, 0}, {1, 19}},
       3},
  };
  for (const Case& c : cases) {
    Loading loading(c.content);
    EXPECT_EQ(loading.Load(), 0) << c.what;
    const auto rows = static_cast<int>(c.origins.size());
    // entryCount is one less than the number of rows, so two records give 1.
    EXPECT_EQ(loading.table->entryCount, static_cast<float>(rows - 1)) << c.what;
    EXPECT_EQ(loading.Origins(rows), c.origins) << c.what;
    // Counted while the file was open; the loading has closed it, so count
    // again with one read statement per field.
    ServiceSet again(loading.fileSystem);
    ChannelSet& channels = again.channels;
    FieldReader& reader = again.reader;
    // The second argument is the channel number that ChannelAtEnd and Find take; the last is the
    // mode, 1 for input and 2 for output.
    channels.OpenChannel("AC.DAT", 1, -1, 1);
    Text name;
    float code = 0;
    // Fields are taken in pairs, name before code, so the end is tested only between records.
    while (channels.ChannelAtEnd(1) == 0) {
      reader.BeginFieldRead(1);
      reader.ReadTextField(name);
      reader.ReadNumberField(code);
      reader.EndFieldRead();
    }
    // Looked up while channel 1 is still open, since the counter belongs to the channel.
    EXPECT_EQ(channels.Find(1)->loneLineFeeds, c.loneLineFeeds) << c.what;
  }
}

TEST(RecordOrigins, AnOffsetOfFourGibibytesOrMoreIsHeldAsTheLargest) {
  FileChannel channel;
  channel.lineEnds = 6;
  channel.bufferOffset = std::uint64_t{0xFFFFFE00};
  channel.position = 0x1FE;
  EXPECT_EQ(channel.NextBytePosition(), (DataPosition{7, 0xFFFFFFFF - 1}));
  // Two bytes further the sum is 2^32, which no longer fits 32 bits.
  channel.position = 0x200;
  EXPECT_EQ(channel.NextBytePosition().offset, DataPosition::kFarOffset);
  // An offset far beyond the limit gives the same value as one just at it and does not wrap round.
  channel.bufferOffset = std::uint64_t{1} << 40;
  EXPECT_EQ(channel.NextBytePosition().offset, DataPosition::kFarOffset);
}

TEST(FailureNote, AFieldWhoseReadRaisesNotesItsStartAndItsBytes) {
  struct Case {
    const char* what;
    std::string content;
    int error;
    // The start counts the blanks before a number, while the noted bytes leave them out: "Alaska,"
    // begins at 13, so its number field starts at 20, yet the text is "1E39" with length 4.
    DataPosition start;
    std::string firstBytes;
    // Can exceed the bytes kept: the 40000-byte name is noted with length 32766, but only its
    // first kRoom bytes are stored.
    std::size_t length;
  };
  const Case cases[] = {
      {"a number beyond single precision",
       "Alabama,205\r\nAlaska,  1E39  \r\n",
       6,
       {2, 20},
       "1E39",
       4},
      {"a type mark that does not fit", "Ohio,40000%\r\n", 13, {1, 5}, "40000%", 6},
      {"a number field that finds the end", "Alabama,205\r\nAlaska", 62, {2, 19}, "", 0},
      {"a name field that finds only blanks", "Alabama,205\r\n   ", 62, {2, 13}, "", 0},
      {"a field too long for a text",
       std::string(40000, 'x') + ",1\r\n",
       5,
       {1, 0},
       std::string(FieldConcerned::kRoom, 'x'),
       32766},
  };
  for (const Case& c : cases) {
    Loading loading(c.content);
    EXPECT_EQ(loading.Load(), c.error) << c.what;
    const FieldConcerned& field = loading.reader.FailedField();
    // Stops the test here if nothing was noted, as the checks below would then describe no field.
    ASSERT_TRUE(field.Known()) << c.what;
    EXPECT_EQ(field.Start(), c.start) << c.what;
    EXPECT_EQ(field.FirstBytes(), c.firstBytes) << c.what;
    EXPECT_EQ(field.Length(), c.length) << c.what;
    // Bad data in a readable file is a failure of the field, so no file may be named.
    EXPECT_FALSE(loading.channels.FailedFile().Known()) << c.what;
  }
}

TEST(FailureNote, NothingIsNotedWhileEverythingSucceeds) {
  // Close relatives of failing fields: 40000 fits with the mark & but not with %, and 1E38 is
  // within single precision where 1E39 is not.
  Loading loading("\"New York\",212\r\nOhio,40000&\r\nIowa,1E38\r\n");
  ASSERT_EQ(loading.Load(), 0);
  EXPECT_FALSE(loading.reader.FailedField().Known());
  EXPECT_FALSE(loading.channels.FailedFile().Known());
}

// A failing file operation names its file as the file system sees it, with
// the cause the system gave, wherever in the operation the failure came from.
TEST(FailureNote, AFailingFileOperationNamesItsFileAndCause) {
  struct Case {
    const char* what;
    FsOperation operation;
    const char* name;  // as the program passes it
    int mode;
    // The same injected refusal raises 57 when the device question fails and 75 in the other
    // operations.
    int error;
    const char* named;  // as the note names it
  };
  const Case cases[] = {
      {"opening for input", FsOperation::OpenReadOnly, "AC.DAT", 1, 75, "AC.DAT"},
      {"creating a listing", FsOperation::Create, "ACDATa.a", 2, 75, "ACDATA.A"},
      {"asking whether it is a device", FsOperation::IsCharacterDevice, "ACDATa.n", 2, 57,
       "ACDATA.N"},
      {"reading", FsOperation::Read, "AC.DAT", 1, 75, "AC.DAT"},
      {"writing", FsOperation::Write, "ACDATa.a", 2, 75, "ACDATA.A"},
      {"closing", FsOperation::Close, "AC.DAT", 1, 75, "AC.DAT"},
      {"cutting a listing", FsOperation::CutAtCurrentPosition, "ACDATa.a", 2, 75, "ACDATA.A"},
  };
  for (const Case& c : cases) {
    platform::FakeFileSystem fileSystem;
    fileSystem.AddFile("/work/AC.DAT", "Ohio,216\r\n");
    fileSystem.Fail(c.operation, FailureKind::AccessDenied);
    fileSystem.failureCause = platform::FailureCause::PermissionRefused;
    ChannelSet channels(fileSystem);
    // The raise leaves the lambda at the step that meets the failure, so the later steps are
    // skipped; a failing close is reached only after the transfer has succeeded.
    const int error = RaisedNumberOrZero([&] {
      channels.OpenChannel(c.name, 1, -1, c.mode);
      if (c.mode == 1) {
        channels.ChannelAtEnd(1);
      } else {
        channels.PutBytes(*channels.Find(1), "Ohio               216\r\n");
      }
      channels.CloseAllChannels();
    });
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(channels.FailedFile().Name(), c.named) << c.what;
    EXPECT_EQ(channels.FailedFile().Cause(), platform::FailureCause::PermissionRefused) << c.what;
    // Forgetting must clear the name and the cause together, or a later failure could be reported
    // with an old cause.
    channels.ForgetFailure();
    EXPECT_FALSE(channels.FailedFile().Known()) << c.what;
    EXPECT_EQ(channels.FailedFile().Cause(), platform::FailureCause::Unknown) << c.what;
  }
}

// A write that moves fewer bytes than asked is a full medium (61), and the
// cause of the shortfall goes with it.
TEST(FailureNote, AShortWriteKeepsItsCause) {
  platform::FakeFileSystem fileSystem;
  fileSystem.Shorten(FsOperation::Write, 100);
  fileSystem.failureCause = platform::FailureCause::FileSizeLimit;
  ChannelSet channels(fileSystem);
  // Nothing is closed in here, so the error has to come out of the 600-byte put itself.
  const int error = RaisedNumberOrZero([&] {
    channels.OpenChannel("ACDATa.a", 2, -1, 2);
    channels.PutBytes(*channels.Find(2), std::string(600, 'x'));
  });
  EXPECT_EQ(error, 61);
  EXPECT_EQ(channels.FailedFile().Name(), "ACDATA.A");
  EXPECT_EQ(channels.FailedFile().Cause(), platform::FailureCause::FileSizeLimit);
}

}  // namespace
}  // namespace dialsort
