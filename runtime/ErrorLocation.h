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

// Remembers the main program's call that is under way. The main program
// names each call site before it calls a service that can fail, so that a
// failure anywhere below that call reports the place of the call.
class CallTracker {
 public:
  void At(std::uint16_t callSite) { callSite_ = callSite; }
  std::uint16_t Current() const { return callSite_; }

 private:
  std::uint16_t callSite_ = 0;
};

}  // namespace dialsort
