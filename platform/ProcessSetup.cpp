/*
 * Ignores SIGPIPE and SIGXFSZ, so that the writes behind them fail with EPIPE and EFBIG, then
 * installs the handlers that restore the terminal.
 */
#include "platform/ProcessSetup.h"

#include <signal.h>

#include "platform/TerminalRestore.h"

namespace dialsort::platform {
namespace {

void Ignore(int signalNumber) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(signalNumber, &ignore, nullptr);
}

}  // namespace

void PrepareProcess() {
  Ignore(SIGPIPE);
  Ignore(SIGXFSZ);
  terminal_restore::InstallHandlers();
}

}  // namespace dialsort::platform
