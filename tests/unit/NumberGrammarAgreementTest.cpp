// The number grammar and its extended arithmetic against an exact reference
// (NumberGrammarReference.h) that follows the grammar's rules with whole
// numbers of any size: every field must give the same value bits or raise
// the same error, every operation the same bits. The fast decimal scan must
// give the full scan's result wherever it does not decline. The grammar's
// worked cases are held against both in NumberGrammarTest.cpp.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "errors/RuntimeError.h"
#include "tests/unit/NumberGrammarReference.h"
#include "textio/DecimalScan.h"
#include "textio/Extended.h"
#include "textio/NumberGrammar.h"
#include "textio/PlainDecimalScan.h"
#include "textio/PowersOfTen.h"

namespace dialsort {
namespace {

using reference::Dyadic;
using reference::FieldOutcome;
using reference::Natural;

FieldOutcome ProductOutcome(std::string_view field) {
  try {
    return {std::bit_cast<std::uint32_t>(ParseNumberField(field)), 0};
  } catch (const RuntimeError& error) {
    return {0, static_cast<int>(error.Number())};
  }
}

std::string Describe(const FieldOutcome& outcome) {
  if (outcome.raised != 0) {
    return "error " + std::to_string(outcome.raised);
  }
  return std::to_string(std::bit_cast<float>(outcome.singleBits)) + " (bits " +
         std::to_string(outcome.singleBits) + ")";
}

// Fields built from the pieces the grammar tells apart, with each piece's
// probability chosen so that the unusual ones still come up often.
class FieldMaker {
 public:
  explicit FieldMaker(std::uint64_t seed) : state_(seed) {}

  std::string Next() {
    std::string field;
    AddBlanks(field, Chance(3) ? Below(4) : 0, kLeadingBlanks);
    const std::uint32_t form = Below(100);
    if (form < 12) {
      AddRadix(field);
    } else if (form < 20) {
      AddBoundaryValue(field);
    } else if (form < 24) {
      AddAnyBytes(field);
    } else if (form < 28) {
      AddWholeDoubleMidpoint(field);
    } else {
      AddDecimal(field);
    }
    AddEnding(field);
    return field;
  }

 private:
  static constexpr std::string_view kLeadingBlanks = " \t\n\r";
  static constexpr std::string_view kMarks = "%&!#%&.,aEd-+ ";

  std::uint32_t Below(std::uint32_t bound) {
    // A 64-bit linear congruential step; the top bits are the best mixed.
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>((state_ >> 33) % bound);
  }
  bool Chance(std::uint32_t oneIn) { return Below(oneIn) == 0; }
  char Pick(std::string_view bytes) {
    return bytes[Below(static_cast<std::uint32_t>(bytes.size()))];
  }

  void AddBlanks(std::string& field, std::uint32_t count, std::string_view blanks) {
    for (std::uint32_t i = 0; i < count; ++i) {
      field += Pick(blanks);
    }
  }
  // Now and then a blank inside the number, which the decimal form skips.
  void MaybeBlank(std::string& field) {
    if (Chance(40)) {
      field += Pick(kLeadingBlanks);
    }
  }
  void AddDigits(std::string& field, std::uint32_t count) {
    const bool zerosFirst = Chance(4);
    const std::uint32_t zeros = zerosFirst ? Below(count + 1) : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      field += i < zeros ? '0' : static_cast<char>('0' + Below(10));
      MaybeBlank(field);
    }
  }
  std::uint32_t DigitCount() {
    const std::uint32_t kind = Below(10);
    return kind < 6 ? Below(9) : kind < 9 ? Below(21) : Below(300);
  }

  // The ends of the integer ranges that the % and & marks check.
  static constexpr std::string_view kRangeEnds[] = {
      "32767",      "32768",      "-32768",     "-32769",      "65535",
      "65536",      "2147483647", "2147483648", "-2147483648", "-2147483649",
      "4294967295", "4294967296", "32767.0",    "-32768.5"};
  static constexpr std::string_view kRadixEnds[] = {
      "H7FFF",     "H8000",     "HFFFF",       "H10000",      "H-8000",     "H-8001",
      "H7FFFFFFF", "H80000000", "HFFFFFFFF",   "H100000000",  "H-80000000", "H-80000001",
      "77777",     "100000",    "17777777777", "37777777777", "40000000000"};

  void AddDecimal(std::string& field) {
    if (Chance(10)) {
      field += kRangeEnds[Below(std::size(kRangeEnds))];
      return;
    }
    if (Chance(3)) {
      field += Chance(2) ? '-' : '+';
      MaybeBlank(field);
    }
    AddDigits(field, DigitCount());
    if (Chance(2)) {
      field += '.';
      MaybeBlank(field);
      AddDigits(field, DigitCount());
    }
    if (Chance(2)) {
      field += Pick("EeDd");
      MaybeBlank(field);
      if (Chance(2)) {
        field += Pick("+-");
        MaybeBlank(field);
      }
      const std::uint32_t kind = Below(10);
      if (kind < 7) {
        field += std::to_string(Below(50));
      } else if (kind < 9) {
        field += std::to_string(Below(400));
      } else {
        AddDigits(field, Below(8));
      }
    }
  }

