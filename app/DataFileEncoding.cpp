/*
 * Tells from the first bytes of the data file whether it is UTF-16, and words that finding for the
 * user. DataFileEncodingOf gathers the sample and EncodingOf judges it, trusting a byte-order mark
 * first and the pattern of zero bytes only without one. Failures to look, open or read are not
 * reported; the answer rests on whatever bytes were obtained.
 */
#include "app/DataFileEncoding.h"

#include <array>
#include <string>

#include "app/ProgramFiles.h"

namespace dialsort {
namespace {

// Two characters of UTF-16 at least.
constexpr std::size_t kFewestUtf16Bytes = 4;

// Whether every byte in the even (or odd) places is zero and some other
// byte is not.
bool ZeroInEveryOtherPlace(std::span<const std::uint8_t> bytes, std::size_t zeroPlace) {
  // An odd last byte belongs to no pair and is ignored. `zeroPlace` must be 0 or 1, as 1 -
  // zeroPlace picks the other byte of the pair: 41 00 42 00 passes with 1 and fails with 0 at its
  // first byte.
  const std::size_t pairs = bytes.size() / 2;
  if (pairs * 2 < kFewestUtf16Bytes) {
    return false;
  }
  bool otherBytes = false;
  for (std::size_t pair = 0; pair < pairs; ++pair) {
    if (bytes[2 * pair + zeroPlace] != 0) {
      return false;
    }
    otherBytes = otherBytes || bytes[2 * pair + 1 - zeroPlace] != 0;
  }
  // A sample of nothing but zeros fits both byte orders, so it counts as neither.
  return otherBytes;
}

}  // namespace

DataFileEncoding EncodingOf(std::span<const std::uint8_t> firstBytes) {
  using Kind = DataFileEncoding::Kind;
  if (firstBytes.size() >= 2) {
    if (firstBytes[0] == 0xFF && firstBytes[1] == 0xFE) {
      return {Kind::Utf16LittleEndian, true};
    }
    if (firstBytes[0] == 0xFE && firstBytes[1] == 0xFF) {
      return {Kind::Utf16BigEndian, true};
    }
  }
  if (ZeroInEveryOtherPlace(firstBytes, 1)) {
    return {Kind::Utf16LittleEndian, false};
  }
  if (ZeroInEveryOtherPlace(firstBytes, 0)) {
    return {Kind::Utf16BigEndian, false};
  }
  return {};
}

DataFileEncoding DataFileEncodingOf(platform::FileSystem& files) {
  const std::string name(kDataFileOnDisk);
  const auto look = files.LookAt(name);
  // The kind is checked before opening, since opening a FIFO can block until a writer appears.
  if (!look.Ok() || look.value.kind != platform::LookedKind::RegularFile) {
    return {};
  }
  auto opened = files.OpenReadOnly(name);
  if (!opened.Ok()) {
    return {};
  }
  std::array<std::uint8_t, kEncodingSampleBytes> sample{};
  std::size_t held = 0;
  // A short read is no end: read until the sample is full or the file ends.
  while (held < sample.size()) {
    const auto read = files.Read(opened.value, std::span(sample).subspan(held));
    if (!read.Ok() || read.value == 0) {
      break;
    }
    held += read.value;
  }
  // The sample is already held, so a failed close cannot change the answer.
  static_cast<void>(files.Close(opened.value));
  return EncodingOf(std::span(sample).first(held));
}

// Call this only when IsUtf16() holds: every kind other than little-endian is worded as
// big-endian.
void DescribeUtf16(const DataFileEncoding& encoding, ExplanationText& text) {
  const bool little = encoding.kind == DataFileEncoding::Kind::Utf16LittleEndian;
  text << "it is UTF-16 text (" << (little ? "little-endian" : "big-endian");
  if (encoding.byteOrderMark) {
    text << ", with the byte-order mark " << (little ? "FF FE" : "FE FF");
  }
  text << "), but a run reads one byte as one character; save it as ASCII or UTF-8 text "
          "instead";
}

}  // namespace dialsort
