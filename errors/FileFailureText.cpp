#include "errors/FileFailureText.h"

#include <array>

namespace dialsort {
namespace {

struct FileFailure {
  ErrorNumber number{};
  std::string_view reading;
  std::string_view writing;
};

// The numbers that opening, reading, writing and closing a file raise, as
// the channels map the system's failures to them, each said in the terms of
// the system call that gave it on this platform (see ErrnoMapping.cpp):
// ENOENT, EACCES and EISDIR, EROFS and EBUSY, ENOSPC and EFBIG, EIO, ...
constexpr std::array kFileFailures{
    FileFailure{ErrorNumber::OutOfMemory, "no memory left for the file's buffer",
                "no memory left for the file's buffer"},
    FileFailure{ErrorNumber::DeviceTimeout, "the device did not answer in time",
                "the device did not answer in time"},
    FileFailure{ErrorNumber::DeviceFault, "the device reported a write fault",
                "the device reported a write fault"},
    FileFailure{ErrorNumber::OutOfPaper, "the device is out of paper",
                "the device is out of paper"},
    FileFailure{ErrorNumber::FileNotFound, "no such file in this directory",
                "the file vanished while it was being created"},
    FileFailure{ErrorNumber::DeviceIoError, "the device reported an input or output error",
                "the device reported an input or output error"},
    FileFailure{ErrorNumber::DiskFull, "disk full", "disk full"},
    FileFailure{ErrorNumber::BadFileName, "not a valid file name", "not a valid file name"},
    FileFailure{ErrorNumber::TooManyFiles, "too many files are open",
                "cannot be created: too many files are open, or the directory has no room "
                "for another"},
    FileFailure{ErrorNumber::DeviceUnavailable, "it is a socket, or a device that is not there",
                "it is a socket, or a device that is not there"},
    FileFailure{ErrorNumber::PermissionDenied,
                "the file is in use, or its file system is read-only",
                "the file is in use, or its file system is read-only"},
    FileFailure{ErrorNumber::DiskNotReady, "the device holds no medium",
                "the device holds no medium"},
    FileFailure{ErrorNumber::DiskMediaError, "the medium is of the wrong type",
                "the medium is of the wrong type"},
    FileFailure{ErrorNumber::PathFileAccessError,
                "permission to read it was refused, or it is a directory",
                "permission to write it was refused, or it is a directory"},
    FileFailure{ErrorNumber::PathNotFound,
                "its path cannot be followed (a part of it is not a directory, or links loop)",
                "its path cannot be followed (a part of it is not a directory, or links loop)"},
};

}  // namespace

std::string_view FileFailureText(ErrorNumber number, FileUse use) {
  for (const FileFailure& failure : kFileFailures) {
    if (failure.number == number) {
      return use == FileUse::Reading ? failure.reading : failure.writing;
    }
  }
  return {};
}

}  // namespace dialsort