  // Values at and around the roundings that matter: midpoints between
  // neighbouring singles (where double-to-single ties are decided), the
  // singles themselves and doubles near them, written with 9 to 25 digits.
  void AddBoundaryValue(std::string& field) {
    std::uint32_t bits = static_cast<std::uint32_t>(state_ >> 32) & 0x7FFFFFFF;
    Below(2);
    if (bits >= 0x7F800000 || Chance(50)) {
      bits = 0x7F7FFFFF - Below(4);
    }
    const double single = std::bit_cast<float>(bits);
    // Beyond the largest single the next step is 2^128.
    const double next = bits == 0x7F7FFFFF ? 0x1p128 : std::bit_cast<float>(bits + 1);
    double value = single;
    switch (Below(5)) {
      case 0:
        value = single + (next - single) / 2;
        break;
      case 4:
        value = single + (next - single) * Below(8) / 8;
        break;
      case 1:
        value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(single + (next - single) / 2) +
                                      Below(5) - 2);
        break;
      case 2:
        value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(single) + Below(5) - 2);
        break;
      default:
        break;
    }
    if (Chance(2)) {
      field += '-';
    }
    char text[64];
    const int precision = 8 + static_cast<int>(Below(18));
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, precision);
    field.append(text, written.ptr);
  }

  // Whole numbers of 16 to 19 digits at and next to the midpoints between
  // neighbouring doubles, where the rounding to double decides between them
  // (an exact tie goes to the even one).
  void AddWholeDoubleMidpoint(std::string& field) {
    const double low = 0x1p53 + static_cast<double>(state_ >> 12);
    Below(2);
    const double high = std::nextafter(low * (1 << Below(10)), 1e30);
    const double before = std::nextafter(high, 0.0);
    const std::uint64_t midpoint = static_cast<std::uint64_t>(before) / 2 +
                                   static_cast<std::uint64_t>(high) / 2 + Below(3) - 1;
    field += std::to_string(midpoint);
  }

  void AddRadix(std::string& field) {
    field += '&';
    if (Chance(6)) {
      field += kRadixEnds[Below(std::size(kRadixEnds))];
      return;
    }
    const std::uint32_t selector = Below(5);
    if (selector < 4) {
      field += "HhOo"[selector];
    }
    if (Chance(4)) {
      field += Pick("+- ");
    }
    const std::uint32_t count = Below(12);
    for (std::uint32_t i = 0; i < count; ++i) {
      field += Pick("0123456789abcdefABCDEFgG");
    }
  }

  void AddAnyBytes(std::string& field) {
    const std::uint32_t count = Below(12);
    for (std::uint32_t i = 0; i < count; ++i) {
      field += static_cast<char>(Below(256));
    }
  }

  void AddEnding(std::string& field) {
    for (std::uint32_t marks = Chance(3) ? 1 + Below(2) : 0; marks > 0; --marks) {
      AddBlanks(field, Below(3), kLeadingBlanks);
      field += Pick(kMarks);
    }
    if (Chance(8)) {
      AddAnyBytes(field);
    }
  }

  std::uint64_t state_ = 0;
};

TEST(NumberGrammarAgreement, GeneratedFieldsGiveTheReferencesOutcome) {
  constexpr int kFields = 100000;
  FieldMaker maker(20240611);
  int failures = 0;
  for (int i = 0; i < kFields && failures < 20; ++i) {
    const std::string field = maker.Next();
    const FieldOutcome expected = reference::NumberField(field);
    const FieldOutcome actual = ProductOutcome(field);
    if (actual != expected) {
      ++failures;
      ADD_FAILURE() << "field \"" << field << "\": " << Describe(actual) << ", reference "
                    << Describe(expected);
    }
  }
}

// The fast scan's contract, over the same kind of fields as the grammar sees
// them (after the leading blanks): wherever it does not decline it gives the
// full scan's result. It must take most of them, and decline those with a
// blank or a second point inside.
TEST(NumberGrammarAgreement, FastScanGivesTheFullScansResultOrDeclines) {
  constexpr int kFields = 100000;
  FieldMaker maker(99);
  int taken = 0;
  for (int i = 0; i < kFields; ++i) {
    std::string field = maker.Next();
    field.erase(0, field.find_first_not_of(" \t\n"));
    DecimalScan fast;
    if (ScanPlainDecimal(field, fast)) {
      ++taken;
      ASSERT_EQ(fast, ScanDecimal(field)) << "field \"" << field << "\"";
    }
  }
  EXPECT_GT(taken, kFields / 2);
  DecimalScan scan;
  for (const std::string_view declined : {"1 2", "1.5.3", "1E 5", "- 5", "\r5", "1E5 %"}) {
    EXPECT_FALSE(ScanPlainDecimal(declined, scan)) << declined;
  }
}

