// The number grammar on arbitrary collected bytes: every input gives a finite
// single value or raises 6 "Overflow" or 13 "Type mismatch", the same way
// each time and the same way as the exact reference; a field of one to seven
// plain digits is read exactly; the fast decimal scan gives the full scan's
// result wherever it does not decline.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "errors/RuntimeError.h"
#include "fuzz/FuzzCheck.h"
#include "tests/unit/NumberGrammarReference.h"
#include "textio/DecimalScan.h"
#include "textio/NumberGrammar.h"
#include "textio/PlainDecimalScan.h"

namespace {

using dialsort::ErrorNumber;
using dialsort::RuntimeError;
using dialsort::fuzz::Require;

struct Outcome {
  std::optional<std::uint32_t> valueBits;
  std::uint16_t raised = 0;
};

Outcome Parse(std::string_view bytes) {
  try {
    const float value = dialsort::ParseNumberField(bytes);
    Require(std::isfinite(value), "the value is finite");
    return {std::bit_cast<std::uint32_t>(value), 0};
  } catch (const RuntimeError& error) {
    Require(error.ReportedValue() == static_cast<std::uint16_t>(ErrorNumber::Overflow) ||
                error.ReportedValue() == static_cast<std::uint16_t>(ErrorNumber::TypeMismatch),
            "only 6 or 13 is raised");
    return {std::nullopt, error.ReportedValue()};
  }
}

// The value of one to seven decimal digits and nothing else, if that is what
// the bytes are.
std::optional<float> PlainDigits(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > 7) {
    return std::nullopt;
  }
  std::int32_t value = 0;
  for (const char byte : bytes) {
    if (byte < '0' || byte > '9') {
      return std::nullopt;
    }
    value = value * 10 + (byte - '0');
  }
  return static_cast<float>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Outcome first = Parse(bytes);
  const Outcome second = Parse(bytes);
  Require(first.valueBits == second.valueBits && first.raised == second.raised,
          "the same bytes give the same outcome");
  if (const std::optional<float> plain = PlainDigits(bytes)) {
    Require(first.valueBits == std::bit_cast<std::uint32_t>(*plain),
            "plain digits are read exactly");
  }
  const dialsort::reference::FieldOutcome exact = dialsort::reference::NumberField(bytes);
  Require(
      first.raised == exact.raised && (first.raised != 0 || *first.valueBits == exact.singleBits),
      "the outcome is the exact reference's");
  dialsort::DecimalScan fast;
  if (dialsort::ScanPlainDecimal(bytes, fast)) {
    Require(fast == dialsort::ScanDecimal(bytes), "the fast scan gives the full scan's result");
  }
  return 0;
}
