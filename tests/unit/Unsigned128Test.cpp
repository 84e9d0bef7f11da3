/*
 * Runs the same operands through Unsigned128 and the compiler's unsigned __int128, whose results
 * are taken as right. Operands() supplies the values, FromBuiltIn and ToBuiltIn carry them across,
 * and differing results are counted, so that one total decides at the end. Where the compiler
 * lacks the type, the helpers are left out and the test is skipped.
 */
#include "textio/Unsigned128.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace dialsort {
namespace {

#ifdef __SIZEOF_INT128__
using BuiltIn = unsigned __int128;

BuiltIn ToBuiltIn(Unsigned128 value) {
  // The high word is widened before the shift, since shifting a 64-bit value by 64 is undefined.
  return (BuiltIn{value.High()} << 64) | value.Low();
}
Unsigned128 FromBuiltIn(BuiltIn value) {
  return {static_cast<std::uint64_t>(value >> 64), static_cast<std::uint64_t>(value)};
}

// Operands of every length from 0 to 128 bits, with the words' edges among
// them, so that each path of the division and each carry is taken.
std::vector<BuiltIn> Operands() {
  std::vector<BuiltIn> operands = {0, 1, 2, 10, 0xFFFFFFFFu, 0x100000000u, ~std::uint64_t{0}};
  operands.push_back(BuiltIn{1} << 64);
  operands.push_back((BuiltIn{1} << 64) + 1);
  operands.push_back(~BuiltIn{0});
  operands.push_back(~BuiltIn{0} >> 1);
  std::mt19937_64 random(0x128128);
  for (int length = 1; length <= 128; ++length) {
    for (int i = 0; i < 3; ++i) {
      const BuiltIn bits = (BuiltIn{random()} << 64) | random();
      // Gives exactly `length` bits: for 5, the shift by 123 leaves at most 5 bits and the OR sets
      // bit 4, so the value lies from 16 to 31.
      operands.push_back((bits >> (128 - length)) | (BuiltIn{1} << (length - 1)));
    }
  }
  return operands;
}
#endif

// Every operation against the compiler's own type, over all pairs of the
// operands and every shift.
TEST(Unsigned128, AgreesWithTheBuiltInType) {
#ifndef __SIZEOF_INT128__
  GTEST_SKIP() << "the compiler has no 128-bit integer type to compare with";
#else
  const std::vector<BuiltIn> operands = Operands();
  int differences = 0;
  const auto expect = [&](BuiltIn expected, Unsigned128 got, const char* what, BuiltIn a,
                          BuiltIn b) {
    // && skips the increment when the results agree. Differences past the tenth are counted but
    // not printed, so that one broken carry does not flood the log.
    if (ToBuiltIn(got) != expected && ++differences <= 10) {
      ADD_FAILURE() << what << " of 0x" << std::hex << static_cast<std::uint64_t>(a >> 64) << "_"
                    << static_cast<std::uint64_t>(a) << " and 0x"
                    << static_cast<std::uint64_t>(b >> 64) << "_" << static_cast<std::uint64_t>(b);
    }
  };
  for (const BuiltIn a : operands) {
    const Unsigned128 x = FromBuiltIn(a);
    for (const BuiltIn b : operands) {
      const Unsigned128 y = FromBuiltIn(b);
      expect(a + b, x + y, "sum", a, b);
      expect(a - b, x - y, "difference", a, b);
      expect(a * b, x * y, "product", a, b);
      expect(a & b, x & y, "and", a, b);
      expect(a | b, x | y, "or", a, b);
      // Division by zero is undefined for the built-in type, so there is nothing to compare with.
      if (b != 0) {
        expect(a / b, x / y, "quotient", a, b);
        expect(a % b, x % y, "remainder", a, b);
      }
      EXPECT_EQ(a < b, x < y);
      EXPECT_EQ(a == b, x == y);
    }
    // Stops at 127, as the built-in type leaves shifts by 128 or more undefined.
    for (int shift = 0; shift < 128; ++shift) {
      expect(a << shift, x << shift, "left shift", a, static_cast<BuiltIn>(shift));
      expect(a >> shift, x >> shift, "right shift", a, static_cast<BuiltIn>(shift));
    }
    const std::uint64_t low = static_cast<std::uint64_t>(a);
    const std::uint64_t high = static_cast<std::uint64_t>(a >> 64);
    // One factor is widened first; a 64-bit multiplication would lose the product's upper half.
    expect(BuiltIn{low} * high, Unsigned128::Product(low, high), "full product", low, high);
  }
  EXPECT_EQ(differences, 0);
#endif
}

}  // namespace
}  // namespace dialsort
