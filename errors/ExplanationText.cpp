/*
 * Quotes bytes of the data file one at a time, so that each escape is chosen from that byte alone.
 */
#include "errors/ExplanationText.h"

namespace dialsort {

ExplanationText& ExplanationText::Quoted(std::string_view bytes, std::size_t length) {
  Put('"');
  const std::string_view shown = bytes.substr(0, kShownBytes);
  for (const char byte : shown) {
    const auto value = static_cast<unsigned char>(byte);
    if (byte == '"' || byte == '\\') {
      Put('\\');
      Put(byte);
    } else if (value >= 32 && value < 127) {
      Put(byte);
    } else {
      *this << "\\x";
      Hex(value, 2);
    }
  }
  // Compared with length, since bytes may hold fewer than were collected.
  if (length > shown.size()) {
    *this << kCut;
  }
  Put('"');
  return *this;
}

}  // namespace dialsort
