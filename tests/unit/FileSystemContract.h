#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"
#include "tests/unit/RaisedError.h"
#include "textio/ChannelSet.h"

// What every file system must do, whichever it is: the same cases run
// against the POSIX file system, the Windows one (under Wine) and the fake,
// each through a subject that sets the files up and looks at them as that
// system lets it:
//
//   struct Subject {
//     platform::FileSystem& Files();
//     // Names are relative to the current directory, which the subject
//     // gives each case fresh and empty.
//     void AddFile(const std::string& name, std::string_view contents);
//     void AddDirectory(const std::string& name);
//     std::string Contents(const std::string& name);
//     bool Exists(const std::string& name);
//     // Takes the permission to write the file away; false when this user
//     // may write it all the same (the superuser), and the case is skipped.
//     bool Protect(const std::string& name);
//     // A device that takes every byte and reads as empty.
//     std::string NullDevice();
//     // Whether a failure comes with the cause the system gave.
//     static constexpr bool kTellsCauses = true;
//     // Whether the look before a run (ProbeForWriting) tells a device from
//     // a file.
//     static constexpr bool kProbeTellsDevices = true;
//   };
//
// What the fake does not do, so that no case here holds it to it:
// - it gives every failure the cause a test scripts (failureCause), not the
//   one a system would give: the causes are held against the real systems
//   only (kTellsCauses);
// - it has no pipes, FIFOs or sockets, no other program that holds a file,
//   no links, no current directory that can be removed, no file size limit,
//   and a full medium only as a scripted failure or its full device: those
//   are held against the real systems in their own tests.
// What the systems do differently stays out of the contract too: a name in a
// missing directory is a missing file on POSIX systems and a missing path on
// Windows (and in the fake); the look before a run sees a device on Windows
// only by the attributes its name has, which Wine gives NUL as a file's.
namespace dialsort::testing {

template <typename Subject>
class FileSystemContract : public ::testing::Test {
 protected:
  static std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  }
  std::string ReadAll(const platform::FileHandle& handle) {
    std::string all;
    std::uint8_t block[7];
    for (;;) {
      const auto read = subject_.Files().Read(handle, block);
      EXPECT_TRUE(read.Ok());
      if (!read.Ok() || read.value == 0) {
        return all;
      }
      all.append(reinterpret_cast<const char*>(block), read.value);
    }
  }

  Subject subject_;
};

TYPED_TEST_SUITE_P(FileSystemContract);

TYPED_TEST_P(FileSystemContract, AFileIsReadToItsEndAndClosedOnce) {
  platform::FileSystem& files = this->subject_.Files();
  this->subject_.AddFile("F", "Alabama,205\r\nAlaska,907\r\n");
  auto opened = files.OpenReadOnly("F");
  ASSERT_TRUE(opened.Ok());
  EXPECT_FALSE(files.IsCharacterDevice(opened.value).value);
  EXPECT_EQ(this->ReadAll(opened.value), "Alabama,205\r\nAlaska,907\r\n");
  EXPECT_TRUE(files.Close(opened.value).Ok());
  EXPECT_FALSE(opened.value.IsOpen());
  EXPECT_FALSE(files.Close(opened.value).Ok());
}

TYPED_TEST_P(FileSystemContract, AMissingNameIsNotFound) {
  platform::FileSystem& files = this->subject_.Files();
  for (const auto& failed : {files.OpenReadOnly("NONE"), files.OpenWriteOnly("NONE")}) {
    EXPECT_EQ(failed.failure, platform::FailureKind::FileNotFound);
    if (TypeParam::kTellsCauses) {
      EXPECT_EQ(failed.cause, platform::FailureCause::NoSuchFile);
    }
  }
}

TYPED_TEST_P(FileSystemContract, ANameUnderAPlainFileIsAPathNotFound) {
  platform::FileSystem& files = this->subject_.Files();
  this->subject_.AddFile("PLAIN", "");
  EXPECT_EQ(files.OpenReadOnly("PLAIN/X").failure, platform::FailureKind::PathNotFound);
  EXPECT_EQ(files.OpenWriteOnly("PLAIN/X").failure, platform::FailureKind::PathNotFound);
  EXPECT_EQ(files.Create("PLAIN/X").failure, platform::FailureKind::PathNotFound);
}

TYPED_TEST_P(FileSystemContract, ADirectoryIsNoFileToOpen) {
  platform::FileSystem& files = this->subject_.Files();
  this->subject_.AddDirectory("SUB");
  for (const auto& refused :
       {files.OpenReadOnly("SUB"), files.OpenWriteOnly("SUB"), files.Create("SUB")}) {
    EXPECT_EQ(refused.failure, platform::FailureKind::AccessDenied);
    if (TypeParam::kTellsCauses) {
      EXPECT_EQ(refused.cause, platform::FailureCause::IsDirectory);
    }
  }
}

