#include "platform/windows/WindowsFileSystem.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/System.h"
#include "platform/windows/HeldFileWait.h"
#include "platform/windows/LastErrorTable.h"
#include "tests/unit/RaisedError.h"
#include "tests/windows/WindowsFiles.h"
#include "textio/ChannelSet.h"
#include "textio/OsFailureMapping.h"

namespace dialsort {
namespace {

using platform::FailureKind;
using platform::WindowsFileSystem;
using testing::FileContents;
using testing::NothingHolds;
using testing::OpenAsAnotherProgram;
using testing::RaisedNumberOrZero;
using testing::WriteFileContents;

constexpr int kInput = 1;
constexpr int kOutput = 2;
constexpr int kDefault = -1;

// Waits for nothing while a file is held: the held cases fail at once.
class NoWait final : public platform::HeldFileWait {
 public:
  void Wait(DWORD /*milliseconds*/) override {}
};

class WindowsFiles : public testing::InFreshDirectory {
 protected:
  NoWait noWait_;
  WindowsFileSystem fileSystem_{noWait_};
};

// Each case opens a name on a channel against real files and the real
// system's answer: what it raises, and that nothing is left open (the
// failures every system shares are in FileSystemContract).
TEST_F(WindowsFiles, OpeningFailuresOfRealFiles) {
  WriteFileContents("HELD", "");
  WriteFileContents("SHARED", "");
  const HANDLE heldAlone = OpenAsAnotherProgram("HELD", GENERIC_READ, 0);
  const HANDLE readersWelcome = OpenAsAnotherProgram("SHARED", GENERIC_READ, FILE_SHARE_READ);
  ASSERT_NE(heldAlone, INVALID_HANDLE_VALUE);
  ASSERT_NE(readersWelcome, INVALID_HANDLE_VALUE);

  struct Case {
    const char* what;
    const char* name;
    int mode;
    int raises;
  };
  const Case cases[] = {
      {"a data file in a missing directory", "none/AC.DAT", kInput, 76},
      {"a listing in a missing directory", "none/ACDATA.A", kOutput, 76},
      {"a data file held without sharing", "held", kInput, 70},
      {"a listing held without sharing", "held", kOutput, 70},
      {"a listing held by a reader who lets only readers in", "shared", kOutput, 70},
      {"a data file held by a reader who lets readers in", "shared", kInput, 0},
  };
  for (const Case& c : cases) {
    ChannelSet channels(fileSystem_);
    EXPECT_EQ(RaisedNumberOrZero([&] { channels.OpenChannel(c.name, 1, kDefault, c.mode); }),
              c.raises)
        << c.what;
    channels.CloseAllChannels();
  }
  CloseHandle(heldAlone);
  CloseHandle(readersWelcome);
  for (const char* name : {"HELD", "SHARED"}) {
    EXPECT_TRUE(NothingHolds(name)) << name << " was left open";
  }
}

TEST_F(WindowsFiles, AReadOnlyListingIsAnAccessError) {
  WriteFileContents("ACDATA.A", "old");
  ASSERT_NE(SetFileAttributesW(L"ACDATA.A", FILE_ATTRIBUTE_READONLY), 0);
  const HANDLE probe = OpenAsAnotherProgram("ACDATA.A", GENERIC_WRITE, 0);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    SetFileAttributesW(L"ACDATA.A", FILE_ATTRIBUTE_NORMAL);
    GTEST_SKIP() << "this user may write read-only files (the superuser under Wine)";
  }
  ChannelSet channels(fileSystem_);
  EXPECT_EQ(RaisedNumberOrZero([&] { channels.OpenChannel("ACDATa.a", 2, kDefault, kOutput); }),
            75);
  SetFileAttributesW(L"ACDATA.A", FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(FileContents("ACDATA.A"), "old");
}

// Another program that locks part of the data file after it was opened
// stops the read that meets the lock.
TEST_F(WindowsFiles, ALockedDataFileStopsTheRead) {
  WriteFileContents("AC.DAT", "Ohio,614\r\n");
  ChannelSet channels(fileSystem_);
  channels.OpenChannel("AC.DAT", 1, kDefault, kInput);
  const HANDLE locker = OpenAsAnotherProgram("AC.DAT", GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(locker, INVALID_HANDLE_VALUE);
  ASSERT_NE(LockFile(locker, 0, 0, 100, 0), 0);
  // Whether the system holds readers to the lock at all.
  const HANDLE reader =
      OpenAsAnotherProgram("AC.DAT", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  char byte = 0;
  DWORD count = 0;
  const bool readPastLock = ReadFile(reader, &byte, 1, &count, nullptr) != 0;
  CloseHandle(reader);
  if (readPastLock) {
    UnlockFile(locker, 0, 0, 100, 0);
    CloseHandle(locker);
    channels.CloseAllChannels();
    GTEST_SKIP() << "this system lets a read pass a locked region (Wine)";
  }
  EXPECT_EQ(RaisedNumberOrZero([&] { channels.ChannelAtEnd(1); }), 70);
  EXPECT_FALSE(channels.AnyOpen());
  UnlockFile(locker, 0, 0, 100, 0);
  CloseHandle(locker);
}

// Every byte value goes to the file and comes back as it is: no line end
// is translated and no end mark is added.
TEST_F(WindowsFiles, EveryByteGoesThroughUntranslated) {
  std::string bytes;
  for (int value = 0; value < 256; ++value) {
    bytes.push_back(static_cast<char>(value));
  }
  bytes += "\n\r\n\r";
  {
    ChannelSet channels(fileSystem_);
    channels.OpenChannel("ACDATa.a", 2, kDefault, kOutput);
    for (const char c : bytes) {
      channels.PutByte(*channels.Find(2), static_cast<std::uint8_t>(c));
    }
    channels.CloseAllChannels();
  }
  EXPECT_EQ(FileContents("ACDATA.A"), bytes);

  std::string withoutEndMark = bytes;
  std::erase(withoutEndMark, '\x1a');
  WriteFileContents("AC.DAT", withoutEndMark + "\x1a" + "after the end mark");
  ChannelSet channels(fileSystem_);
  channels.OpenChannel("AC.DAT", 1, kDefault, kInput);
  std::string delivered;
  while (channels.ChannelAtEnd(1) == 0) {
    delivered.push_back(static_cast<char>(channels.NextByte(*channels.Find(1))));
  }
  channels.CloseAllChannels();
  EXPECT_EQ(delivered, withoutEndMark);
  EXPECT_TRUE(NothingHolds("AC.DAT"));
}

// A pipe has no length to cut and no end to seek to: both succeed and do
// nothing, and the bytes go straight through to its reader (NUL, a device,
// is in FileSystemContract).
TEST_F(WindowsFiles, PipesAreWrittenStraightThrough) {
  const std::uint8_t two[] = {'\r', '\n'};
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_NE(CreatePipe(&reader, &writer, nullptr, 0), 0);
  platform::FileHandle pipe = fileSystem_.AdoptHandle(writer);
  EXPECT_FALSE(fileSystem_.IsCharacterDevice(pipe).value);
  EXPECT_TRUE(fileSystem_.CutAtCurrentPosition(pipe).Ok());
  EXPECT_EQ(fileSystem_.Write(pipe, two).value, 2u);
  EXPECT_TRUE(fileSystem_.SeekToEnd(pipe).Ok());
  EXPECT_TRUE(fileSystem_.Close(pipe).Ok());
  platform::FileHandle readEnd = fileSystem_.AdoptHandle(reader);
  std::uint8_t buffer[8] = {};
  EXPECT_EQ(fileSystem_.Read(readEnd, buffer).value, 2u);
  // The writer has gone: the pipe is at its end, which is no failure.
  const auto atEnd = fileSystem_.Read(readEnd, buffer);
  EXPECT_TRUE(atEnd.Ok());
  EXPECT_EQ(atEnd.value, 0u);
  EXPECT_TRUE(fileSystem_.Close(readEnd).Ok());
}

// The Windows codes of the failures that cannot be made on demand (a full
// disk, a write-protected or damaged medium, a drive without one), through
// the same numbering as the real ones: the number the user reads.
// The kind of a call's failure for a Windows code.
FailureKind FailureFromLastError(unsigned long code, platform::CallContext context) {
  return platform::KindFor(platform::ErrorFromLastError(code).condition, context);
}

TEST(LastErrorMapping, DeviceAndResourceFailuresGiveTheirNumbers) {
  using LastErrorContext = platform::CallContext;
  struct Case {
    unsigned long code;
    int onOpen;    // input open
    int onWrite;   // a disk write
    int onDevice;  // a write to a character device
    const char* what;
  };
  const Case cases[] = {
      {ERROR_SHARING_VIOLATION, 70, 70, 70, "sharing violation"},
      {ERROR_LOCK_VIOLATION, 70, 70, 70, "lock violation"},
      {ERROR_WRITE_PROTECT, 70, 70, 70, "write-protected"},
      {ERROR_NOT_READY, 71, 71, 24, "not ready"},
      {ERROR_NO_MEDIA_IN_DRIVE, 71, 71, 24, "no medium"},
      {ERROR_CRC, 72, 72, 57, "checksum"},
      {ERROR_SECTOR_NOT_FOUND, 72, 72, 57, "sector not found"},
      {ERROR_BAD_UNIT, 68, 68, 68, "no such unit"},
      {ERROR_WRITE_FAULT, 25, 25, 25, "write fault"},
      {ERROR_OUT_OF_PAPER, 27, 27, 27, "out of paper"},
      {ERROR_GEN_FAILURE, 57, 57, 57, "general failure"},
      {ERROR_ACCESS_DENIED, 75, 75, 75, "access denied"},
      {ERROR_FILE_NOT_FOUND, 53, 75, 75, "file not found"},
      {ERROR_PATH_NOT_FOUND, 76, 75, 75, "path not found"},
      {ERROR_TOO_MANY_OPEN_FILES, 53, 75, 75, "too many open files"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(OpenFailureNumber(
                  OpenStep::InputOpen, FailureFromLastError(c.code, LastErrorContext::Open))),
              c.onOpen)
        << c.what;
    const FailureKind transfer = FailureFromLastError(c.code, LastErrorContext::Transfer);
    EXPECT_EQ(static_cast<int>(TransferFailureNumber(transfer, true)), c.onWrite) << c.what;
    EXPECT_EQ(static_cast<int>(TransferFailureNumber(transfer, false)), c.onDevice) << c.what;
  }

  // Opening a listing: no free handle, and no room for its directory entry.
  EXPECT_EQ(OpenFailureNumber(OpenStep::OutputOpen, FailureFromLastError(ERROR_TOO_MANY_OPEN_FILES,
                                                                         LastErrorContext::Open)),
            ErrorNumber::TooManyFiles);
  for (const unsigned long full : {ERROR_CANNOT_MAKE, ERROR_DISK_FULL}) {
    EXPECT_EQ(OpenFailureNumber(OpenStep::OutputCreate,
                                FailureFromLastError(full, LastErrorContext::Create)),
              ErrorNumber::TooManyFiles);
  }
  // A full disk is a short write (61), also when the close finds it.
  for (const unsigned long full : {ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL, ERROR_FILE_TOO_LARGE}) {
    EXPECT_TRUE(platform::MeansMediumFull(platform::ErrorFromLastError(full).condition));
  }
  EXPECT_EQ(
      TransferFailureNumber(FailureFromLastError(ERROR_DISK_FULL, LastErrorContext::Close), true),
      ErrorNumber::DiskFull);
}

// The looks at names: which file a name is (a hard link is the same file,
// as the handles opened by the names are), the names a directory holds, and
// the room of the volume that holds a listing, in its clusters.
TEST_F(WindowsFiles, ALookTellsWhichFileANameIsAndTheRoomOfItsVolume) {
  WriteFileContents("AC.DAT", "Ohio,614\r\n");
  WriteFileContents("OTHER", "x");
  ASSERT_NE(CreateHardLinkW(L"ACDATA.N", L"AC.DAT", nullptr), 0);
  const auto data = fileSystem_.LookAt("AC.DAT");
  ASSERT_TRUE(data.Ok());
  EXPECT_EQ(data.value.kind, platform::LookedKind::RegularFile);
  EXPECT_TRUE(fileSystem_.LookAt("ACDATA.N").value.identity.SameFileAs(data.value.identity));
  EXPECT_FALSE(fileSystem_.LookAt("OTHER").value.identity.SameFileAs(data.value.identity));
  EXPECT_EQ(fileSystem_.LookAt("NONE").value.kind, platform::LookedKind::Missing);
  auto opened = fileSystem_.OpenReadOnly("ACDATA.N");
  ASSERT_TRUE(opened.Ok());
  EXPECT_TRUE(opened.value.Identity().SameFileAs(data.value.identity));
  static_cast<void>(fileSystem_.Close(opened.value));

  // The run refuses a listing that is the data file by another name.
  {
    ChannelSet channels(fileSystem_);
    channels.OpenChannel("AC.DAT", 1, kDefault, kInput);
    channels.CloseAllChannels();
    EXPECT_EQ(RaisedNumberOrZero([&] { channels.OpenChannel("ACDATa.n", 2, kDefault, kOutput); }),
              55);
  }
  EXPECT_EQ(FileContents("AC.DAT"), "Ohio,614\r\n");

  const auto missing = fileSystem_.ProbeForWriting("ACDATA.A");
  ASSERT_TRUE(missing.Ok());
  const platform::FileSystemRoom& room = missing.value.room;
  ASSERT_TRUE(room.known);
  EXPECT_GT(room.blockSize, 0u);
  EXPECT_GT(room.freeBlocks, 0u);
  const auto existing = fileSystem_.ProbeForWriting("OTHER");
  EXPECT_EQ(existing.value.room.id, room.id);
  EXPECT_EQ(existing.value.takenBytes, room.blockSize);

  class Names final : public platform::NameVisitor {
   public:
    void Visit(std::string_view name) override { seen += std::string(name) + " "; }
    std::string seen;
  } names;
  ASSERT_TRUE(fileSystem_.VisitNames(".", names).Ok());
  for (const char* name : {"AC.DAT ", "ACDATA.N ", "OTHER "}) {
    EXPECT_NE(names.seen.find(name), std::string::npos) << names.seen;
  }
}

TEST(ShownDirectory, TheDirectoriesOfTheCommandLineAreJoinedAsWindowsJoinsThem) {
  const struct {
    std::vector<std::string_view> directories;
    const char* shown;
  } cases[] = {
      {{}, ""},
      {{"data"}, "data\\"},
      {{"data\\"}, "data\\"},
      {{"data/"}, "data/"},
      {{"..\\a", "b"}, "..\\a\\b\\"},
      {{"a", "C:\\x", "y"}, "C:\\x\\y\\"},
      {{"D:"}, "D:"},
      {{"a", "\\top"}, "\\top\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ShownDirectory(c.directories), c.shown) << c.shown;
  }
}

}  // namespace
}  // namespace dialsort
