#pragma once

#include <cstdint>

namespace dialsort {

// Where in the main program a failing operation was called: the code block
// of the main program and the call site within it, each shown as four
// upper-case hexadecimal digits.
struct ErrorLocation {
  std::uint16_t codeBlock = 0;
  std::uint16_t callSite = 0;
};

}  // namespace dialsort
