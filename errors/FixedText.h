#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace dialsort {

// Text put together in a fixed room, without allocating, so that it can be
// made after any failure, out of memory included. What does not fit is cut
// off, and the text then ends in "..." in place of its last three bytes.
template <std::size_t Room>
class FixedText {
 public:
  static constexpr std::size_t kRoom = Room;
  static constexpr std::string_view kCut = "...";
  static_assert(Room >= kCut.size());

  FixedText& operator<<(std::string_view text) {
    for (const char byte : text) {
      Put(byte);
    }
    return *this;
  }
  // A number in decimal digits.
  FixedText& operator<<(std::uint64_t number) {
    char digits[20];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), number);
    return *this << std::string_view(digits, static_cast<std::size_t>(written.ptr - digits));
  }
  // The lowest `digits` hexadecimal digits of a value, upper-case, leading
  // zeros included.
  FixedText& Hex(std::uint32_t value, int digits) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
      Put(kHexDigits[(value >> shift) & 0xF]);
    }
    return *this;
  }

  void Put(char byte) {
    if (length_ < Room) {
      text_[length_++] = byte;
      return;
    }
    // The first byte that does not fit: the text ends in "..." instead of
    // its last three bytes.
    if (!cut_) {
      std::copy(kCut.begin(), kCut.end(), text_ + Room - kCut.size());
      cut_ = true;
    }
  }

  bool Empty() const { return length_ == 0; }
  std::string_view View() const { return {text_, length_}; }

 private:
  char text_[Room] = {};
  std::size_t length_ = 0;
  bool cut_ = false;
};

}  // namespace dialsort
