/*
 * Every append goes byte by byte through Put, which alone guards the room, so an overlong line
 * loses its tail and no call fails.
 */
#include "errors/ExplanationLine.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace dialsort {
namespace {

constexpr std::string_view kCut = "...";

}  // namespace

void ExplanationLine::Put(char byte) {
  if (length_ < kRoom) {
    text_[length_++] = byte;
    return;
  }
  // The first byte that does not fit: the line ends in "..." instead of its
  // last three bytes.
  if (!cut_) {
    // The dots take bytes 509 to 511 of the 512 and length_ stays at kRoom, so later bytes are
    // dropped.
    std::copy(kCut.begin(), kCut.end(), text_ + kRoom - kCut.size());
    cut_ = true;
  }
}

ExplanationLine& ExplanationLine::operator<<(std::string_view text) {
  for (const char byte : text) {
    Put(byte);
  }
  return *this;
}

ExplanationLine& ExplanationLine::operator<<(std::uint64_t number) {
  // The largest 64-bit value has 20 digits, so the conversion cannot run out of room.
  char digits[20];
  const auto written = std::to_chars(std::begin(digits), std::end(digits), number);
  return *this << std::string_view(digits, static_cast<std::size_t>(written.ptr - digits));
}

ExplanationLine& ExplanationLine::Quoted(std::string_view bytes, std::size_t length) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  Put('"');
  const std::string_view shown = bytes.substr(0, kShownBytes);
  for (const char byte : shown) {
    // Unsigned, so that a byte such as E9h indexes kHex with 14 and 9, not with a negative number.
    const auto value = static_cast<unsigned char>(byte);
    if (byte == '"' || byte == '\\') {
      Put('\\');
      Put(byte);
    } else if (value >= 32 && value < 127) {
      Put(byte);
    } else {
      *this << "\\x";
      Put(kHex[value >> 4]);
      Put(kHex[value & 0xF]);
    }
  }
  if (length > shown.size()) {
    *this << kCut;
  }
  Put('"');
  return *this;
}

}  // namespace dialsort
