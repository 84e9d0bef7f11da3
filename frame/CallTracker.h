#pragma once

#include <cstdint>

namespace dialsort {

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
