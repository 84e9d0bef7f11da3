#pragma once

#include <cstddef>
#include <string_view>

#include "errors/FixedText.h"

namespace dialsort {

// One line of text for the user, built in fixed room so that building it
// never allocates (it is made after any failure, out of memory included).
// The room holds the longest line the program makes (a quoted name of 40
// bytes, each shown as \xNN, with its explanation and error number) several
// times over.
class ExplanationText : public FixedText<512> {
 public:
  // Bytes of the data file between double quotes: printable ASCII as it is,
  // a quote or backslash after a backslash, any other byte as \xNN; at most
  // kShownBytes of them, then "..." when `length`, the count of all of
  // them, is larger.
  static constexpr std::size_t kShownBytes = 40;
  ExplanationText& Quoted(std::string_view bytes, std::size_t length);
};

}  // namespace dialsort