TYPED_TEST_P(FileSystemContract, CreatingKeepsAnExistingFileAndMakesAMissingOneEmpty) {
  platform::FileSystem& files = this->subject_.Files();
  this->subject_.AddFile("OLD", "old contents");
  for (const char* name : {"OLD", "NEW"}) {
    auto created = files.Create(name);
    ASSERT_TRUE(created.Ok()) << name;
    EXPECT_TRUE(files.Close(created.value).Ok()) << name;
  }
  EXPECT_EQ(this->subject_.Contents("OLD"), "old contents");
  EXPECT_EQ(this->subject_.Contents("NEW"), "");
}

// A write goes over the old bytes in place; the cut ends the file where the
// position stands, and the seek moves the position to the end.
TYPED_TEST_P(FileSystemContract, AWriteGoesInPlaceUntilTheCut) {
  platform::FileSystem& files = this->subject_.Files();
  this->subject_.AddFile("OUT", "old contents");
  auto opened = files.OpenWriteOnly("OUT");
  ASSERT_TRUE(opened.Ok());
  EXPECT_EQ(files.Write(opened.value, this->BytesOf("NEW")).value, 3u);
  EXPECT_EQ(this->subject_.Contents("OUT"), "NEW contents");
  EXPECT_TRUE(files.CutAtCurrentPosition(opened.value).Ok());
  EXPECT_TRUE(files.SeekToEnd(opened.value).Ok());
  EXPECT_EQ(files.Write(opened.value, this->BytesOf("!")).value, 1u);
  EXPECT_TRUE(files.Close(opened.value).Ok());
  EXPECT_EQ(this->subject_.Contents("OUT"), "NEW!");
}

TYPED_TEST_P(FileSystemContract, AFileOpenedForReadingRefusesWrites) {
  platform::FileSystem& files = this->subject_.Files();
  this->subject_.AddFile("F", "keep");
  auto opened = files.OpenReadOnly("F");
  ASSERT_TRUE(opened.Ok());
  EXPECT_EQ(files.Write(opened.value, this->BytesOf("NE")).failure, platform::FailureKind::Other);
  EXPECT_TRUE(files.Close(opened.value).Ok());
  EXPECT_EQ(this->subject_.Contents("F"), "keep");
}

// A device has no length: the cut and the seek do nothing and succeed, every
// byte goes straight through, and reading it gives nothing.
TYPED_TEST_P(FileSystemContract, ADeviceTakesEveryByteAndHasNoLength) {
  platform::FileSystem& files = this->subject_.Files();
  const std::string device = this->subject_.NullDevice();
  auto output = files.OpenWriteOnly(device);
  ASSERT_TRUE(output.Ok());
  EXPECT_TRUE(files.IsCharacterDevice(output.value).value);
  EXPECT_TRUE(files.SetRawMode(output.value).Ok());
  EXPECT_TRUE(files.CutAtCurrentPosition(output.value).Ok());
  EXPECT_EQ(files.Write(output.value, this->BytesOf("Iowa,319\r\n")).value, 10u);
  EXPECT_TRUE(files.SeekToEnd(output.value).Ok());
  EXPECT_TRUE(files.Close(output.value).Ok());
  auto input = files.OpenReadOnly(device);
  ASSERT_TRUE(input.Ok());
  EXPECT_EQ(this->ReadAll(input.value), "");
  EXPECT_TRUE(files.Close(input.value).Ok());
}

TYPED_TEST_P(FileSystemContract, AProtectedFileIsRefusedToWritingOnly) {
  platform::FileSystem& files = this->subject_.Files();
  this->subject_.AddFile("F", "keep");
  if (!this->subject_.Protect("F")) {
    GTEST_SKIP() << "this user may write files without the permission to";
  }
  const auto refused = files.OpenWriteOnly("F");
  EXPECT_EQ(refused.failure, platform::FailureKind::AccessDenied);
  if (TypeParam::kTellsCauses) {
    EXPECT_EQ(refused.cause, platform::FailureCause::PermissionRefused);
  }
  auto read = files.OpenReadOnly("F");
  EXPECT_TRUE(read.Ok());
  EXPECT_TRUE(files.Close(read.value).Ok());
  const auto probed = files.ProbeForWriting("F");
  ASSERT_TRUE(probed.Ok());
  EXPECT_EQ(probed.value.kind, platform::WriteProspect::Kind::RegularFile);
  EXPECT_EQ(probed.value.failure, platform::FailureKind::AccessDenied);
  EXPECT_EQ(probed.value.cause, platform::FailureCause::PermissionRefused);
}

