#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <cstddef>

namespace dialsort::platform {

// The system calls that the POSIX layer makes on files, descriptors and
// terminal modes, each through this one table, so that a test of the real
// layer can make any of them answer as the system can (a write that takes
// nothing or only part, a close interrupted by a signal, a read that would
// block) while the rest goes to the system. The program never changes it.
// Read by the signal handlers too: every entry is a plain pointer to a
// function that is safe there.
struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode) =
      [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
  ssize_t (*read)(int fd, void* into, std::size_t count) = ::read;
  ssize_t (*write)(int fd, const void* bytes, std::size_t count) = ::write;
  int (*close)(int fd) = ::close;
  int (*fstat)(int fd, struct stat* status) = ::fstat;
  off_t (*lseek)(int fd, off_t offset, int whence) = ::lseek;
  int (*ftruncate)(int fd, off_t length) = ::ftruncate;
  int (*poll)(pollfd* fds, nfds_t count, int timeout) = ::poll;
  int (*tcgetattr)(int fd, termios* mode) = ::tcgetattr;
  int (*tcsetattr)(int fd, int when, const termios* mode) = ::tcsetattr;
  int (*stat)(const char* path, struct stat* status) = ::stat;
  int (*faccessat)(int directory, const char* path, int mode, int flags) = ::faccessat;
  int (*statvfs)(const char* path, struct statvfs* status) = ::statvfs;
  ssize_t (*readlink)(const char* path, char* into, std::size_t size) = ::readlink;
  int (*lstat)(const char* path, struct stat* status) = ::lstat;
  int (*statx)(int directory, const char* path, int flags, unsigned int mask,
               struct statx* status) = ::statx;
  DIR* (*opendir)(const char* path) = ::opendir;
  dirent* (*readdir)(DIR* directory) = ::readdir;
  int (*closedir)(DIR* directory) = ::closedir;
};

// The table the layer calls through: the system's own calls unless a test
// has put others in.
extern constinit SystemCalls systemCalls;

}  // namespace dialsort::platform
