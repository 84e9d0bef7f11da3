#include "platform/posix/PosixScreen.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/terminal/PlainLineTerminal.h"

namespace dialsort::platform {
namespace {

// Whether standard output goes to another program: a pipe, a FIFO or a
// socket.
bool OutputToAnotherProgram() {
  struct stat status {};
  return ::fstat(STDOUT_FILENO, &status) == 0 &&
         (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

}  // namespace

PosixScreen::PosixScreen(int fd, bool ownsFd, bool addressable) : device_(fd, ownsFd) {
  const CharacterSet characterSet = LocaleCharacterSet();
  if (addressable) {
    renderer_ = std::make_unique<TerminalRenderer>(device_, characterSet);
  } else {
    renderer_ = std::make_unique<PlainLineTerminal>(device_, characterSet);
  }
}

CharacterSet PosixScreen::LocaleCharacterSet() {
  // The environment's locale is looked at without becoming the process's
  // own: numbers and the system's messages stay those of the C locale. One
  // that the system does not have is the C locale, as for any program.
  const locale_t environment = ::newlocale(LC_CTYPE_MASK, "", nullptr);
  if (environment == nullptr) {
    return CharacterSetNamed(::nl_langinfo(CODESET));
  }
  const CharacterSet characterSet = CharacterSetNamed(::nl_langinfo_l(CODESET, environment));
  ::freelocale(environment);
  return characterSet;
}

bool PosixScreen::TerminalCanAddressCursor() {
  const char* name = std::getenv("TERM");
  return name != nullptr && *name != '\0' && std::string_view(name) != "dumb";
}

std::unique_ptr<PosixScreen> PosixScreen::Open(bool inBackground) {
  if (inBackground) {
    return nullptr;
  }
  if (::isatty(STDOUT_FILENO) == 1) {
    return std::make_unique<PosixScreen>(STDOUT_FILENO, false, TerminalCanAddressCursor());
  }
  if (OutputToAnotherProgram()) {
    return nullptr;
  }
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return nullptr;
  }
  return std::make_unique<PosixScreen>(fd, true, TerminalCanAddressCursor());
}

}  // namespace dialsort::platform
