#include "textio/RadixScan.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Ascii.h"

namespace dialsort {
namespace {

// The value of a byte as a digit: 0 to 15 for '0' to '9' and 'A' to 'F' in
// either case, 16 (no digit of any base) for every other byte.
std::uint32_t DigitValue(int byte) {
  if (platform::IsDigit(byte)) {
    return static_cast<std::uint32_t>(byte - '0');
  }
  const int upper = platform::UpperCase(byte);
  return upper >= 'A' && upper <= 'F' ? static_cast<std::uint32_t>(upper - 'A' + 10) : 16;
}

}  // namespace

RadixScan ScanRadix(std::string_view afterAmpersand) {
  std::size_t at = 0;
  const auto byteAt = [afterAmpersand, &at] {
    return at < afterAmpersand.size() ? static_cast<unsigned char>(afterAmpersand[at])
                                      : platform::kNoByte;
  };
  std::uint32_t base = 8;
  const int selector = platform::UpperCase(byteAt());
  if (selector == 'H' || selector == 'O') {
    base = selector == 'H' ? 16 : 8;
    ++at;
  }
  RadixScan scan;
  if (byteAt() == '+' || byteAt() == '-') {
    scan.negative = byteAt() == '-';
    ++at;
  }
  for (std::uint32_t digit = DigitValue(byteAt()); digit < base; digit = DigitValue(byteAt())) {
    const std::uint64_t value = std::uint64_t{scan.digits} * base + digit;
    scan.wrapped = scan.wrapped || value > UINT32_MAX;
    scan.digits = static_cast<std::uint32_t>(value);
    scan.hasDigits = true;
    ++at;
  }
  scan.typeMark = byteAt();
  return scan;
}

}  // namespace dialsort
