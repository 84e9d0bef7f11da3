#include "textio/Text.h"

#include <utility>

#include "runtime/RuntimeError.h"

namespace dialsort {
namespace {

void CheckLength(std::size_t length) {
  if (length > Text::kMaxLength) {
    Raise(ErrorNumber::IllegalFunctionCall);
  }
}

StringSpace* SpaceOf(const Text& a, const Text& b) {
  return a.Space() != nullptr ? a.Space() : b.Space();
}

}  // namespace

Text::Text(StringSpace& space, std::string_view bytes) {
  CheckLength(bytes.size());
  if (!bytes.empty()) {
    space.Claim(bytes.size());
    space_ = &space;
    bytes_.assign(bytes);
  }
}

Text::~Text() {
  if (space_ != nullptr) {
    space_->Release(bytes_.size());
  }
}

Text::Text(const Text& other) {
  if (other.space_ != nullptr && !other.bytes_.empty()) {
    other.space_->Claim(other.bytes_.size());
    space_ = other.space_;
    bytes_ = other.bytes_;
  }
}

Text::Text(Text&& other) noexcept
    : space_(std::exchange(other.space_, nullptr)), bytes_(std::move(other.bytes_)) {
  other.bytes_.clear();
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

void swap(Text& a, Text& b) noexcept {
  std::swap(a.space_, b.space_);
  a.bytes_.swap(b.bytes_);
}

void Text::Append(StringSpace& space, std::string_view more) {
  if (more.empty()) {
    return;
  }
  CheckLength(bytes_.size() + more.size());
  if (space_ != nullptr && space_ != &space) {
    Raise(ErrorNumber::IllegalFunctionCall);
  }
  space.Claim(more.size());
  space_ = &space;
  bytes_.append(more);
}

Text Join(const Text& a, const Text& b) {
  CheckLength(a.Length() + b.Length());
  if (b.Empty()) {
    return a;
  }
  Text joined = a;
  joined.Append(*SpaceOf(a, b), b.View());
  return joined;
}

Text LeftPart(const Text& text, int count) {
  if (count < 0) {
    Raise(ErrorNumber::IllegalFunctionCall);
  }
  if (static_cast<std::size_t>(count) >= text.Length()) {
    return text;
  }
  if (count == 0) {
    return Text();
  }
  return Text(*text.Space(), text.View().substr(0, static_cast<std::size_t>(count)));
}

bool TextGreater(const Text& a, const Text& b) {
  // string_view compares as char_traits<char>, whose order is that of
  // unsigned char, so bytes 128 to 255 come after all bytes below 128.
  return a.View().compare(b.View()) > 0;
}

}  // namespace dialsort
