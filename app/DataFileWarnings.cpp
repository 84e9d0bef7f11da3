#include "app/DataFileWarnings.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/ProgramFiles.h"
#include "errors/ExplanationText.h"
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

// How many characters the bytes hold when every well-formed UTF-8 sequence
// of two to four bytes is one; the same as the bytes when there is none.
std::size_t Utf8Characters(std::string_view bytes) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < bytes.size(); ++characters) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                                                              : 1;
    const bool complete =
        at + length <= bytes.size() &&
        std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at + 1),
                    bytes.begin() + static_cast<std::ptrdiff_t>(at + length),
                    [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; });
    at += complete ? length : 1;
  }
  return characters;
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
  const std::size_t characters = Utf8Characters(name);
  if (characters != name.size()) {
    findings.Warning(kDataFileOnDisk, line,
                     "state name " + Quoted(name) + " holds UTF-8 characters (" +
                         std::to_string(name.size()) + " bytes for " + std::to_string(characters) +
                         " characters); the listings fill names by bytes, so the columns after "
                         "it shift");
  }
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
