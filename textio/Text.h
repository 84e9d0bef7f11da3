#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "textio/StringSpace.h"

namespace dialsort {

// A text value: 0 to 32767 bytes of any value with an explicit length, no
// terminator. Its bytes are claimed in a string space for as long as it lives;
// the empty text claims nothing and needs no space. Moving and swapping hand
// the bytes over as a whole; copying claims room for the copy.
class Text {
 public:
  static constexpr std::size_t kMaxLength = 32767;

  Text() = default;
  // Raises 5 "Illegal function call" for more than 32767 bytes and 14 "Out of
  // string space" when the space cannot hold them.
  Text(StringSpace& space, std::string_view bytes);
  ~Text();

  Text(const Text& other);
  Text(Text&& other) noexcept;
  Text& operator=(const Text& other);
  Text& operator=(Text&& other) noexcept;
  friend void swap(Text& a, Text& b) noexcept;

  std::size_t Length() const { return bytes_.size(); }
  bool Empty() const { return bytes_.empty(); }
  std::string_view View() const { return bytes_; }
  std::uint8_t At(std::size_t index) const { return static_cast<std::uint8_t>(bytes_[index]); }
  StringSpace* Space() const { return space_; }

  // Appends bytes in place (the field reader's growing text); same errors as
  // construction.
  void Append(StringSpace& space, std::string_view more);

 private:
  StringSpace* space_ = nullptr;
  std::string bytes_;
};

// a followed by b; raises 5 when the two lengths add up to more than 32767.
Text Join(const Text& a, const Text& b);

// The first `count` bytes of a text: a negative count raises 5, 0 gives the
// empty text, a count past the end gives the whole text.
Text LeftPart(const Text& text, int count);

// Text order: byte by byte as unsigned values over the shorter length, then
// the longer text is the greater. No case folding, no locale.
bool TextGreater(const Text& a, const Text& b);

}  // namespace dialsort
