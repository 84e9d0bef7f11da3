/*
 * Provides the real wait as one shared, stateless object, constant-initialised, so no start-up
 * order matters.
 */
#include "platform/windows/HeldFileWait.h"

namespace dialsort::platform {
namespace {

class Sleeping final : public HeldFileWait {
 public:
  void Wait(DWORD milliseconds) override { Sleep(milliseconds); }
};

}  // namespace

HeldFileWait& SleepingWait() {
  static constinit Sleeping sleeping;
  return sleeping;
}

}  // namespace dialsort::platform
