#pragma once

#include <cstdint>

namespace dialsort {

// One call site of the main program: the label that a failure below that
// call reports as the second half of its location.
struct CallSite {
  std::uint16_t value = 0;

  friend bool operator==(CallSite, CallSite) = default;
};

// Remembers the main program's call that is under way, so that a failure
// anywhere below it reports the place of the call.
class CallTracker {
 public:
  // The main program's call at `site` starts now.
  void Enter(CallSite site) { current_ = site; }
  CallSite Current() const { return current_; }

 private:
  CallSite current_;
};

}  // namespace dialsort
