#pragma once

// A slow, plain rendering of singles for checking the listings' number text:
// the exact decimal expansion of the value in a digit array, then every
// rounding and layout step done literally on a string of digits. It shares no
// code with the program.

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dialsort::reference {

// The exact decimal digits of a positive finite single, most significant
// first, and the power of ten of the last one.
struct ExactDecimal {
  std::string digits;
  int lastPower = 0;
};

inline ExactDecimal ExactDecimalOf(float magnitude) {
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  const std::uint32_t exponentField = (bits >> 23) & 0xFF;
  std::uint32_t significand = bits & 0x7FFFFF;
  int twos = -149;
  if (exponentField != 0) {
    significand |= 1u << 23;
    twos = static_cast<int>(exponentField) - 150;
  }

  // A whole number in limbs of nine decimal digits, lowest limb first.
  constexpr std::uint32_t kLimb = 1'000'000'000;
  std::vector<std::uint32_t> limbs{significand};  // below 2^24, one limb
  auto multiplyBy = [&limbs](std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product % kLimb);
      carry = product / kLimb;
    }
    if (carry != 0) {
      limbs.push_back(static_cast<std::uint32_t>(carry));
    }
  };

  ExactDecimal exact;
  if (twos >= 0) {  // significand * 2^twos is a whole number
    for (int i = 0; i < twos; ++i) {
      multiplyBy(2);
    }
  } else {  // significand * 2^-s = significand * 5^s / 10^s
    for (int i = 0; i < -twos; ++i) {
      multiplyBy(5);
    }
    exact.lastPower = twos;
  }

  exact.digits = std::to_string(limbs.back());
  for (auto limb = limbs.rbegin() + 1; limb != limbs.rend(); ++limb) {
    const std::string part = std::to_string(*limb);
    exact.digits += std::string(9 - part.size(), '0') + part;
  }
  return exact;
}

// The text of a single value, step by step.
inline std::string ReferenceNumberText(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  if ((bits & 0x7FFFFFFF) == 0) {
    return " 0";
  }
  const std::string sign = (bits >> 31) != 0 ? "-" : " ";
  const ExactDecimal exact = ExactDecimalOf(std::bit_cast<float>(bits & 0x7FFFFFFF));
  std::string digits = exact.digits;
  int q = exact.lastPower;

  // Sixteen digits, rounded to nearest; an exact half goes to the even digit.
  if (digits.size() < 16) {
    q -= static_cast<int>(16 - digits.size());
    digits.append(16 - digits.size(), '0');
  } else if (digits.size() > 16) {
    const std::string dropped = digits.substr(16);
    digits.resize(16);
    q += static_cast<int>(dropped.size());
    bool up = dropped[0] > '5';
    if (dropped[0] == '5') {
      const bool beyondHalf = dropped.find_first_not_of('0', 1) != std::string::npos;
      up = beyondHalf || (digits[15] - '0') % 2 == 1;
    }
    if (up) {
      int i = 15;
      while (i >= 0 && digits[i] == '9') {
        digits[i] = '0';
        --i;
      }
      if (i >= 0) {
        ++digits[i];
      } else {  // 10^16 times 10^q: sixteen digits 1000000000000000
        digits = "1" + std::string(15, '0');
        ++q;
      }
    }
  }

  // Seven digits: the eighth alone decides; the carry drops the nines it
  // passes and leaves the single digit 1 when it runs out of the first.
  const char eighth = digits[7];
  digits.resize(7);
  q += 9;
  if (eighth >= '5') {
    while (!digits.empty() && digits.back() == '9') {
      digits.pop_back();
      ++q;
    }
    if (digits.empty()) {
      digits = "1";
    } else {
      ++digits.back();
    }
  }
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++q;
  }

  const int n = static_cast<int>(digits.size());
  const int p = n + q;
  std::string body;
  if (q >= -7 && p <= 7) {
    if (q >= 0) {
      body = digits + std::string(q, '0');
    } else if (p > 0) {
      body = digits.substr(0, p) + "." + digits.substr(p);
    } else {
      body = "." + std::string(-p, '0') + digits;
    }
  } else {
    const int e = q + n - 1;
    body = digits.substr(0, 1);
    if (n > 1) {
      body += "." + digits.substr(1);
    }
    body += e < 0 ? "E-" : "E+";
    const int size = e < 0 ? -e : e;
    body += (size < 10 ? "0" : "") + std::to_string(size);
  }
  return sign + body;
}

// What is wrong with the outward shape of a number text, or "" when nothing
// is: a sign position first, no blank at the end, 2 to 13 characters.
inline std::string ShapeProblem(std::string_view text) {
  if (text.size() < 2 || text.size() > 13) {
    return "length " + std::to_string(text.size());
  }
  if (text.front() != ' ' && text.front() != '-') {
    return "no sign position";
  }
  if (text.back() == ' ') {
    return "trailing blank";
  }
  return "";
}

}  // namespace dialsort::reference
