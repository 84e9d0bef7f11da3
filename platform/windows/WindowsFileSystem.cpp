#include "platform/windows/WindowsFileSystem.h"

#include <windows.h>

#include <array>
#include <limits>

#include "platform/windows/HandleWrite.h"
#include "platform/windows/LastErrorTable.h"
#include "platform/windows/WidePath.h"

namespace dialsort::platform {

namespace {

template <typename T>
OsResult<T> FailedWithLastError(CallContext context) {
  return FailedWith<T>(ErrorFromLastError(GetLastError()), context);
}

// The kind of a call's failure for a code.
FailureKind KindOfCode(DWORD errorCode, CallContext context) {
  return KindFor(ErrorFromLastError(errorCode).condition, context);
}

FileKind FileKindOf(HANDLE handle) {
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
      return FileKind::RegularFile;
    case FILE_TYPE_CHAR:
      return FileKind::CharacterDevice;
    case FILE_TYPE_PIPE:
      return FileKind::Other;
    default:
      return FileKind::Unknown;
  }
}

// Others may read, write, rename and delete the file while it is open.
constexpr DWORD kShareWithOthers = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

FileHandle WindowsFileSystem::AdoptHandle(HANDLE handle) {
  return Adopt(ToNative(handle), FileKindOf(handle));
}

OsResult<FileHandle> WindowsFileSystem::Open(const std::string& path, DWORD access,
                                             DWORD disposition, CallContext context) {
  WidePath wide{};
  if (!ToWidePath(path, wide)) {
    return OsResult<FileHandle>::Failed(KindOfCode(ERROR_INVALID_NAME, context));
  }
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open at all:
  // it is refused with access denied, for reading as for writing.
  const HANDLE handle = CreateFileW(wide.data(), access, kShareWithOthers, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(wide.data());
    const bool directory = error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
                           (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return OsResult<FileHandle>::Failed(
        KindOfCode(error, context),
        directory ? FailureCause::IsDirectory : ErrorFromLastError(error).cause);
  }
  // The kind of the file, told once for the handle's life.
  return {AdoptHandle(handle)};
}

OsResult<FileHandle> WindowsFileSystem::OpenReadOnly(const std::string& path) {
  return Open(path, GENERIC_READ, OPEN_EXISTING, CallContext::Open);
}

OsResult<FileHandle> WindowsFileSystem::OpenWriteOnly(const std::string& path) {
  return Open(path, GENERIC_WRITE, OPEN_EXISTING, CallContext::Open);
}

OsResult<FileHandle> WindowsFileSystem::Create(const std::string& path) {
  return Open(path, GENERIC_WRITE, OPEN_ALWAYS, CallContext::Create);
}

OsResult<std::size_t> WindowsFileSystem::Read(const FileHandle& handle,
                                              std::span<std::uint8_t> into) {
  const auto asked =
      static_cast<DWORD>(std::min<std::size_t>(into.size(), std::numeric_limits<DWORD>::max()));
  DWORD count = 0;
  if (ReadFile(ToWin32Handle(NativeOf(handle)), into.data(), asked, &count, nullptr) == 0) {
    const DWORD error = GetLastError();
    // A pipe whose writer has closed it has come to its end.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
      return {0};
    }
    return FailedWith<std::size_t>(ErrorFromLastError(error), CallContext::Transfer);
  }
  return {count};
}

WriteOnceCall WindowsFileSystem::WriteOnce() const {
  return WriteOnceToHandle;
}

OsResult<Unit> WindowsFileSystem::CutFile(NativeHandle handle) {
  if (SetEndOfFile(ToWin32Handle(handle)) == 0) {
    return FailedWithLastError<Unit>(CallContext::Transfer);
  }
  return {};
}

OsResult<Unit> WindowsFileSystem::SeekFileEnd(NativeHandle handle) {
  if (SetFilePointerEx(ToWin32Handle(handle), LARGE_INTEGER{}, nullptr, FILE_END) == 0) {
    return FailedWithLastError<Unit>(CallContext::Other);
  }
  return {};
}

OsResult<Unit> WindowsFileSystem::CloseNative(NativeHandle handle) {
  if (CloseHandle(ToWin32Handle(handle)) == 0) {
    return FailedWithLastError<Unit>(CallContext::Close);
  }
  return {};
}

OsResult<Unit> WindowsFileSystem::SetRawMode(const FileHandle& /*handle*/) {
  return {};
}

// A look at the name's attributes only: nothing is opened. What a look
// cannot see is left to the run: a file another program holds without
// sharing, a full disk, a device that refuses to write.
OsResult<WriteProspect> WindowsFileSystem::ProbeForWriting(const std::string& path) {
  WriteProspect prospect;
  WidePath wide{};
  if (!ToWidePath(path, wide)) {
    prospect.kind = WriteProspect::Kind::Other;
    prospect.failure = KindOfCode(ERROR_INVALID_NAME, CallContext::Create);
    prospect.cause = FailureCause::NameTooLong;
    return {prospect};
  }
  const DWORD attributes = GetFileAttributesW(wide.data());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) {
      return {prospect};  // missing: the run creates it
    }
    prospect.kind = WriteProspect::Kind::Other;
    prospect.failure = KindOfCode(error, CallContext::Create);
    prospect.cause =
        error == ERROR_PATH_NOT_FOUND ? FailureCause::NoSuchFile : ErrorFromLastError(error).cause;
    return {prospect};
  }
  // The listing is opened with the creating open, which a directory and a
  // read-only file both refuse with access denied.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    prospect.kind = WriteProspect::Kind::Directory;
    prospect.failure = KindOfCode(ERROR_ACCESS_DENIED, CallContext::Create);
  } else {
    prospect.kind = (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? WriteProspect::Kind::CharacterDevice
                                                              : WriteProspect::Kind::RegularFile;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      prospect.failure = KindOfCode(ERROR_ACCESS_DENIED, CallContext::Create);
      prospect.cause = FailureCause::PermissionRefused;
    }
  }
  return {prospect};
}

}  // namespace dialsort::platform
