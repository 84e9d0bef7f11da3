#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dialsort {

// One line of text for the user, built in fixed room so that building it
// never allocates (it is made after any failure, out of memory included).
// What does not fit is cut off, and the line then ends in "...". The room
// holds the longest line the program makes (a quoted name of 40 bytes, each
// shown as \xNN, with its explanation and error number) several times over.
class ExplanationLine {
 public:
  static constexpr std::size_t kRoom = 512;

  ExplanationLine& operator<<(std::string_view text);
  ExplanationLine& operator<<(std::uint64_t number);
  // Bytes of the data file between double quotes: printable ASCII as it is,
  // a quote or backslash after a backslash, any other byte as \xNN; at most
  // kShownBytes of them, then "..." when `length`, the count of all of
  // them, is larger.
  static constexpr std::size_t kShownBytes = 40;
  ExplanationLine& Quoted(std::string_view bytes, std::size_t length);

  bool Empty() const { return length_ == 0; }
  std::string_view View() const { return {text_, length_}; }

 private:
  void Put(char byte);

  char text_[kRoom] = {};
  std::size_t length_ = 0;
  bool cut_ = false;
};

}  // namespace dialsort
