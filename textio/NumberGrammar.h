#pragma once

#include <cstddef>
#include <string_view>

#include "textio/FieldBlanks.h"

namespace dialsort {

// The number value of a number field's collected bytes: signed decimal
// numbers with fraction and exponent, &H / &O radix forms and a trailing type
// mark. Text that is not a number gives 0. Raises 6 "Overflow" and
// 13 "Type mismatch".
float ParseNumberField(std::string_view collected);

// Only this many bytes of a number field after its leading blanks are
// examined; the rest is never read.
inline constexpr std::size_t kExaminedNumberBytes = 255;

// The bytes of a number field after its leading blanks (spaces, tabs and
// line feeds), examined or not.
inline std::string_view AfterLeadingBlanks(std::string_view collected) {
  std::size_t start = 0;
  while (start < collected.size() && IsLeadingBlank(collected[start])) {
    ++start;
  }
  return collected.substr(start);
}

}  // namespace dialsort
