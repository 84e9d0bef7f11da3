/*
 * Gives a byte's UTF-8 glyph by asking the encoding of that character set.
 */
#include "platform/Cp437.h"

#include "platform/GlyphEncoding.h"

namespace dialsort::platform {

std::string_view Cp437Utf8(std::uint8_t byte) {
  return GlyphEncoding::Of(CharacterSet::Utf8).Bytes(byte);
}

}  // namespace dialsort::platform
