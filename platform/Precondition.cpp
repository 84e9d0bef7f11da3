/*
 * Writes and flushes the message before std::abort, which runs no destructors or atexit handlers
 * and need not flush streams.
 */
#include "platform/Precondition.h"

#include <cstdio>
#include <cstdlib>

namespace dialsort::platform {

void PreconditionFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "dialsort: precondition failed: %s (%s:%d)\n", condition, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace dialsort::platform