Dyadic DyadicOf(Extended value) {
  return {Natural(value.significand), value.exponent - 63};
}

// A value rounded to 64 bits, as an extended value (top bit set).
Extended ExtendedOf(const Dyadic& value) {
  if (value.whole.IsZero()) {
    return {};
  }
  const int length = value.whole.BitLength();
  const Natural significand =
      length <= 64 ? value.whole.ShiftedUp(64 - length) : value.whole.ShiftedDown(length - 64);
  return {significand.ToUint64(), value.Top()};
}

// Each stored power of ten of the program is the extended value nearest to
// the exact power, as the reference computes it from whole numbers.
TEST(NumberGrammarAgreement, StoredPowersOfTenAreTheNearestExtendedValues) {
  for (int j = 0; j < 3; ++j) {
    for (int d = 1; d <= 7; ++d) {
      const int power = d * (1 << (3 * j));
      EXPECT_EQ(kPowersOfTen[j][d - 1], ExtendedOf(reference::StoredPowerOfTen(power)))
          << "1e" << power;
      EXPECT_EQ(kReciprocalPowersOfTen[j][d - 1], ExtendedOf(reference::StoredPowerOfTen(-power)))
          << "1e-" << power;
    }
  }
}

// Operands for the extended arithmetic: random bits, and operands whose
// lowest set bits make the product's dropped half exactly one half (or just
// off it), where only the tie rule decides.
class OperandMaker {
 public:
  explicit OperandMaker(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Bits() {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return state_ ^ (state_ >> 29);
  }
  int Below(int bound) {
    return static_cast<int>((Bits() >> 35) % static_cast<std::uint64_t>(bound));
  }

  // A significand with its top bit set and its lowest set bit at the given bit.
  std::uint64_t Significand(int lowestBit) {
    const std::uint64_t bit = std::uint64_t{1} << lowestBit;
    return ((Bits() | kTop) & ~(bit - 1)) | bit;
  }

  static constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

 private:
  std::uint64_t state_ = 0;
};

// The extended arithmetic against the exact values rounded by the reference.
TEST(NumberGrammarAgreement, ExtendedArithmeticGivesTheExactlyRoundedBits) {
  constexpr int kOperations = 100000;
  OperandMaker maker(7177);
  const Dyadic largestDouble{Natural((std::uint64_t{1} << 53) - 1), 971};
  for (int i = 0; i < kOperations; ++i) {
    const std::uint64_t integer =
        i < 2 ? static_cast<std::uint64_t>(i) : maker.Bits() >> maker.Below(64);
    ASSERT_EQ(ExtendedFromInteger(integer), ExtendedOf({Natural(integer), 0})) << integer;

    // Lowest set bits adding up to 62 or 63 put the product's lowest set bit
    // at bit 62 or 63: an exact tie once the product is normalised.
    const int lowestOfA = maker.Below(63);
    const int sum = 61 + maker.Below(4);
    const int lowestOfB = sum - lowestOfA < 0 ? 0 : sum - lowestOfA > 63 ? 63 : sum - lowestOfA;
    const bool tied = maker.Below(2) == 0;
    const Extended a{tied ? maker.Significand(lowestOfA) : maker.Bits() | OperandMaker::kTop,
                     maker.Below(2000) - 1000};
    const Extended b{tied ? maker.Significand(lowestOfB) : maker.Bits() | OperandMaker::kTop,
                     maker.Below(2000) - 1000};
    ASSERT_EQ(Multiply(a, b), ExtendedOf(reference::RoundToBits(DyadicOf(a) * DyadicOf(b), 64)))
        << std::hex << a.significand << " * " << b.significand;

    // Values for the rounding to double: dropped bits exactly half (or one
    // off), in the normal range and across the subnormal one.
    std::uint64_t significand = maker.Bits() | OperandMaker::kTop;
    const int exponent = maker.Below(3) == 0 ? maker.Below(2100) - 1080 : -1140 + maker.Below(90);
    if (maker.Below(2) == 0) {
      const int dropped = exponent >= -1022 ? 11 : 11 + (-1022 - exponent);
      if (dropped < 64) {
        const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
        significand = (significand & ~((half << 1) - 1)) | half;
        significand += static_cast<std::uint64_t>(maker.Below(3)) - 1;
        significand |= OperandMaker::kTop;
      }
    }
    const Extended value{significand, exponent};
    const bool atLeastLargest = DyadicOf(value) >= largestDouble;
    ASSERT_EQ(AtLeastLargestDouble(value), atLeastLargest)
        << std::hex << significand << std::dec << " e" << exponent;
    if (!atLeastLargest) {
      const Dyadic rounded = reference::RoundToBits(DyadicOf(value), reference::kDouble.bits,
                                                    reference::kDouble.lowestTwos);
      ASSERT_EQ(std::bit_cast<std::uint64_t>(RoundToDouble(value)),
                reference::EncodeBits(rounded, reference::kDouble, false))
          << std::hex << significand << std::dec << " e" << exponent;
    }
  }
}

}  // namespace
}  // namespace dialsort
