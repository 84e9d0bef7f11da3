#pragma once

#include <cstddef>

namespace dialsort {

// The one bounded space that every text of a run lives in: the names of the
// record table, the field reader's collected bytes and the working texts of
// the listings. It counts the bytes of the texts alive at any moment against a
// fixed budget; a text that does not fit raises 14 "Out of string space". The
// budget holds a full table of 1000 names of 18 bytes several times over
// beside the working texts, while keeping text memory bounded whatever the
// data file holds.
class StringSpace {
 public:
  static constexpr std::size_t kDefaultCapacity = std::size_t{64} * 1024;

  StringSpace() = default;
  explicit StringSpace(std::size_t capacity) : capacity_(capacity) {}
  StringSpace(const StringSpace&) = delete;
  StringSpace& operator=(const StringSpace&) = delete;

  // Claims room for a text of the given length; raises 14 when it does not fit.
  void Claim(std::size_t bytes) {
    if (bytes > capacity_ - used_) {
      RaiseOutOfStringSpace();
    }
    used_ += bytes;
  }
  // Gives back what a text claimed.
  void Release(std::size_t bytes) noexcept { used_ -= bytes; }

  std::size_t Used() const { return used_; }
  std::size_t Capacity() const { return capacity_; }

 private:
  [[noreturn]] static void RaiseOutOfStringSpace();

  std::size_t capacity_ = kDefaultCapacity;
  std::size_t used_ = 0;
};

}  // namespace dialsort
