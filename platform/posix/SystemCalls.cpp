/*
 * Holds the call table, constant-initialized so it is ready before dynamic initialization.
 */
#include "platform/posix/SystemCalls.h"

namespace dialsort::platform {

constinit SystemCalls systemCalls{};

}  // namespace dialsort::platform
