#include "textio/NumberFieldShape.h"

#include "textio/DecimalScan.h"
#include "textio/NumberGrammar.h"
#include "textio/NumberValue.h"
#include "textio/RadixScan.h"

namespace dialsort {

NumberFieldShape DescribeNumberField(std::string_view collected) {
  NumberFieldShape shape;
  shape.text = AfterLeadingBlanks(collected);
  shape.cut = shape.text.size() > kExaminedNumberBytes;
  const std::string_view examined = shape.text.substr(0, kExaminedNumberBytes);
  if (examined.empty() || examined.front() != '&') {
    shape.holdsNumber = ScanDecimal(examined).hasDigits;
    return shape;
  }
  const RadixScan scan = ScanRadix(examined.substr(1));
  shape.holdsNumber = scan.hasDigits;
  shape.radixWrapped = scan.wrapped;
  shape.radixDigitsValue = RadixValue(scan);
  shape.radixValueChanged = scan.wrapped || RadixInteger(scan) != shape.radixDigitsValue;
  return shape;
}

}  // namespace dialsort
