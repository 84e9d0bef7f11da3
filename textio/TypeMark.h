#pragma once

#include "errors/RuntimeError.h"

namespace dialsort {

// What the type mark after a number checks: whether the number is whole, and
// the value that each mark compares with its range.
struct MarkedNumber {
  bool whole = false;
  // Compared by % with -32768..32767.
  double shortValue = 0;
  // Compared by & with -2147483648..2147483647.
  double longValue = 0;
};

// The type-mark rule: raises 13 "Type mismatch" when the mark is % or & and
// the number is not whole or its value lies outside the mark's range; every
// other mark (! and # among them) passes.
inline void CheckTypeMark(int mark, const MarkedNumber& number) {
  const auto within = [](double value, double lowest, double highest) {
    return value >= lowest && value <= highest;
  };
  if (mark == '%' && !(number.whole && within(number.shortValue, -32768.0, 32767.0))) {
    Raise(ErrorNumber::TypeMismatch);
  }
  if (mark == '&' && !(number.whole && within(number.longValue, -2147483648.0, 2147483647.0))) {
    Raise(ErrorNumber::TypeMismatch);
  }
}

}  // namespace dialsort
