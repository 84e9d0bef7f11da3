#include "platform/windows/Win32Handle.h"

#include <algorithm>

namespace dialsort::platform {

namespace {

// The most one call hands over: a console takes no more than some tens of
// kilobytes in one write.
constexpr std::size_t kLargestWrite = 16384;

}  // namespace

WriteOutcome WriteAll(HANDLE handle, std::span<const std::uint8_t> bytes) {
  WriteOutcome outcome;
  while (outcome.written < bytes.size()) {
    const auto asked = static_cast<DWORD>(std::min(bytes.size() - outcome.written, kLargestWrite));
    DWORD count = 0;
    if (WriteFile(handle, bytes.data() + outcome.written, asked, &count, nullptr) == 0) {
      outcome.written += count;
      outcome.error = GetLastError();
      break;
    }
    if (count == 0) {
      // A write that takes nothing of a non-empty block makes no progress:
      // the medium is full.
      outcome.error = ERROR_DISK_FULL;
      break;
    }
    outcome.written += count;
  }
  return outcome;
}

}  // namespace dialsort::platform
