#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "textio/StringSpace.h"

namespace dialsort {

// A text value: 0 to 32767 bytes of any value with an explicit length, no
// terminator. Its bytes are claimed in a string space for as long as it lives;
// the empty text claims nothing and needs no space. A text of up to 16 bytes
// (a state name, a number text) keeps them inside itself, a longer one in a
// buffer of its own; either way it holds no pointer into itself, so moving
// and swapping are copies of the value's few words (an exchange of two names
// calls no allocator and no byte copy beyond them). Copying claims room for the copy.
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
  friend void swap(Text& a, Text& b) noexcept {
    std::swap(a.space_, b.space_);
    std::swap(a.heap_, b.heap_);
    std::swap(a.inline_, b.inline_);
    std::swap(a.length_, b.length_);
    std::swap(a.capacity_, b.capacity_);
  }

  std::size_t Length() const { return length_; }
  bool Empty() const { return length_ == 0; }
  std::string_view View() const { return {Data(), length_}; }

  // Appends bytes in place (a growing text); same errors as construction.
  // Into room the text already has, in the space it already claims from,
  // this is a check, a claim and a copy.
  void Append(StringSpace& space, std::string_view more) {
    const std::size_t length = length_ + more.size();
    if (more.empty() || space_ != &space || length > capacity_ || length > kMaxLength) {
      AppendMakingRoom(space, more);
      return;
    }
    space.Claim(more.size());
    // Bytes of this text lie before the end, so they do not overlap the room
    // they are copied to.
    std::memcpy(Data() + length_, more.data(), more.size());
    length_ = static_cast<std::uint32_t>(length);
  }
  // Makes the text empty and gives its bytes back to the string space,
  // keeping its room for the next text built in it.
  void Clear() noexcept;

 private:
  static constexpr std::uint32_t kInlineCapacity = 16;

  // Append for every other case: the first bytes, a text that needs more
  // room, and the errors.
  void AppendMakingRoom(StringSpace& space, std::string_view more);

  bool IsInline() const { return heap_ == nullptr; }
  const char* Data() const { return IsInline() ? inline_.bytes : heap_.get(); }
  char* Data() { return IsInline() ? inline_.bytes : heap_.get(); }

  StringSpace* space_ = nullptr;
  // The bytes of a text longer than kInlineCapacity; none for a shorter one,
  // whose bytes stand in inline_.
  std::unique_ptr<char[]> heap_;
  std::uint32_t length_ = 0;
  // The room of the bytes: kInlineCapacity, or the size of heap_.
  std::uint32_t capacity_ = kInlineCapacity;
  // A struct, so that a swap moves the bytes as one block.
  struct InlineBytes {
    char bytes[kInlineCapacity] = {};
  } inline_;
};

// The first `count` bytes of a text, as a view into it: a negative count
// raises 5, 0 gives no bytes, a count past the end gives the whole text.
std::string_view LeftPartView(const Text& text, int count);

// Text order: byte by byte as unsigned values over the shorter length, then
// the longer text is the greater. No case folding, no locale. Names are
// short, so a plain loop beats a call to compare whole blocks.
inline bool TextGreater(const Text& a, const Text& b) {
  const std::string_view left = a.View();
  const std::string_view right = b.View();
  const std::size_t common = left.size() < right.size() ? left.size() : right.size();
  for (std::size_t index = 0; index < common; ++index) {
    if (left[index] != right[index]) {
      return static_cast<unsigned char>(left[index]) > static_cast<unsigned char>(right[index]);
    }
  }
  return left.size() > right.size();
}

}  // namespace dialsort
