#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "textio/Text.h"

namespace dialsort {

// A text's place in text order, made once so that comparing two texts reads
// two words and no bytes: its first 15 bytes (bytes past the end count as 0)
// and then its length, or 16 for any longer text, as one 16-byte number with
// the first byte most significant, held as two words. For two texts of up to
// 15 bytes the numbers are in text order, equal ones included: where the
// bytes are the same, the shorter text is the other one's beginning. Only two
// longer texts with the same first 15 bytes need their bytes compared.
struct TextOrderKey {
  static constexpr std::size_t kWordBytes = 8;
  // The bytes of the text in the key; the last byte of the key is the length.
  static constexpr std::size_t kTextBytes = 2 * kWordBytes - 1;
  // The length byte of a text longer than kTextBytes, and where the length
  // stands in the low word.
  static constexpr std::uint64_t kLongText = kTextBytes + 1;
  static constexpr std::uint64_t kLengthMask = 0xFF;

  std::uint64_t high = 0;
  std::uint64_t low = 0;

  TextOrderKey() = default;
  explicit TextOrderKey(std::string_view bytes) {
    unsigned char key[2 * kWordBytes] = {};
    if (!bytes.empty()) {
      std::memcpy(key, bytes.data(), std::min(bytes.size(), kTextBytes));
    }
    key[kTextBytes] = static_cast<unsigned char>(std::min<std::uint64_t>(bytes.size(), kLongText));
    high = Word(key);
    low = Word(key + kWordBytes);
  }

 private:
  // Eight bytes, the first one most significant, whatever the processor's
  // byte order.
  static std::uint64_t Word(const unsigned char* bytes) {
    return std::uint64_t{bytes[0]} << 56 | std::uint64_t{bytes[1]} << 48 |
           std::uint64_t{bytes[2]} << 40 | std::uint64_t{bytes[3]} << 32 |
           std::uint64_t{bytes[4]} << 24 | std::uint64_t{bytes[5]} << 16 |
           std::uint64_t{bytes[6]} << 8 | std::uint64_t{bytes[7]};
  }
};

// Whether text a is greater than text b in text order (TextGreater), from
// their keys; `a` and `b` are the texts the keys were made from.
inline bool KeyedTextGreater(const TextOrderKey& keyA, const TextOrderKey& keyB, const Text& a,
                             const Text& b) {
  if (keyA.high != keyB.high) {
    return keyA.high > keyB.high;
  }
  if (keyA.low != keyB.low) {
    return keyA.low > keyB.low;
  }
  // The same words: equal texts of up to 15 bytes, or two longer ones.
  return (keyA.low & TextOrderKey::kLengthMask) == TextOrderKey::kLongText && TextGreater(a, b);
}

}  // namespace dialsort
