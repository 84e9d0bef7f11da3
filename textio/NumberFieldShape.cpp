/*
 * Cuts a field as ParseNumberField does and records what the scans find; the form is settled
 * first, since the mark search and the choice of scan depend on it.
 */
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
  shape.decimalForm = examined.empty() || examined.front() != '&';
  // A radix number is searched from its second byte, so &H1F& reports its closing &, not the
  // opening one.
  if (const std::size_t mark = examined.find_first_of("%&", shape.decimalForm ? 0 : 1);
      mark != std::string_view::npos) {
    shape.typeMark = examined[mark];
  }
  if (shape.decimalForm) {
    const DecimalScan scan = ScanDecimal(examined);
    shape.holdsNumber = scan.hasDigits;
    shape.digitsAlone = scan.hasDigits && scan.whole;
    return shape;
  }
  const RadixScan scan = ScanRadix(examined.substr(1));
  shape.holdsNumber = scan.hasDigits;
  shape.radixWrapped = scan.wrapped;
  shape.radixDigitsValue = RadixValue(scan);
  // &HFFFF says 65535 but is read as -1. A wrap is tested apart: &H100000001 wraps to 1, on which
  // both readings agree.
  shape.radixValueChanged = scan.wrapped || RadixInteger(scan) != shape.radixDigitsValue;
  return shape;
}

}  // namespace dialsort
