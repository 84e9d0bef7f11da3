#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/SystemParts.h"
#include "platform/posix/Foreground.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixScreen.h"
#include "platform/posix/PosixStandardStreams.h"

namespace dialsort::platform {
namespace {

class PosixParts final : public SystemParts {
 public:
  explicit PosixParts(ConsoleUse console) {
    if (console == ConsoleUse::Screen) {
      inBackground_ = InBackgroundOfTerminal();
      screen_ = PosixScreen::Open(inBackground_);
    }
  }

  FileSystem& Files() override { return files_; }
  Terminal* Screen() override { return screen_ ? &screen_->Screen() : nullptr; }
  bool InBackground() const override { return inBackground_; }

 private:
  PosixFileSystem files_;
  bool inBackground_ = false;
  std::unique_ptr<PosixScreen> screen_;
};

}  // namespace

StandardStreams& ProcessStreams() {
  // Constant-initialised: making them needs no memory.
  static constinit PosixStandardStreams streams;
  return streams;
}

DirectoryChange EnterDirectory(const std::string& path) {
  if (chdir(path.c_str()) == 0) {
    return {true, {}};
  }
  // The system's own words for the reason; the program sets no locale, so
  // they are the C locale's.
  return {false, std::strerror(errno)};
}

std::unique_ptr<SystemParts> MakeSystemParts(ConsoleUse console) {
  return std::make_unique<PosixParts>(console);
}

}  // namespace dialsort::platform
