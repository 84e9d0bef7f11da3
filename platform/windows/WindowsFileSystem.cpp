#include "platform/windows/WindowsFileSystem.h"

#include <windows.h>

#include <array>
#include <limits>

#include "platform/windows/LastErrorMapping.h"
#include "platform/windows/WidePath.h"
#include "platform/windows/Win32Handle.h"

namespace dialsort::platform {

namespace {

template <typename T>
OsResult<T> FailedWithLastError(LastErrorContext context) {
  const DWORD error = GetLastError();
  return OsResult<T>::Failed(FailureFromLastError(error, context), CauseFromLastError(error));
}

// Others may read, write, rename and delete the file while it is open.
constexpr DWORD kShareWithOthers = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

OsResult<FileHandle> Open(const std::string& path, DWORD access, DWORD disposition,
                          LastErrorContext context) {
  WidePath wide{};
  if (!ToWidePath(path, wide)) {
    return OsResult<FileHandle>::Failed(FailureFromLastError(ERROR_INVALID_NAME, context));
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
        FailureFromLastError(error, context),
        directory ? FailureCause::IsDirectory : CauseFromLastError(error));
  }
  return {ToFileHandle(handle)};
}

// The kind of what the handle stands for; FILE_TYPE_UNKNOWN with a failure
// when the system cannot tell.
OsResult<DWORD> TypeOf(FileHandle handle) {
  const DWORD type = GetFileType(ToWin32Handle(handle));
  if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) {
    return FailedWithLastError<DWORD>(LastErrorContext::Other);
  }
  return {type};
}

}  // namespace

OsResult<FileHandle> WindowsFileSystem::OpenReadOnly(const std::string& path) {
  return Open(path, GENERIC_READ, OPEN_EXISTING, LastErrorContext::Open);
}

OsResult<FileHandle> WindowsFileSystem::OpenWriteOnly(const std::string& path) {
  return Open(path, GENERIC_WRITE, OPEN_EXISTING, LastErrorContext::Open);
}

OsResult<FileHandle> WindowsFileSystem::Create(const std::string& path) {
  return Open(path, GENERIC_WRITE, OPEN_ALWAYS, LastErrorContext::Create);
}

OsResult<std::size_t> WindowsFileSystem::Read(FileHandle handle, std::span<std::uint8_t> into) {
  const auto asked =
      static_cast<DWORD>(std::min<std::size_t>(into.size(), std::numeric_limits<DWORD>::max()));
  DWORD count = 0;
  if (ReadFile(ToWin32Handle(handle), into.data(), asked, &count, nullptr) == 0) {
    const DWORD error = GetLastError();
    // A pipe whose writer has closed it has come to its end.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
      return {0};
    }
    return OsResult<std::size_t>::Failed(FailureFromLastError(error, LastErrorContext::Transfer),
                                         CauseFromLastError(error));
  }
  return {count};
}

OsResult<std::size_t> WindowsFileSystem::Write(FileHandle handle,
                                               std::span<const std::uint8_t> bytes) {
  // A medium that fills up shows as fewer bytes written than asked.
  const WriteOutcome outcome = WriteAll(ToWin32Handle(handle), bytes);
  if (outcome.Complete()) {
    return {outcome.written};
  }
  const FailureKind failure = MeansMediumFull(outcome.error)
                                  ? FailureKind::None
                                  : FailureFromLastError(outcome.error, LastErrorContext::Transfer);
  return {outcome.written, failure, CauseFromLastError(outcome.error)};
}

OsResult<Unit> WindowsFileSystem::CutAtCurrentPosition(FileHandle handle) {
  const OsResult<DWORD> type = TypeOf(handle);
  if (!type.Ok() || type.value != FILE_TYPE_DISK) {
    return {Unit{}, type.failure};
  }
  if (SetEndOfFile(ToWin32Handle(handle)) == 0) {
    return FailedWithLastError<Unit>(LastErrorContext::Transfer);
  }
  return {};
}

OsResult<Unit> WindowsFileSystem::SeekToEnd(FileHandle handle) {
  const OsResult<DWORD> type = TypeOf(handle);
  if (!type.Ok() || type.value != FILE_TYPE_DISK) {
    return {Unit{}, type.failure};
  }
  if (SetFilePointerEx(ToWin32Handle(handle), LARGE_INTEGER{}, nullptr, FILE_END) == 0) {
    return FailedWithLastError<Unit>(LastErrorContext::Other);
  }
  return {};
}

OsResult<Unit> WindowsFileSystem::Close(FileHandle handle) {
  if (CloseHandle(ToWin32Handle(handle)) == 0) {
    return FailedWithLastError<Unit>(LastErrorContext::Close);
  }
  return {};
}

OsResult<bool> WindowsFileSystem::IsCharacterDevice(FileHandle handle) {
  const OsResult<DWORD> type = TypeOf(handle);
  return {type.value == FILE_TYPE_CHAR, type.failure};
}

OsResult<Unit> WindowsFileSystem::SetRawMode(FileHandle) {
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
    prospect.failure = FailureFromLastError(ERROR_INVALID_NAME, LastErrorContext::Create);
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
    prospect.failure = FailureFromLastError(error, LastErrorContext::Create);
    prospect.cause =
        error == ERROR_PATH_NOT_FOUND ? FailureCause::NoSuchFile : CauseFromLastError(error);
    return {prospect};
  }
  // The listing is opened with the creating open, which a directory and a
  // read-only file both refuse with access denied.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    prospect.kind = WriteProspect::Kind::Directory;
    prospect.failure = FailureFromLastError(ERROR_ACCESS_DENIED, LastErrorContext::Create);
  } else {
    prospect.kind = (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? WriteProspect::Kind::CharacterDevice
                                                              : WriteProspect::Kind::RegularFile;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      prospect.failure = FailureFromLastError(ERROR_ACCESS_DENIED, LastErrorContext::Create);
      prospect.cause = FailureCause::PermissionRefused;
    }
  }
  return {prospect};
}

}  // namespace dialsort::platform
