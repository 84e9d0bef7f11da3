#include "platform/windows/HandleWrite.h"

#include <algorithm>

#include "platform/windows/LastErrorTable.h"

namespace dialsort::platform {
namespace {

// The most one call hands over: a console takes no more than some tens of
// kilobytes in one write.
constexpr std::size_t kLargestWrite = 16384;

}  // namespace

WriteStep WriteOnceToHandle(NativeHandle handle, std::span<const std::uint8_t> bytes) {
  const auto asked = static_cast<DWORD>(std::min(bytes.size(), kLargestWrite));
  DWORD count = 0;
  if (WriteFile(ToWin32Handle(handle), bytes.data(), asked, &count, nullptr) == 0) {
    return {count, true, ErrorFromLastError(GetLastError())};
  }
  return {count};
}

}  // namespace dialsort::platform
