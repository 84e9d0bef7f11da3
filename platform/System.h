#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/Os.h"
#include "platform/StandardStreams.h"

namespace dialsort::platform {

// The standard streams of this process. They need no memory, so even a run
// that has none can still write its report; they live as long as the process.
StandardStreams& ProcessStreams();

// Whether a directory became the process's current directory, and if not,
// why, in the operating system's own words.
struct [[nodiscard]] DirectoryChange {
  bool entered = false;
  std::string reason;
};

// Makes `path` the current directory of the process, as a shell's cd does;
// the files of the run are then found there.
DirectoryChange EnterDirectory(const std::string& path);

// The directory that the directories of -C lead to, as the user named
// them, each taken from the one before (an absolute one from the root) and
// joined the way the system joins paths, ending in its separator: "data/"
// for "data" (on Windows "data\\"), "../a/b/" for "../a" and "b"; empty
// for none. The program's files are shown to the user after it.
std::string ShownDirectory(std::span<const std::string_view> directories);

// What the console of a run is: none (the check, the answers to the command
// line) or the screen the operating system gives the process.
enum class ConsoleUse : bool { None, Screen };

class SystemParts;

// The operating system of the running process as the program sees it: its
// file system, its standard streams and, with ConsoleUse::Screen, its console
// when it has one. Each operating system makes its parts in a folder of its
// own (SystemParts.h); the build picks one.
class System {
 public:
  explicit System(ConsoleUse console);
  System(const System&) = delete;
  System& operator=(const System&) = delete;
  ~System();

  platform::Os Os();

 private:
  std::unique_ptr<SystemParts> parts_;
};

}  // namespace dialsort::platform
