#pragma once

#include <climits>
#include <cstddef>

namespace dialsort::platform {

// The longest path the operating system takes, its terminating zero included
// (the system's PATH_MAX).
#ifdef PATH_MAX
inline constexpr std::size_t kPathLimit = PATH_MAX;
#else
inline constexpr std::size_t kPathLimit = 4096;
#endif

}  // namespace dialsort::platform
