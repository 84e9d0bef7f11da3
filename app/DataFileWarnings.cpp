#include "app/DataFileWarnings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/ProgramFiles.h"
#include "errors/ExplanationText.h"
#include "platform/Cp437.h"
#include "textio/NumberFieldShape.h"
#include "textio/NumberGrammar.h"
#include "textio/NumberText.h"

namespace dialsort {
namespace {

// The three bytes of a UTF-8 byte-order mark.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string Quoted(std::string_view bytes) {
  ExplanationText line;
  line.Quoted(bytes, bytes.size());
  return std::string(line.View());
}

// A number as the listings write it, without the sign position's blank.
std::string ListingText(float value) {
  const NumberChars chars = FormatNumber(value);
  std::string_view text = chars.View();
  if (text.starts_with(' ')) {
    text.remove_prefix(1);
  }
  return std::string(text);
}

// The length of the well-formed UTF-8 sequence of two to four bytes that
// starts at `at`, or 0: no overlong forms, no surrogates, nothing above
// U+10FFFF (the second byte's range depends on the first).
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0u;
  };
  const unsigned lead = byte(0);
  std::size_t length = 0;
  unsigned low = 0x80;
  unsigned high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (byte(1) < low || byte(1) > high) {
    return 0;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) {
      return 0;
    }
  }
  return length;
}

// The characters of a name that is well-formed UTF-8 with at least one
// character beyond ASCII; 0 when it is not that (ASCII alone, or a byte
// above 127 that no well-formed sequence holds).
std::size_t Utf8Characters(std::string_view bytes) {
  std::size_t characters = 0;
  bool beyondAscii = false;
  for (std::size_t at = 0; at < bytes.size(); ++characters) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = Utf8SequenceAt(bytes, at);
    if (length == 0) {
      return 0;
    }
    beyondAscii = true;
    at += length;
  }
  return beyondAscii ? characters : 0;
}

// The bytes above 127 of a name, each once, in the order they first come,
// with the glyph each shows as on the screen (the PC character set).
std::string PcGlyphsOf(std::string_view bytes) {
  constexpr std::size_t kListed = 4;
  std::string listed;
  std::array<bool, 256> seen{};
  std::size_t count = 0;
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    if (value < 0x80 || seen[value]) {
      continue;
    }
    seen[value] = true;
    if (count++ == kListed) {
      listed += ", ...";
      break;
    }
    ExplanationText shown;
    shown << (count == 1 ? "" : ", ") << "\\x";
    shown.Hex(value, 2);
    shown << " as " << platform::Cp437GlyphInUtf8(value).View();
    listed += shown.View();
  }
  return listed;
}

bool HoldsLetter(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
  });
}

// `name` is the record's name without a byte-order mark in front.
void WarnAboutName(std::string_view name, bool byteOrderMark, std::uint32_t line,
                   CheckFindings& findings) {
  if (byteOrderMark) {
    findings.Warning(kDataFileOnDisk, line,
                     "the file starts with a UTF-8 byte-order mark; it sticks to the first "
                     "name, " +
                         Quoted(name) +
                         ", which then sorts after every name that starts with an ASCII "
                         "character");
  }
  const bool highBytes = std::any_of(
      name.begin(), name.end(), [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
  if (!highBytes) {
    return;
  }
  if (const std::size_t characters = Utf8Characters(name); characters != 0) {
    findings.Warning(kDataFileOnDisk, line,
                     "state name " + Quoted(name) + " holds UTF-8 characters (" +
                         std::to_string(name.size()) + " bytes for " + std::to_string(characters) +
                         " characters); the listings fill names by bytes, so the columns after "
                         "it shift");
    return;
  }
  // Bytes of an 8-bit character set: the listings keep them and fill
  // by them as by any other; the screen shows them as PC characters.
  findings.Note(kDataFileOnDisk, line,
                "state name " + Quoted(name) +
                    " holds bytes above 127 that are not UTF-8; the screen shows them as PC "
                    "characters: " +
                    PcGlyphsOf(name));
}

void WarnAboutCode(float value, const FieldReader::KeptField& field, std::string_view name,
                   bool first, CheckFindings& findings) {
  const NumberFieldShape shape = DescribeNumberField(field.bytes);
  const std::uint32_t line = field.start.line;
  const std::string code = Quoted(shape.text);
  const std::string listed = ListingText(value);
  if (!shape.holdsNumber) {
    if (first && HoldsLetter(shape.text)) {
      findings.Warning(kDataFileOnDisk, line,
                       "the first record (" + Quoted(name) + ", " + code +
                           ") looks like a header line; a run reads it as the state " +
                           Quoted(name) + " with area code 0");
    } else if (shape.text.empty()) {
      findings.Warning(kDataFileOnDisk, line, "area code is empty; it reads as 0");
    } else {
      findings.Warning(kDataFileOnDisk, line,
                       "area code " + code + " is not a number; it reads as 0");
    }
    return;
  }
  if (shape.cut) {
    findings.Warning(kDataFileOnDisk, line,
                     "area code field is " + std::to_string(shape.text.size()) +
                         " bytes long; only its first " + std::to_string(kExaminedNumberBytes) +
                         " are read, and it reads as " + listed);
  }
  if (shape.radixWrapped) {
    findings.Warning(kDataFileOnDisk, line,
                     "area code " + code +
                         " has more digits than 32 bits hold; they wrap, and it reads as " +
                         listed);
  } else if (shape.radixValueChanged) {
    findings.Warning(kDataFileOnDisk, line,
                     "area code " + code + " reads as " + listed + ", not " +
                         std::to_string(shape.radixDigitsValue) +
                         " (an &H or &O value is taken as a signed 16- or 32-bit integer)");
  }
  if (listed.find('E') != std::string::npos) {
    findings.Warning(kDataFileOnDisk, line,
                     "area code " + code + " lists as " + listed + ", with an exponent");
  } else if (listed.find('.') != std::string::npos) {
    findings.Warning(kDataFileOnDisk, line,
                     "area code " + code + " is not a whole number; it lists as " + listed);
  }
}

}  // namespace

void WarnAboutRecord(const RecordTable& table, int row, const FieldReader::KeptField& codeField,
                     CheckFindings& findings) {
  const bool first = row == 1;
  std::string_view name = table.stateName[row].View();
  const bool byteOrderMark = first && name.starts_with(kByteOrderMark);
  if (byteOrderMark) {
    name.remove_prefix(kByteOrderMark.size());
  }
  WarnAboutName(name, byteOrderMark, table.origin[row].line, findings);
  WarnAboutCode(table.areaCode[row], codeField, name, first, findings);
}

}  // namespace dialsort
