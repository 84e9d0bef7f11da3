#include "textio/NumberGrammar.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/unit/NumberGrammarReference.h"
#include "tests/unit/RaisedError.h"

namespace dialsort {
namespace {

using testing::RaisedBy;

// The worked cases of the grammar, each held against both the program and
// the exact reference (NumberGrammarReference.h), which evaluates a field
// from the grammar's rules on its own: a case that only one of them gets
// right is a fault in that one.
struct ValueCase {
  std::string field;
  float value;
};

// Compares the bits, so that +0 and -0 differ.
void ExpectValues(const std::vector<ValueCase>& cases) {
  for (const ValueCase& c : cases) {
    const auto bits = std::bit_cast<std::uint32_t>(c.value);
    const float parsed = ParseNumberField(c.field);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(parsed), bits)
        << "field \"" << c.field << "\" gave " << parsed << ", expected " << c.value;
    EXPECT_EQ(reference::NumberField(c.field), (reference::FieldOutcome{bits, 0}))
        << "reference, field \"" << c.field << "\"";
  }
}

struct ErrorCase {
  std::string field;
  ErrorNumber error;
};

void ExpectErrors(const std::vector<ErrorCase>& cases) {
  for (const ErrorCase& c : cases) {
    EXPECT_EQ(RaisedBy([&] { ParseNumberField(c.field); }), c.error)
        << "field \"" << c.field << "\"";
    EXPECT_EQ(reference::NumberField(c.field), reference::Raised(static_cast<int>(c.error)))
        << "reference, field \"" << c.field << "\"";
  }
}

TEST(NumberGrammar, DecimalForms) {
  ExpectValues({
      {"205", 205.0f},
      {"+205", 205.0f},
      {"0205", 205.0f},
      {"205.0", 205.0f},
      {"2.05E2", 205.0f},
      {"2.05e+2", 205.0f},
      {"20500D-2", 205.0f},
      {"205!", 205.0f},
      {"205#", 205.0f},
      {"205%", 205.0f},
      {"2\t05", 205.0f},  // blanks inside the number are ignored
      {"\n\t 2\r\n0 5", 205.0f},
      {"1 E 2", 100.0f},
      {"205-1", 205.0f},  // a sign without E or D ends the number
      {"-205", -205.0f},
      {"907Arizona", 907.0f},
      {"abc%", 0.0f},  // the mark must follow the number directly
      {"abc", 0.0f},
      {"", 0.0f},
      {"-", 0.0f},
      {"E5", 0.0f},
      {"-0", 0.0f},
      {"-0.0", 0.0f},
      {"-000.000E7", 0.0f},
      {".5", 0.5f},
      {"-.05", -0.05f},
      {"0.000123", 0.000123f},
      {"1.5.3", 1.5f},
      {"1.5E3.2", 1500.0f},
      {"1E", 1.0f},
      {"1E-", 1.0f},
      {"1EE5", 1.0f},
      {"1d2", 100.0f},
      {"-32768%", -32768.0f},
      {"32767%", 32767.0f},
      {"0%", 0.0f},
      {"-0%", 0.0f},
      {"40000&", 40000.0f},
      {"-2147483648&", -2147483648.0f},
      {"2147483647&", 2147483648.0f},
      {"1.5!", 1.5f},
      {"1.5#", 1.5f},
  });
}

TEST(NumberGrammar, WholeNumbersReadExactlyAndAsWithAPoint) {
  for (int code = 0; code <= 999; ++code) {
    ASSERT_EQ(ParseNumberField(std::to_string(code)), static_cast<float>(code));
  }
  // Whole numbers of up to 15 digits take a short way; with a point they take
  // the scaled product, which must give the same bits.
  std::uint64_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const int digits = 1 + i % 16;
    // The sign first and the digits appended: GCC 12 at -O3 warns of a false
    // overlap when a sign is inserted before them.
    std::string field(i % 3 == 0 ? "-" : "");
    field.append(std::to_string(state >> 4), 0, static_cast<std::size_t>(digits));
    const float whole = ParseNumberField(field);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(whole),
              std::bit_cast<std::uint32_t>(ParseNumberField(field + ".")))
        << field;
    ASSERT_EQ(whole, static_cast<float>(std::stod(field))) << field;
  }
}

TEST(NumberGrammar, SecondPointEndsTheNumberAndIsConsumedOnlyWithoutDigits) {
  // After "1." the second point is left, so it is what the type mark sees;
  // after "." alone it is consumed and the percent sign is the mark.
  ExpectValues({{"1..%", 1.0f}, {"..5", 0.0f}, {".", 0.0f}, {"+.", 0.0f}});
  ExpectErrors({{"..%", ErrorNumber::TypeMismatch}});
}

