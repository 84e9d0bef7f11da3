#include "textio/NumberGrammar.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "errors/RuntimeError.h"

#include "textio/DecimalScan.h"
#include "textio/NumberValue.h"
#include "textio/PlainDecimalScan.h"
#include "textio/RadixScan.h"
#include "textio/TypeMark.h"

namespace dialsort {
namespace {

// The midpoint between the largest single-precision number and 2^128: a
// double at or above it rounds to a value beyond the single-precision range.
constexpr double kSingleOverflowThreshold = 0x1.ffffffp127;

// The decimal form's value as a single, its type mark checked: raises 6
// "Overflow" for a value beyond the single range, 13 "Type mismatch" for a
// mark it does not fit.
float DecimalForm(std::string_view bytes) {
  DecimalScan scan;
  if (!ScanPlainDecimal(bytes, scan)) {
    scan = ScanDecimal(bytes);
  }
  const double value = DecimalValue(scan);
  if (value >= kSingleOverflowThreshold || value <= -kSingleOverflowThreshold) {
    Raise(ErrorNumber::Overflow);
  }
  CheckTypeMark(scan.typeMark,
                {.whole = scan.hasDigits && scan.whole, .shortValue = value, .longValue = value});
  return static_cast<float>(value);
}

// The radix form's value as a single, its type mark checked: raises 13
// "Type mismatch" for a mark it does not fit.
float RadixForm(std::string_view afterAmpersand) {
  const RadixScan scan = ScanRadix(afterAmpersand);
  const std::int64_t value = RadixValue(scan);
  const std::int32_t integer = RadixInteger(scan);
  CheckTypeMark(scan.typeMark, {.whole = value >= INT32_MIN && value <= INT32_MAX,
                                .shortValue = static_cast<double>(integer),
                                .longValue = static_cast<double>(value)});
  return static_cast<float>(integer);
}

}  // namespace

float ParseNumberField(std::string_view collected) {
  const std::string_view examined = AfterLeadingBlanks(collected).substr(0, kExaminedNumberBytes);
  if (!examined.empty() && examined.front() == '&') {
    return RadixForm(examined.substr(1));
  }
  return DecimalForm(examined);
}

}  // namespace dialsort
