#include "platform/windows/WindowsFileSystem.h"

#include <windows.h>

#include <array>
#include <limits>

#include "platform/windows/FileLookup.h"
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

// What a look sees of the file an open for writing would reach beside its
// attributes: which file it is, through its links, what it takes on its
// volume (which cutting it frees), and the room of that volume.
void LookAtPlaceOfListing(const std::string& path, DWORD attributes, WriteProspect& prospect) {
  const FileLook look = LookUpName(path);
  prospect.link = look.link;
  prospect.identity = look.identity;
  prospect.room = RoomOf(DirectoryOf(path));
  if (attributes == INVALID_FILE_ATTRIBUTES || prospect.kind != WriteProspect::Kind::RegularFile) {
    return;
  }
  WidePath wide{};
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (ToWidePath(path, wide) && GetFileAttributesExW(wide.data(), GetFileExInfoStandard, &data)) {
    prospect.takenBytes = TakenBytes((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow,
                                     prospect.room.blockSize);
  }
}

}  // namespace

FileHandle WindowsFileSystem::AdoptHandle(HANDLE handle) {
  return Adopt(ToNative(handle), FileKindOf(handle), IdentityOfHandle(handle));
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
  // The kind of the file and which it is, told once for the handle's life.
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
  DIALSORT_ASSERT(Owns(handle));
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
      LookAtPlaceOfListing(path, attributes, prospect);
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
  LookAtPlaceOfListing(path, attributes, prospect);
  return {prospect};
}

OsResult<FileLook> WindowsFileSystem::LookAt(const std::string& path) {
  return {LookUpName(path)};
}

OsResult<Unit> WindowsFileSystem::VisitNames(const std::string& directory, NameVisitor& visitor) {
  WidePath wide{};
  if (!ToWidePath(directory + "\\*", wide)) {
    return OsResult<Unit>::Failed(FailureKind::Other, FailureCause::NameTooLong);
  }
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(wide.data(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return FailedWithLastError<Unit>(CallContext::Other);
  }
  do {
    // The name in the code page for programs, as names are given to the
    // other services; one that has no such form is left out.
    std::array<char, MAX_PATH * 2> name{};
    const int length =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, found.cFileName, -1, name.data(),
                            static_cast<int>(name.size()), nullptr, nullptr);
    const std::string_view shown(name.data(),
                                 length > 0 ? static_cast<std::size_t>(length - 1) : 0);
    if (!shown.empty() && shown != "." && shown != "..") {
      visitor.Visit(shown);
    }
  } while (FindNextFileW(search, &found) != 0);
  FindClose(search);
  return {};
}

}  // namespace dialsort::platform
