#!/usr/bin/env python3
"""Prints textio/PowersOfTen.h, the stored powers of ten of the number grammar.

Each entry is the extended-format value (64-bit significand with its top bit
set, binary exponent of that top bit) nearest to the exact power of ten,
rounding to nearest with ties to even. The powers are 10^(d * 8^j) and their
reciprocals, for the octal digits d = 1..7 at positions j = 0, 1, 2. Only
Python integers are used, so the values are exact wherever this runs.

    tools/powers_of_ten.py > textio/PowersOfTen.h

The output is the header byte for byte, laid out as clang-format leaves it;
tests/scripts/powers_of_ten.sh checks that the checked-in file is.
"""

HEADER = """\
#pragma once

#include <array>

#include "textio/Extended.h"

namespace dialsort {

// The stored powers of ten of the number grammar: 10^(d * 8^j) and
// 10^-(d * 8^j) for each octal digit d = 1..7 of a power's position j = 0, 1,
// 2. Each is the extended value nearest to the exact power (ties to even);
// the values are printed by tools/powers_of_ten.py from exact integer
// arithmetic.
using PowerTable = std::array<std::array<Extended, 7>, 3>;
"""

FOOTER = """\
}  // namespace dialsort
"""


def below_power_of_two(numerator, denominator, exponent):
    """Whether numerator / denominator < 2^exponent."""
    if exponent >= 0:
        return numerator < denominator << exponent
    return numerator << -exponent < denominator


def nearest_extended(numerator, denominator):
    """(significand, exponent) nearest to numerator / denominator (> 0)."""
    # Exponent e with 2^e <= value < 2^(e + 1): the bit lengths give e or
    # e + 1.
    exponent = numerator.bit_length() - denominator.bit_length()
    if below_power_of_two(numerator, denominator, exponent):
        exponent -= 1
    # value * 2^(63 - e) lies in [2^63, 2^64).
    shift = 63 - exponent
    scaled_num = numerator << shift if shift >= 0 else numerator
    scaled_den = denominator if shift >= 0 else denominator << -shift
    significand, remainder = divmod(scaled_num, scaled_den)
    twice = 2 * remainder
    if twice > scaled_den or (twice == scaled_den and significand & 1):
        significand += 1
    if significand == 1 << 64:
        significand = 1 << 63
        exponent += 1
    assert 1 << 63 <= significand < 1 << 64
    return significand, exponent


def table_lines(name, reciprocal):
    """The lines of one table, each row's comments aligned one column apart."""
    sign = "-" if reciprocal else ""
    lines = [f"// {name}[j][d - 1] is 10^({sign}d * 8^j).",
             f"inline constexpr PowerTable {name} = {{{{"]
    for j in range(3):
        entries = []
        for d in range(1, 8):
            power = 10 ** (d * 8 ** j)
            sig, exp = nearest_extended(1, power) if reciprocal else nearest_extended(power, 1)
            entries.append((f"        Extended{{0x{sig:016X}, {exp}}},", f"// 1e{sign}{d * 8 ** j}"))
        width = max(len(code) for code, _ in entries)
        lines.append("    {{")
        lines.extend(f"{code.ljust(width)}  {comment}" for code, comment in entries)
        lines.append("    }},")
    lines.append("}};")
    return lines


def main():
    print(HEADER)
    for name, reciprocal in (("kPowersOfTen", False), ("kReciprocalPowersOfTen", True)):
        print("\n".join(table_lines(name, reciprocal)))
        print()
    print(FOOTER, end="")


if __name__ == "__main__":
    main()
