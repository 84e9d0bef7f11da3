#include "errors/FileFailureText.h"

#include <array>

namespace dialsort {
namespace {

using platform::FailureCause;

struct NumberText {
  ErrorNumber number{};
  std::string_view reading;
  std::string_view writing;
};

// The numbers that opening, reading, writing and closing a file raise, as
// the channels map the system's failures to them, in the words of what the
// number means when the system gave no cause that says more.
constexpr std::array kNumberTexts{
    NumberText{ErrorNumber::OutOfMemory, "no memory left for the file's buffer",
               "no memory left for the file's buffer"},
    NumberText{ErrorNumber::DeviceTimeout, "the device did not answer in time",
               "the device did not answer in time"},
    NumberText{ErrorNumber::DeviceFault, "the device reported a write fault",
               "the device reported a write fault"},
    NumberText{ErrorNumber::OutOfPaper, "the device is out of paper", "the device is out of paper"},
    NumberText{ErrorNumber::FileNotFound, "no such file in this directory",
               "the file vanished while it was being created"},
    // A listing that is the data file, or the listing before it, by another
    // name: the run refuses to write it (see ChannelSet::OpenChannel).
    NumberText{ErrorNumber::FileAlreadyOpen,
               "it is a file this run has opened before, through a link",
               "it is a file this run has opened before, through a link"},
    NumberText{ErrorNumber::DeviceIoError, "the device reported an input or output error",
               "the device reported an input or output error"},
    NumberText{ErrorNumber::DiskFull, "disk full", "disk full"},
    NumberText{ErrorNumber::BadFileName, "not a valid file name", "not a valid file name"},
    NumberText{ErrorNumber::TooManyFiles, "too many files are open",
               "cannot be created: too many files are open, or the directory has no room "
               "for another"},
    NumberText{ErrorNumber::DeviceUnavailable, "it is a socket, or a device that is not there",
               "it is a socket, or a device that is not there"},
    NumberText{ErrorNumber::PermissionDenied, "the file is in use, or its file system is read-only",
               "the file is in use, or its file system is read-only"},
    NumberText{ErrorNumber::DiskNotReady, "the device holds no medium",
               "the device holds no medium"},
    NumberText{ErrorNumber::DiskMediaError, "the medium is of the wrong type",
               "the medium is of the wrong type"},
    NumberText{ErrorNumber::PathFileAccessError,
               "permission to read it was refused, or it is a directory",
               "permission to write it was refused, or it is a directory"},
    NumberText{ErrorNumber::PathNotFound,
               "its path cannot be followed (a part of it is not a directory, or links loop)",
               "its path cannot be followed (a part of it is not a directory, or links loop)"},
};

struct CauseText {
  FailureCause cause{};
  std::string_view reading;
  std::string_view writing;
  // The number the words are for; any number when 0.
  ErrorNumber only{};
};

// The causes that say more than their error number, whatever the number
// (the same cause can come with several: a full file system is 61 for a
// write and 67 for a creation), the first entry that fits winning. Causes
// not listed here (a missing file, a device error) say no more than their
// number's words.
constexpr std::array kCauseTexts{
    // A character device that takes no more bytes, as /dev/full.
    CauseText{FailureCause::NoSpace, "the device is full", "the device is full",
              ErrorNumber::DeviceIoError},
    CauseText{FailureCause::DirectoryGone, "the current directory has been removed",
              "the current directory has been removed"},
    CauseText{FailureCause::NotADirectory, "a part of its path is not a directory",
              "a part of its path is not a directory"},
    CauseText{FailureCause::LinkLoop, "its path's symbolic links loop",
              "its path's symbolic links loop"},
    CauseText{FailureCause::NameTooLong, "its path is too long for the system",
              "its path is too long for the system"},
    CauseText{FailureCause::PermissionRefused, "permission to read it was refused",
              "permission to write it was refused"},
    CauseText{FailureCause::IsDirectory, "it is a directory", "it is a directory"},
    CauseText{FailureCause::ReadOnlyFileSystem, "its file system is read-only",
              "its file system is read-only"},
    // A file another program holds without sharing it, or a busy device.
    CauseText{FailureCause::FileBusy, "another program is using it and does not let a run read it",
              "another program is using it and does not let a run write it"},
    CauseText{FailureCause::RunningProgram,
              "it is the file of a program that is running, which cannot be written while it runs",
              "it is the file of a program that is running, which cannot be written while it runs"},
    CauseText{FailureCause::AppendOnly,
              "it is marked append-only, so it may only grow and cannot be written anew (chattr "
              "-a takes the mark off)",
              "it is marked append-only, so it may only grow and cannot be written anew (chattr "
              "-a takes the mark off)"},
    CauseText{FailureCause::Immutable,
              "it is marked immutable, so it cannot be written (chattr -i takes the mark off)",
              "it is marked immutable, so it cannot be written (chattr -i takes the mark off)"},
    CauseText{FailureCause::ProcessFileLimit,
              "too many files are open: the process has no free file descriptor",
              "too many files are open: the process has no free file descriptor"},
    CauseText{FailureCause::SystemFileLimit, "too many files are open in the system",
              "too many files are open in the system"},
    // A creation that finds no free file entry (inode) for the new file.
    CauseText{FailureCause::NoSpace, "no room for a new file entry (inodes)",
              "no room for a new file entry (inodes)", ErrorNumber::TooManyFiles},
    CauseText{FailureCause::NoSpace, "the file system has no room left",
              "the file system has no room left"},
    CauseText{FailureCause::QuotaExceeded, "the disk quota is used up",
              "the disk quota is used up"},
    CauseText{FailureCause::FileSizeLimit, "the process's file-size limit is reached",
              "the process's file-size limit is reached"},
    CauseText{FailureCause::BrokenPipe, "the reader of the pipe has gone",
              "the reader of the pipe has gone"},
};

}  // namespace

std::string_view FailureCauseText(ErrorNumber number, FileUse use, FailureCause cause) {
  for (const CauseText& said : kCauseTexts) {
    if (said.cause == cause && (said.only == ErrorNumber{} || said.only == number)) {
      return use == FileUse::Reading ? said.reading : said.writing;
    }
  }
  return {};
}

std::string_view FileFailureText(ErrorNumber number, FileUse use, FailureCause cause) {
  for (const NumberText& entry : kNumberTexts) {
    if (entry.number == number) {
      const std::string_view causeWords = FailureCauseText(number, use, cause);
      if (!causeWords.empty()) {
        return causeWords;
      }
      return use == FileUse::Reading ? entry.reading : entry.writing;
    }
  }
  return {};
}

}  // namespace dialsort