TEST(NumberGrammar, ManyDigitsKeepEighteenSignificantOnes) {
  ExpectValues({
      {"12345678901234567891", static_cast<float>(12345678901234567890.0)},
      {"123456789012345678901234567890", static_cast<float>(1.2345678901234568e29)},
      {"0000000000000000000000000205", 205.0f},
      {"0.0000000000000000000000000001", static_cast<float>(1e-28)},
      {"205.00000000000000000000000009", 205.0f},
      // Only the first 255 bytes after the leading blanks are examined.
      {std::string(254, '0') + "5", 5.0f},
      {std::string(255, '0') + "5", 0.0f},
      {" \t\n" + std::string(254, '0') + "5", 5.0f},
      {"1." + std::string(253, '0') + "%", 1.0f},
  });
  ExpectErrors({{std::string(255, '9'), ErrorNumber::Overflow}});
}

TEST(NumberGrammar, ExponentSaturatesInsteadOfWrapping) {
  ExpectValues({
      {"1E-50", 0.0f},
      {"1E-400", 0.0f},
      {"1E-99999", 0.0f},
      {"1E-65535", 0.0f},  // 16 bits would wrap this to 1E1
      {"-1E-50", -0.0f},   // the sign is applied before the rounding to single
      {"1E-32767", 0.0f},
      {"0.0000000001E-32767", 0.0f},
  });
  ExpectErrors({
      {"1E39", ErrorNumber::Overflow},
      {"-1E39", ErrorNumber::Overflow},
      {"1E400", ErrorNumber::Overflow},
      {"1E99999", ErrorNumber::Overflow},
      {"1E65537", ErrorNumber::Overflow},  // 16 bits would wrap this to 1E1
      {"1E308", ErrorNumber::Overflow},
      {"1.8E308", ErrorNumber::Overflow},
  });
}

TEST(NumberGrammar, ResultsNearTheEndsOfTheSingleRange) {
  const float largest = std::numeric_limits<float>::max();
  const float smallest = std::numeric_limits<float>::denorm_min();
  ExpectValues({
      {"3.4028234E38", largest},
      // Above the largest single value, but below the midpoint to 2^128.
      {"3.4028235E38", largest},
      {"-3.40282356E38", -largest},
      {"1.17549435E-38", std::numeric_limits<float>::min()},
      {"1E-40", static_cast<float>(1e-40)},
      {"1.4E-45", smallest},
      {"7.1E-46", smallest},
      {"7E-46", 0.0f},  // below half the smallest subnormal
      {"1E-45", smallest},
  });
  ExpectErrors({
      {"3.40282357E38", ErrorNumber::Overflow},
      {"-3.40282357E38", ErrorNumber::Overflow},
  });
}

TEST(NumberGrammar, RadixForms) {
  ExpectValues({
      {"&HFF", 255.0f},
      {"&hff", 255.0f},
      {"&hAbC", 2748.0f},
      {"&17", 15.0f},
      {"&O17", 15.0f},
      {"&o17", 15.0f},
      {"&18", 1.0f},  // 8 is not an octal digit
      {"&HFFFF", -1.0f},
      {"&HFFFF%", -1.0f},
      {"&HFFFF!", -1.0f},
      {"&HFFFF&", 65535.0f},
      {"&H8000", -32768.0f},
      {"&H8000&", 32768.0f},
      {"&H8000&%", 32768.0f},  // the mark is examined once
      {"&H7FFF%", 32767.0f},
      {"&H10000", 65536.0f},
      {"&H-1", -1.0f},
      {"&H-FFFF", -65535.0f},
      {"&H+F", 15.0f},
      {"&-5", -5.0f},
      {"&HFFFFFFFF", -1.0f},
      {"&H7FFFFFFF&", 2147483648.0f},
      {"&H80000000", -2147483648.0f},
      {"&H-80000000&", -2147483648.0f},
      {"&H1000001", 16777216.0f},  // rounded to nearest, ties to even
      {"&H1000003", 16777220.0f},
      {"&", 0.0f},
      {"&H", 0.0f},
      {"&%", 0.0f},
      {"&H 1", 0.0f},  // blanks are not ignored here
      {" \t&H10", 16.0f},
  });
  ExpectErrors({
      {"&H10000%", ErrorNumber::TypeMismatch},
      {"&HFFFFFFFF&", ErrorNumber::TypeMismatch},
      {"&H80000000&", ErrorNumber::TypeMismatch},
      {"&H-8001%", ErrorNumber::TypeMismatch},
  });
}

TEST(NumberGrammar, TypeMarksThatDoNotFitRaiseTypeMismatch) {
  ExpectErrors({
      {"40000%", ErrorNumber::TypeMismatch},
      {"32768%", ErrorNumber::TypeMismatch},
      {"-32769%", ErrorNumber::TypeMismatch},
      {"1.5%", ErrorNumber::TypeMismatch},
      {"1.5&", ErrorNumber::TypeMismatch},
      {"1.0%", ErrorNumber::TypeMismatch},
      {"1E2%", ErrorNumber::TypeMismatch},
      {"2147483648&", ErrorNumber::TypeMismatch},
      {"%", ErrorNumber::TypeMismatch},
      {"-&", ErrorNumber::TypeMismatch},
      {"+%", ErrorNumber::TypeMismatch},
  });
}

}  // namespace
}  // namespace dialsort
