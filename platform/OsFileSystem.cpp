#include "platform/OsFileSystem.h"

namespace dialsort::platform {
namespace {

// A file whose kind the open could not tell is taken as one with a length,
// so that a real failure of the call shows.
bool HasLength(FileKind kind) {
  return kind == FileKind::RegularFile || kind == FileKind::Unknown;
}

}  // namespace

OsResult<std::size_t> OsFileSystem::Write(const FileHandle& handle,
                                          std::span<const std::uint8_t> bytes) {
  DIALSORT_ASSERT(Owns(handle));
  return WriteResult(WriteAll(WriteOnce(), NativeOf(handle), bytes));
}

OsResult<Unit> OsFileSystem::CutAtCurrentPosition(const FileHandle& handle) {
  DIALSORT_ASSERT(Owns(handle));
  if (!HasLength(KindOf(handle))) {
    return {};
  }
  return CutFile(NativeOf(handle));
}

OsResult<Unit> OsFileSystem::SeekToEnd(const FileHandle& handle) {
  DIALSORT_ASSERT(Owns(handle));
  if (!HasLength(KindOf(handle))) {
    return {};
  }
  return SeekFileEnd(NativeOf(handle));
}

OsResult<bool> OsFileSystem::IsCharacterDevice(const FileHandle& handle) {
  DIALSORT_ASSERT(Owns(handle));
  return {KindOf(handle) == FileKind::CharacterDevice};
}

OsResult<Unit> OsFileSystem::Close(FileHandle& handle) {
  if (!handle.IsOpen()) {
    return OsResult<Unit>::Failed(FailureKind::Other);
  }
  DIALSORT_ASSERT(Owns(handle));
  return CloseNative(Release(handle));
}

}  // namespace dialsort::platform
