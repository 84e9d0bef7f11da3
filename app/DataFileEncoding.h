#pragma once

#include <cstdint>
#include <span>

#include "errors/ExplanationText.h"
#include "platform/FileSystem.h"

namespace dialsort {

// How the data file's text is encoded, as its first bytes show it. A run
// reads bytes: ASCII and any 8-bit encoding come out as written, but UTF-16
// (what some editors save as "Unicode", and some shells' redirections
// write) has a zero byte beside every ASCII character and its line ends
// are four bytes, so its records do not come out as written.
struct DataFileEncoding {
  enum class Kind : std::uint8_t { Bytes, Utf16LittleEndian, Utf16BigEndian };
  Kind kind = Kind::Bytes;
  // It starts with the byte-order mark (FF FE or FE FF).
  bool byteOrderMark = false;

  bool IsUtf16() const { return kind != Kind::Bytes; }
};

// The bytes the encoding is told from: the first block of the file.
inline constexpr std::size_t kEncodingSampleBytes = 512;

// UTF-16 when the bytes start with a byte-order mark, or when at least two
// characters' worth of them have a zero byte in every other place (the
// high bytes of ASCII characters) and none in the others.
DataFileEncoding EncodingOf(std::span<const std::uint8_t> firstBytes);

// The encoding of "AC.DAT" from its first block, read through a handle of
// its own. Only a regular file is opened (a FIFO or a device would give
// its data to the look); anything that cannot be read is taken as bytes.
DataFileEncoding DataFileEncodingOf(platform::FileSystem& files);

// "it is UTF-16 text (little-endian, with the byte-order mark FF FE), but a
// run reads one byte as one character; save it as ASCII or UTF-8 text
// instead".
void DescribeUtf16(const DataFileEncoding& encoding, ExplanationText& text);

}  // namespace dialsort
