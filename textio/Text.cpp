#include "textio/Text.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "errors/RuntimeError.h"

namespace dialsort {
namespace {

void CheckLength(std::size_t length) {
  if (length > Text::kMaxLength) {
    Raise(ErrorNumber::IllegalFunctionCall);
  }
}

}  // namespace

Text::Text(StringSpace& space, std::string_view bytes) {
  Append(space, bytes);
}

Text::~Text() {
  if (space_ != nullptr) {
    space_->Release(length_);
  }
}

Text::Text(const Text& other) {
  if (other.space_ != nullptr) {
    Append(*other.space_, other.View());
  }
}

Text::Text(Text&& other) noexcept {
  swap(*this, other);
}

Text& Text::operator=(const Text& other) {
  if (this != &other) {
    Text copy(other);
    swap(*this, copy);
  }
  return *this;
}

Text& Text::operator=(Text&& other) noexcept {
  Text taken(std::move(other));
  swap(*this, taken);
  return *this;
}

void Text::Clear() noexcept {
  if (space_ != nullptr) {
    space_->Release(length_);
    space_ = nullptr;
  }
  length_ = 0;
}

void Text::AppendMakingRoom(StringSpace& space, std::string_view more) {
  if (more.empty()) {
    return;
  }
  CheckLength(length_ + more.size());
  if (space_ != nullptr && space_ != &space) {
    Raise(ErrorNumber::IllegalFunctionCall);
  }
  const std::size_t length = length_ + more.size();
  // A text built piece by piece grows by doubling; one made whole gets
  // exactly its room. The room is made before the bytes are claimed, so a
  // failure of either leaves the text as it was.
  std::unique_ptr<char[]> grown;
  std::size_t room = capacity_;
  if (length > capacity_) {
    room = length_ == 0 ? length : std::max<std::size_t>(length, std::size_t{2} * capacity_);
    // The bytes are left uninitialised, as they are copied over at once
    // (not std::make_unique_for_overwrite, which libc++ 14 lacks).
    grown.reset(new char[room]);
  }
  space.Claim(more.size());
  space_ = &space;
  if (grown) {
    // Both parts go into the new room before the old one is freed: `more`
    // may be bytes of this very text.
    std::memcpy(grown.get(), Data(), length_);
    std::memcpy(grown.get() + length_, more.data(), more.size());
    heap_ = std::move(grown);
    capacity_ = static_cast<std::uint32_t>(room);
  } else {
    // Bytes of this text lie before the end, so they do not overlap the room
    // they are copied to.
    std::memcpy(Data() + length_, more.data(), more.size());
  }
  length_ = static_cast<std::uint32_t>(length);
}

std::string_view LeftPartView(const Text& text, int count) {
  if (count < 0) {
    Raise(ErrorNumber::IllegalFunctionCall);
  }
  return text.View().substr(0, static_cast<std::size_t>(count));
}

}  // namespace dialsort
