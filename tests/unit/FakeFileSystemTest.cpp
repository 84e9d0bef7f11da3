/*
 * Checks the fake's devices, its resolving of relative paths, its scripted faults and its call
 * log. Each case builds its own fake, so faults and call numbers do not carry over to the next.
 * Results are compared first, then the contents or the log they leave behind.
 */
#include "fakes/FakeFileSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialsort::platform {
namespace {

// The view borrows the string's bytes; a temporary made from a literal lives until the full
// expression ends, which covers the Write call.
std::span<const std::uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// What every file system does, the fake does too: FileSystemContract. Here
// is what only the fake has.

TEST(FakeFileSystem, DevicesSwallowOrRefuseWritesAndReadNothing) {
  FakeFileSystem fs;
  fs.AddDevice("/dev/null", FakeFileSystem::DeviceKind::Null);
  fs.AddDevice("/dev/full", FakeFileSystem::DeviceKind::Full);
  FileHandle null = fs.OpenWriteOnly("/dev/null").value;
  FileHandle full = fs.OpenWriteOnly("/dev/full").value;
  FileHandle input = fs.OpenReadOnly("/dev/null").value;
  EXPECT_TRUE(fs.IsCharacterDevice(null).value);
  EXPECT_EQ(fs.Write(null, BytesOf("abc")).value, 3u);
  EXPECT_EQ(fs.Write(full, BytesOf("abc")).value, 0u);
  std::vector<std::uint8_t> buffer(8);
  EXPECT_EQ(fs.Read(input, buffer).value, 0u);
  EXPECT_TRUE(fs.SetRawMode(null).Ok());
  EXPECT_TRUE(fs.IsRaw(null));
}

TEST(FakeFileSystem, RelativePathsAreTakenFromTheCurrentDirectory) {
  FakeFileSystem fs;
  // The backslash is an ordinary character here: b\.. is one name, so F becomes /a/b\../F and ../G
  // climbs to /a/G.
  fs.SetCurrentDirectory("/a/b\\..");
  fs.AddFile("/a/b\\../F", "here");
  fs.AddFile("/a/G", "above");
  fs.Fail(FsOperation::OpenReadOnly, FailureKind::AccessDenied, 0, "/a/H");
  std::vector<std::uint8_t> buffer(8);
  FileHandle here = fs.OpenReadOnly("F").value;
  EXPECT_EQ(fs.Read(here, buffer).value, 4u);
  FileHandle above = fs.OpenReadOnly("../G").value;
  EXPECT_EQ(fs.Read(above, buffer).value, 5u);
  // The fault is matched against the resolved path, /a/H, and needs no file there.
  EXPECT_EQ(fs.OpenReadOnly("../H").failure, FailureKind::AccessDenied);
  EXPECT_EQ(fs.OpenReadOnly("/a/b\\../F").failure, FailureKind::None);
  EXPECT_EQ(fs.CallsOf(FsOperation::OpenReadOnly)[0].path, "/a/b\\../F");
  EXPECT_EQ(fs.CallsOf(FsOperation::OpenReadOnly)[1].path, "/a/G");
}

TEST(FakeFileSystem, ScriptedFaultsHitTheChosenOccurrencePathOrCallNumber) {
  FakeFileSystem fs;
  fs.AddFile("/work/A", "0123456789");
  fs.AddFile("/work/B", "");
  fs.Fail(FsOperation::Write, FailureKind::DeviceFailure, 2);
  // Occurrence 0 hits both read-only opens of this path below, while occurrence 2 above hits just
  // the second write.
  fs.Fail(FsOperation::OpenReadOnly, FailureKind::AccessDenied, 0, "/work/B");
  fs.Shorten(FsOperation::Read, 4, 1);

  EXPECT_EQ(fs.OpenReadOnly("/work/B").failure, FailureKind::AccessDenied);
  EXPECT_EQ(fs.OpenReadOnly("/work/B").failure, FailureKind::AccessDenied);
  FileHandle reader = fs.OpenReadOnly("/work/A").value;
  std::vector<std::uint8_t> buffer(8);
  EXPECT_EQ(fs.Read(reader, buffer).value, 4u);
  // Only the first read was cut to 4 bytes; this one gets the remaining 6 of 10.
  EXPECT_EQ(fs.Read(reader, buffer).value, 6u);

  FileHandle writer = fs.OpenWriteOnly("/work/B").value;
  EXPECT_TRUE(fs.Write(writer, BytesOf("ab")).Ok());
  EXPECT_EQ(fs.Write(writer, BytesOf("cd")).failure, FailureKind::DeviceFailure);
  EXPECT_TRUE(fs.Write(writer, BytesOf("ef")).Ok());
  // The failed write of cd neither stored bytes nor moved the position.
  EXPECT_EQ(fs.Contents("/work/B"), "abef");

  // The number counts calls of all operations, so no other call may come between this line and the
  // Close.
  const std::size_t next = fs.CallCount() + 1;
  fs.FailCallNumber(next, FailureKind::SharingViolation);
  EXPECT_EQ(fs.Close(writer).failure, FailureKind::SharingViolation);
  EXPECT_EQ(fs.Log().back().sequence, next);
  EXPECT_EQ(fs.Log().back().path, "/work/B");
  EXPECT_EQ(fs.CallsOf(FsOperation::Write).size(), 3u);
  EXPECT_EQ(fs.CallsOf(FsOperation::Read)[0].bytesAsked, 8u);
  EXPECT_EQ(fs.CallsOf(FsOperation::Read)[0].bytesMoved, 4u);
  EXPECT_EQ(fs.OpenHandleCount(), 1u);  // the failed Close released its handle
}

}  // namespace
}  // namespace dialsort::platform
