/*
 * Walks the numeric entries of /proc and compares the file behind each exe link by identity, so
 * the path a program was started by does not matter.
 */
#include "platform/posix/RunningPrograms.h"

#include <sys/stat.h>

#include <string>

#include "platform/posix/FileLookup.h"
#include "platform/posix/SystemCalls.h"

namespace dialsort::platform {

bool IsRunningProgram(const FileIdentity& file) {
  DIR* processes = systemCalls.opendir("/proc");
  if (processes == nullptr) {
    return false;
  }
  bool running = false;
  while (const dirent* entry = systemCalls.readdir(processes)) {
    const std::string_view name = entry->d_name;
    if (name.empty() || name.find_first_not_of("0123456789") != std::string_view::npos) {
      continue;  // not a process
    }
    // The program file of the process, followed from its link.
    const std::string program = "/proc/" + std::string(name) + "/exe";
    struct stat status {};
    // A process that has ended since it was listed, or whose link this user may not follow, fails
    // here and is passed over.
    if (systemCalls.stat(program.c_str(), &status) == 0 && IdentityOf(status).SameFileAs(file)) {
      running = true;
      break;
    }
  }
  systemCalls.closedir(processes);
  return running;
}

}  // namespace dialsort::platform
