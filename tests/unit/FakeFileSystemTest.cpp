#include "fakes/FakeFileSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialsort::platform {
namespace {

std::span<const std::uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(FakeFileSystem, OpensTellMissingFilesPathsAndDirectoriesApart) {
  FakeFileSystem fs;
  fs.AddFile("/work/AC.DAT", "x");
  fs.AddFile("/work/plain", "");
  const auto opened = fs.OpenReadOnly("/work/AC.DAT");
  EXPECT_TRUE(opened.Ok());
  EXPECT_EQ(fs.OpenReadOnly("/work/NONE").failure, FailureKind::FileNotFound);
  EXPECT_EQ(fs.OpenReadOnly("/nowhere/AC.DAT").failure, FailureKind::PathNotFound);
  EXPECT_EQ(fs.OpenReadOnly("/work/plain/AC.DAT").failure, FailureKind::PathNotFound);
  EXPECT_EQ(fs.OpenWriteOnly("/work").failure, FailureKind::AccessDenied);
  EXPECT_EQ(fs.Create("/work").failure, FailureKind::AccessDenied);
  EXPECT_EQ(fs.OpenHandleCount(), 1u);
}

TEST(FakeFileSystem, WritesOverwriteInPlaceUntilCutAndCreateKeepsAnExistingFile) {
  FakeFileSystem fs;
  fs.AddFile("/work/OUT", "old contents");
  FileHandle created = fs.Create("/work/OUT").value;
  ASSERT_TRUE(fs.Close(created).Ok());
  EXPECT_EQ(fs.Contents("/work/OUT"), "old contents");

  FileHandle handle = fs.OpenWriteOnly("/work/OUT").value;
  EXPECT_EQ(fs.Write(handle, BytesOf("NEW")).value, 3u);
  EXPECT_EQ(fs.Contents("/work/OUT"), "NEW contents");
  ASSERT_TRUE(fs.CutAtCurrentPosition(handle).Ok());
  ASSERT_TRUE(fs.SeekToEnd(handle).Ok());
  EXPECT_EQ(fs.Write(handle, BytesOf("!")).value, 1u);
  ASSERT_TRUE(fs.Close(handle).Ok());
  EXPECT_EQ(fs.Contents("/work/OUT"), "NEW!");
  EXPECT_EQ(fs.OpenHandleCount(), 0u);
}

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
  fs.SetCurrentDirectory("/a/b\\..");
  fs.AddFile("/a/b\\../F", "here");
  fs.AddFile("/a/G", "above");
  fs.Fail(FsOperation::OpenReadOnly, FailureKind::AccessDenied, 0, "/a/H");
  std::vector<std::uint8_t> buffer(8);
  FileHandle here = fs.OpenReadOnly("F").value;
  EXPECT_EQ(fs.Read(here, buffer).value, 4u);
  FileHandle above = fs.OpenReadOnly("../G").value;
  EXPECT_EQ(fs.Read(above, buffer).value, 5u);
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
  fs.Fail(FsOperation::OpenReadOnly, FailureKind::AccessDenied, 0, "/work/B");
  fs.Shorten(FsOperation::Read, 4, 1);

  EXPECT_EQ(fs.OpenReadOnly("/work/B").failure, FailureKind::AccessDenied);
  EXPECT_EQ(fs.OpenReadOnly("/work/B").failure, FailureKind::AccessDenied);
  FileHandle reader = fs.OpenReadOnly("/work/A").value;
  std::vector<std::uint8_t> buffer(8);
  EXPECT_EQ(fs.Read(reader, buffer).value, 4u);
  EXPECT_EQ(fs.Read(reader, buffer).value, 6u);

  FileHandle writer = fs.OpenWriteOnly("/work/B").value;
  EXPECT_TRUE(fs.Write(writer, BytesOf("ab")).Ok());
  EXPECT_EQ(fs.Write(writer, BytesOf("cd")).failure, FailureKind::DeviceFailure);
  EXPECT_TRUE(fs.Write(writer, BytesOf("ef")).Ok());
  EXPECT_EQ(fs.Contents("/work/B"), "abef");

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
