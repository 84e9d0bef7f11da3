/*
 * Converts names between the UTF-16 the Win32 calls use and the bytes the program holds, one code
 * point at a time and without allocating. ToUtf16 and IsWtf8 walk the bytes through ReadCodePoint,
 * and ToUtf16 hands each code point to PutUtf16; ToWtf8 joins surrogate pairs and hands each code
 * point to PutUtf8. A surrogate without its partner is let through in both directions as a
 * three-byte form, so a name that is not well-formed UTF-16 still survives the trip to bytes and
 * back.
 */
#include "platform/windows/Wtf8.h"

#include <array>
#include <cassert>

namespace dialsort::platform {
namespace {

constexpr char32_t kLargestCodePoint = 0x10FFFF;

bool IsHighSurrogate(wchar_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(wchar_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

char Byte(char32_t value) {
  return static_cast<char>(static_cast<unsigned char>(value));
}

}  // namespace

// Needs at least one byte. Surrogate values are not refused here: ED A0 80 reads as 0xD800, which
// strict UTF-8 would reject.
CodePointRead ReadCodePoint(std::string_view bytes) {
  assert(!bytes.empty());
  const auto lead = static_cast<unsigned char>(bytes.front());
  if (lead < 0x80) {
    return {lead, 1, true};
  }
  // The lead byte gives the length and the first bits; each further byte
  // is 10xxxxxx and gives six more.
  std::size_t length = 0;
  char32_t value = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return {};
  }
  // Checked before the loop, which then indexes up to length - 1 without looking at the size
  // again.
  if (bytes.size() < length) {
    return {};
  }
  for (std::size_t at = 1; at < length; ++at) {
    const auto next = static_cast<unsigned char>(bytes[at]);
    if ((next & 0xC0) != 0x80) {
      return {};
    }
    value = (value << 6) | (next & 0x3F);
  }
  // The shortest form only: the least value each length is for.
  constexpr std::array<char32_t, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
  // C0 80 decodes to 0 but has length 2, whose least value is 0x80, so it is refused; F4 90 80 80
  // gives 0x110000, beyond the largest code point.
  if (value < kLeast[length] || value > kLargestCodePoint) {
    return {};
  }
  return {value, length, true};
}

bool IsWtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const CodePointRead read = ReadCodePoint(bytes);
    if (!read.valid) {
      return false;
    }
    bytes.remove_prefix(read.length);
  }
  return true;
}

std::size_t PutUtf8(char32_t codePoint, std::span<char, 4> out) {
  assert(codePoint <= kLargestCodePoint);
  if (codePoint < 0x80) {
    out[0] = Byte(codePoint);
    return 1;
  }
  if (codePoint < 0x800) {
    out[0] = Byte(0xC0 | (codePoint >> 6));
    out[1] = Byte(0x80 | (codePoint & 0x3F));
    return 2;
  }
  if (codePoint < 0x10000) {
    out[0] = Byte(0xE0 | (codePoint >> 12));
    out[1] = Byte(0x80 | ((codePoint >> 6) & 0x3F));
    out[2] = Byte(0x80 | (codePoint & 0x3F));
    return 3;
  }
  out[0] = Byte(0xF0 | (codePoint >> 18));
  out[1] = Byte(0x80 | ((codePoint >> 12) & 0x3F));
  out[2] = Byte(0x80 | ((codePoint >> 6) & 0x3F));
  out[3] = Byte(0x80 | (codePoint & 0x3F));
  return 4;
}

std::size_t PutUtf16(char32_t codePoint, std::span<wchar_t, 2> out) {
  assert(codePoint <= kLargestCodePoint);
  if (codePoint < 0x10000) {
    out[0] = static_cast<wchar_t>(codePoint);
    return 1;
  }
  // For 0x1F600, above is 0xF600: its top ten bits, 0x3D, give 0xD83D and its low ten, 0x200, give
  // 0xDE00.
  const char32_t above = codePoint - 0x10000;
  out[0] = static_cast<wchar_t>(0xD800 + (above >> 10));
  out[1] = static_cast<wchar_t>(0xDC00 + (above & 0x3FF));
  return 2;
}

// The loop does not check the room in out, so the caller must provide it beforehand. No
// terminating zero is written; the returned count is the only mark of the end.
std::size_t ToWtf8(std::wstring_view wide, std::span<char> out) {
  assert(out.size() >= wide.size() * kWtf8BytesPerUnit);
  std::size_t count = 0;
  for (std::size_t at = 0; at < wide.size(); ++at) {
    char32_t codePoint = static_cast<char16_t>(wide[at]);
    if (IsHighSurrogate(wide[at]) && at + 1 < wide.size() && IsLowSurrogate(wide[at + 1])) {
      codePoint =
          0x10000 + ((codePoint - 0xD800) << 10) + (static_cast<char16_t>(wide[at + 1]) - 0xDC00);
      // The low half is consumed with the high one; otherwise it would be written a second time by
      // itself.
      ++at;
    }
    std::array<char, 4> bytes{};
    const std::size_t length = PutUtf8(codePoint, bytes);
    for (std::size_t byte = 0; byte < length; ++byte) {
      out[count++] = bytes[byte];
    }
  }
  return count;
}

// On false, out may hold the units converted so far with no terminating zero.
bool ToUtf16(std::string_view bytes, std::span<wchar_t> out, std::size_t& length) {
  length = 0;
  while (!bytes.empty()) {
    const CodePointRead read = ReadCodePoint(bytes);
    if (!read.valid) {
      return false;
    }
    std::array<wchar_t, 2> units{};
    const std::size_t count = PutUtf16(read.codePoint, units);
    // The extra one keeps a unit free for the terminating zero, which length does not count.
    if (length + count + 1 > out.size()) {
      return false;
    }
    for (std::size_t unit = 0; unit < count; ++unit) {
      out[length++] = units[unit];
    }
    bytes.remove_prefix(read.length);
  }
  // Reached with an empty out only when bytes is empty too, as the loop's check never ran; even
  // the zero has no room.
  if (out.empty()) {
    return false;
  }
  out[length] = L'\0';
  return true;
}

}  // namespace dialsort::platform
