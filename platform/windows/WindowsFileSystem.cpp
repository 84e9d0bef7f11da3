#include "platform/windows/WindowsFileSystem.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "platform/windows/FileLookup.h"
#include "platform/windows/HandleWrite.h"
#include "platform/windows/LastErrorTable.h"
#include "platform/windows/SystemPath.h"
#include "platform/windows/Wtf8.h"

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
// volume (which cutting it frees), and the room of that volume. `name` is
// room for the names as the system takes them.
void LookAtPlaceOfListing(const std::string& path, DWORD attributes, WriteProspect& prospect,
                          SystemPath& name) {
  const FileLook look = LookUpName(path, name);
  prospect.link = look.link;
  prospect.identity = look.identity;
  prospect.room = RoomOf(DirectoryOf(path), name);
  if (attributes == INVALID_FILE_ATTRIBUTES || prospect.kind != WriteProspect::Kind::RegularFile) {
    return;
  }
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (ToSystemPath(path, name) == ERROR_SUCCESS &&
      GetFileAttributesExW(name.Name(), GetFileExInfoStandard, &data) != 0) {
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
  if (const DWORD error = ToSystemPath(path, name_); error != ERROR_SUCCESS) {
    return OsResult<FileHandle>::Failed(KindOfCode(error, context),
                                        ErrorFromLastError(error).cause);
  }
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open at all:
  // it is refused with access denied, for reading as for writing.
  const HANDLE handle = CreateWaitingOutHolds(access, disposition);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(name_.Name());
    const bool directory = error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
                           (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return OsResult<FileHandle>::Failed(
        KindOfCode(error, context),
        directory ? FailureCause::IsDirectory : ErrorFromLastError(error).cause);
  }
  // The kind of the file and which it is, told once for the handle's life.
  return {AdoptHandle(handle)};
}

HANDLE WindowsFileSystem::CreateWaitingOutHolds(DWORD access, DWORD disposition) {
  for (std::size_t waited = 0;; ++waited) {
    const HANDLE handle = CreateFileW(name_.Name(), access, kShareWithOthers, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      return handle;
    }
    const DWORD error = GetLastError();
    if (!HeldByAnotherProgram(error) || waited == kWaitsForAHeldFile.size()) {
      SetLastError(error);
      return INVALID_HANDLE_VALUE;
    }
    heldFileWait_.Wait(kWaitsForAHeldFile[waited]);
  }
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

void WindowsFileSystem::LookForAHold(WriteProspect& prospect) {
  const HANDLE trial = CreateWaitingOutHolds(GENERIC_WRITE, OPEN_EXISTING);
  if (trial == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    prospect.failure = KindOfCode(error, CallContext::Open);
    prospect.cause = ErrorFromLastError(error).cause;
    return;
  }
  CloseHandle(trial);
}

// A look at the name's attributes, and for an existing regular file a trial
// open as the run's: what a look cannot see is left to the run, a full
// disk, a device that refuses to write.
OsResult<WriteProspect> WindowsFileSystem::ProbeForWriting(const std::string& path) {
  WriteProspect prospect;
  if (const DWORD error = ToSystemPath(path, name_); error != ERROR_SUCCESS) {
    prospect.kind = WriteProspect::Kind::Other;
    prospect.failure = KindOfCode(error, CallContext::Create);
    prospect.cause = ErrorFromLastError(error).cause;
    return {prospect};
  }
  const DWORD attributes = GetFileAttributesW(name_.Name());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) {
      LookAtPlaceOfListing(path, attributes, prospect, name_);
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
    } else if (prospect.kind == WriteProspect::Kind::RegularFile) {
      LookForAHold(prospect);
    }
  }
  LookAtPlaceOfListing(path, attributes, prospect, name_);
  return {prospect};
}

OsResult<FileLook> WindowsFileSystem::LookAt(const std::string& path) {
  return {LookUpName(path, name_)};
}

OsResult<Unit> WindowsFileSystem::VisitNames(const std::string& directory, NameVisitor& visitor) {
  if (const DWORD error = ToSystemPath(directory, name_); error != ERROR_SUCCESS) {
    return FailedWith<Unit>(ErrorFromLastError(error), CallContext::Other);
  }
  // Every name in the directory: its full name and "\*".
  std::wstring_view pattern = L"\\*";
  const std::size_t length = std::wstring_view(name_.Name()).size();
  if (length > 0 && name_.units[length - 1] == L'\\') {
    pattern.remove_prefix(1);
  }
  if (length + pattern.size() >= name_.units.size()) {
    return OsResult<Unit>::Failed(FailureKind::Other, FailureCause::NameTooLong);
  }
  std::copy(pattern.begin(), pattern.end(),
            name_.units.begin() + static_cast<std::ptrdiff_t>(length));
  name_.units[length + pattern.size()] = L'\0';
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(name_.Name(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return FailedWithLastError<Unit>(CallContext::Other);
  }
  do {
    // The name as the program holds names (WTF-8), so that it goes back to
    // the system as it came.
    std::array<char, MAX_PATH * kWtf8BytesPerUnit> name{};
    const std::wstring_view wide(found.cFileName);
    const std::string_view held(name.data(), ToWtf8(wide, name));
    if (!held.empty() && held != "." && held != "..") {
      visitor.Visit(held);
    }
  } while (FindNextFileW(search, &found) != 0);
  FindClose(search);
  return {};
}

}  // namespace dialsort::platform
