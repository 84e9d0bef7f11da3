#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dialsort {

// What the number grammar makes of a number field beside its value: the
// things a field can say that a run takes without an error but that its
// writer may not have meant, and what its type mark asks of it. The same
// scans as ParseNumberField read it, once, for the check's warnings and for
// the explanations alike.
struct NumberFieldShape {
  // The bytes after the leading blanks: what the field says.
  std::string_view text;
  // Digits where the grammar wants them; without any the field reads as 0.
  bool holdsNumber = false;
  // Longer than the bytes examined: only the first kExaminedNumberBytes
  // after the leading blanks are read.
  bool cut = false;
  // An &H or &O number whose digits pass 32 bits: they wrap modulo 2^32.
  bool radixWrapped = false;
  // An &H or &O number read as a value other than its digits say, because
  // its digits wrapped or it is taken as a signed 16- or 32-bit integer;
  // `radixDigitsValue` is the value the digits say (when they did not wrap).
  bool radixValueChanged = false;
  std::int64_t radixDigitsValue = 0;
  // The type mark the field holds: the first % or & after the byte that
  // opens the number ('\0' for none; the & that opens an &H or &O number is
  // not one), whether the number is in the decimal form, and whether it is
  // written with digits alone, without a point or an exponent, as % and &
  // require of that form (a mark with no digits before it is not).
  char typeMark = '\0';
  bool decimalForm = false;
  bool digitsAlone = false;
};

// Reads a number field's collected bytes as ParseNumberField reads them.
NumberFieldShape DescribeNumberField(std::string_view collected);

}  // namespace dialsort