// The look before a run sees what opening a listing would meet, and opens
// nothing.
TYPED_TEST_P(FileSystemContract, AProbeSeesWhatTheOpenWouldMeet) {
  using Kind = platform::WriteProspect::Kind;
  platform::FileSystem& files = this->subject_.Files();
  this->subject_.AddFile("F", "");
  this->subject_.AddDirectory("SUB");
  const struct {
    std::string name;
    Kind kind;
    platform::FailureKind failure;
  } cases[] = {
      {"NONE", Kind::Missing, platform::FailureKind::None},
      {"F", Kind::RegularFile, platform::FailureKind::None},
      {"SUB", Kind::Directory, platform::FailureKind::AccessDenied},
      {this->subject_.NullDevice(),
       TypeParam::kProbeTellsDevices ? Kind::CharacterDevice : Kind::RegularFile,
       platform::FailureKind::None},
  };
  for (const auto& c : cases) {
    const auto probed = files.ProbeForWriting(c.name);
    ASSERT_TRUE(probed.Ok()) << c.name;
    EXPECT_EQ(probed.value.kind, c.kind) << c.name;
    EXPECT_EQ(probed.value.failure, c.failure) << c.name;
  }
  EXPECT_EQ(files.ProbeForWriting("F/X").value.failure, platform::FailureKind::PathNotFound);
  EXPECT_FALSE(this->subject_.Exists("NONE"));
}

// The errors a channel raises for the opening failures every system shares.
TYPED_TEST_P(FileSystemContract, AChannelRaisesTheNumberOfItsOpeningFailure) {
  constexpr int kInput = 1;
  constexpr int kOutput = 2;
  constexpr int kDefault = -1;
  this->subject_.AddDirectory("SUB");
  this->subject_.AddFile("PLAIN", "");
  const struct {
    const char* what;
    const char* name;
    int mode;
    int raises;
  } cases[] = {
      {"a missing data file", "AC.DAT", kInput, 53},
      {"a directory in place of the data file", "sub", kInput, 75},
      {"a directory in place of a listing", "sub", kOutput, 75},
      {"a data file under a plain file", "plain/x", kInput, 76},
      {"a listing under a plain file", "plain/x", kOutput, 76},
  };
  for (const auto& c : cases) {
    ChannelSet channels(this->subject_.Files());
    EXPECT_EQ(RaisedNumberOrZero([&] { channels.OpenChannel(c.name, 1, kDefault, c.mode); }),
              c.raises)
        << c.what;
    EXPECT_FALSE(channels.AnyOpen()) << c.what;
  }
}

// An old listing keeps its bytes until the first block of the new one is
// written, and holds exactly the new one once it is closed.
TYPED_TEST_P(FileSystemContract, ALongerOldListingHoldsExactlyTheNewOneAfterClosing) {
  constexpr int kOutput = 2;
  constexpr int kDefault = -1;
  this->subject_.AddFile("ACDATA.A", std::string(3000, 'o'));
  ChannelSet channels(this->subject_.Files());
  channels.OpenChannel("ACDATa.a", 2, kDefault, kOutput);
  EXPECT_EQ(this->subject_.Contents("ACDATA.A").size(), 3000u);
  const std::string listing = std::string(600, 'n') + "\r\n";
  for (const char c : listing) {
    channels.PutByte(*channels.Find(2), static_cast<std::uint8_t>(c));
  }
  EXPECT_EQ(this->subject_.Contents("ACDATA.A"), std::string(512, 'n'));
  channels.CloseAllChannels();
  EXPECT_EQ(this->subject_.Contents("ACDATA.A"), listing);

  channels.OpenChannel("ACDATa.n", 2, kDefault, kOutput);
  channels.CloseAllChannels();
  EXPECT_EQ(this->subject_.Contents("ACDATA.N"), "");
}

REGISTER_TYPED_TEST_SUITE_P(FileSystemContract, AFileIsReadToItsEndAndClosedOnce,
                            AMissingNameIsNotFound, ANameUnderAPlainFileIsAPathNotFound,
                            ADirectoryIsNoFileToOpen,
                            CreatingKeepsAnExistingFileAndMakesAMissingOneEmpty,
                            AWriteGoesInPlaceUntilTheCut, AFileOpenedForReadingRefusesWrites,
                            ADeviceTakesEveryByteAndHasNoLength,
                            AProtectedFileIsRefusedToWritingOnly, AProbeSeesWhatTheOpenWouldMeet,
                            AChannelRaisesTheNumberOfItsOpeningFailure,
                            ALongerOldListingHoldsExactlyTheNewOneAfterClosing);

}  // namespace dialsort::testing
