#!/usr/bin/env python3
"""Prints the table of textio/PowersOfTen.h.

Each entry is the extended-format value (64-bit significand with its top bit
set, binary exponent of that top bit) nearest to the exact power of ten,
rounding to nearest with ties to even. The powers are 10^(d * 8^j) and their
reciprocals, for the octal digits d = 1..7 at positions j = 0, 1, 2. Only
Python integers are used, so the values are exact wherever this runs.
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


def main():
    for name, reciprocal in (("kPowersOfTen", False), ("kReciprocalPowersOfTen", True)):
        sign = "-" if reciprocal else ""
        print(f"// {name}[j][d - 1] is 10^({sign}d * 8^j).")
        print(f"inline constexpr PowerTable {name} = {{{{")
        for j in range(3):
            print("    {{")
            for d in range(1, 8):
                power = 10 ** (d * 8 ** j)
                sig, exp = nearest_extended(1, power) if reciprocal else nearest_extended(power, 1)
                print(f"        Extended{{0x{sig:016X}, {exp}}},  // 1e{sign}{d * 8 ** j}")
            print("    }},")
        print("}};")
        print()


if __name__ == "__main__":
    main()
