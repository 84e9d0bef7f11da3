/*
 * Supplies the system parts for POSIX, handed out by MakeSystemParts, and two directory helpers:
 * one changes the process's directory, the other composes a path as text without asking the
 * system. The screen is absent until OpenScreen has run.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/SystemParts.h"
#include "platform/posix/Foreground.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixScreen.h"

namespace dialsort::platform {
namespace {

class PosixParts final : public SystemParts {
 public:
  FileSystem& Files() override { return files_; }
  void OpenScreen() override {
    inBackground_ = InBackgroundOfTerminal();
    screen_ = PosixScreen::Open(inBackground_);
  }
  // Null before OpenScreen, and after it when Open returned no screen.
  Terminal* Screen() override { return screen_ ? &screen_->Screen() : nullptr; }

 private:
  PosixFileSystem files_;
  std::unique_ptr<PosixScreen> screen_;
};

}  // namespace

DirectoryChange EnterDirectory(const std::string& path) {
  if (chdir(path.c_str()) == 0) {
    return {true, {}};
  }
  // The system's own words for the reason; the program sets no locale, so
  // they are the C locale's.
  return {false, std::strerror(errno)};
}

std::string ShownDirectory(std::span<const std::string_view> directories) {
  std::string shown;
  for (const std::string_view directory : directories) {
    // An absolute directory replaces what came before, as successive chdir calls would: "a", "/b",
    // "c" gives "/b/c/".
    if (directory.starts_with('/')) {
      shown.clear();
    } else if (!shown.empty() && !shown.ends_with('/')) {
      shown += '/';
    }
    shown += directory;
  }
  // An empty result stays empty; a slash would turn it into the root.
  if (!shown.empty() && !shown.ends_with('/')) {
    shown += '/';
  }
  return shown;
}

std::unique_ptr<SystemParts> MakeSystemParts() {
  return std::make_unique<PosixParts>();
}

}  // namespace dialsort::platform
