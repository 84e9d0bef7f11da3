#include "textio/FieldReader.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "fakes/FakeFileSystem.h"
#include "frame/ServiceSet.h"
#include "tests/unit/RaisedError.h"

namespace dialsort {
namespace {

using testing::RaisedBy;

// A data file open on channel 1, read one field per statement.
struct DataFile {
  explicit DataFile(std::string_view bytes,
                    std::size_t spaceCapacity = StringSpace::kDefaultCapacity)
      : services(fileSystem, spaceCapacity) {
    fileSystem.AddFile("/work/AC.DAT", bytes);
    channels.OpenChannel("AC.DAT", 1, -1, 1);
  }

  std::string ReadText() {
    Text text;
    reader.BeginFieldRead(1);
    reader.ReadTextField(text);
    reader.EndFieldRead();
    return std::string(text.View());
  }

  float ReadNumber() {
    float number = -1.0f;
    reader.BeginFieldRead(1);
    reader.ReadNumberField(number);
    reader.EndFieldRead();
    return number;
  }

  // The data bytes that no field has consumed.
  std::string Rest() {
    std::string rest;
    FileChannel& channel = *channels.Find(1);
    for (int byte = channels.NextByte(channel); byte != ChannelSet::kEndOfData;
         byte = channels.NextByte(channel)) {
      rest.push_back(static_cast<char>(byte));
    }
    return rest;
  }

  platform::FakeFileSystem fileSystem;
  ServiceSet services;
  ChannelSet& channels = services.channels;
  StringSpace& space = services.space;
  FieldReader& reader = services.reader;
};

// A text field's expected value, or a number field's.
using Field = std::variant<std::string, float>;

struct DelimitingCase {
  std::string content;
  std::vector<Field> fields;
  std::string rest;
};

TEST(FieldReader, FieldsAreDelimitedByteForByte) {
  using namespace std::string_literals;
  const DelimitingCase cases[] = {
      // Separators of text and number fields.
      {"Alabama,205\r\nAlaska", {"Alabama"s, 205.0f}, "Alaska"},
      {",,x", {""s, ""s}, "x"},
      {"New York  ,212,", {"New York"s, 212.0f}, ""},
      {"   Ohio,216", {"Ohio"s}, "216"},
      {"20 5,x", {20.0f, 5.0f}, "x"},
      {"5  \r\nx", {5.0f}, "x"},
      {"5 x", {5.0f}, "x"},
      {"\r\nx", {0.0f}, "x"},  // a number field that starts at a line end
      {"ab\rcd", {"ab"s}, "cd"},
      {"ab\r", {"ab"s}, ""},
      {"a,b,c\r\n", {"a"s}, "b,c\r\n"},  // fields the statement does not read stay
      // Quoted text.
      {"\"a,b\"  ,c", {"a,b"s}, "c"},
      {"\"Ohio\"x,", {"Ohio"s}, "x,"},
      {"\"x\" 5", {"x"s, 5.0f}, ""},
      {"\"a\"  \r\nx", {"a"s}, "x"},
      {"\"a\r\nb\",1", {"a\r\nb"s, 1.0f}, ""},
      {"\"  pad  \",", {"  pad  "s}, ""},
      {"\"a\0b\""s, {"ab"s}, ""},
      {"\"open to the end", {"open to the end"s}, ""},
      {"ab\"c\",", {"ab\"c\""s}, ""},
      {"\"5\",", {0.0f}, ""},  // quotes are ordinary bytes of a number field
      // Line feeds, zero bytes and other bytes.
      {"Ala\nbama,", {"Alabama"s}, ""},
      {"205\nAlaska,907", {205.0f, 907.0f}, ""},
      {"ab\n\rcd,", {"abcd"s}, ""},
      {"ab\n\n\rcd\n\rx,", {"abcdx"s}, ""},
      {"ab\n\r\rcd", {"ab"s}, "cd"},  // only one carriage return is dropped
      {"ab\n\0\rcd"s, {"ab"s}, "cd"},
      {"a\0b,"s, {"ab"s}, ""},
      {"\tab \t  ,", {"ab \t"s}, ""},  // leading blanks go, trailing tabs stay
      {"\t\"q\"x,", {"q"s}, ""},
      {"\xC4rger\x7F,", {"\xC4rger\x7F"s}, ""},
      {"2\t05,", {205.0f}, ""},
      {"ab\x1A cd", {"ab"s}, ""},  // a byte 26 ends the data
  };
  for (const DelimitingCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.content));
    DataFile file(c.content);
    for (const Field& field : c.fields) {
      if (const auto* text = std::get_if<std::string>(&field)) {
        EXPECT_EQ(file.ReadText(), *text);
      } else {
        EXPECT_EQ(file.ReadNumber(), std::get<float>(field));
      }
    }
    EXPECT_EQ(file.Rest(), c.rest);
  }
}

// Long plain fields whose runs of ordinary bytes meet the ends of the
// channel's 512-byte reads and of the 255 bytes a field gathers before they
// go to the string space, broken by zero bytes and line feeds at and around
// those places: a text keeps every other byte, in order, and a number field
// ends at its first space.
TEST(FieldReader, LongPlainFieldsKeepEveryByteAcrossBlockEnds) {
  for (const std::size_t breakEvery : {1u, 7u, 254u, 255u, 256u, 511u, 512u, 513u, 2000u}) {
    SCOPED_TRACE(breakEvery);
    std::string field;
    std::string kept;
    for (std::size_t at = 0; at < 1500; ++at) {
      const char byte = at % breakEvery == breakEvery - 1 ? (at % 2 == 0 ? '\0' : '\n')
                                                          : static_cast<char>('a' + at % 26);
      field.push_back(byte);
      if (byte != '\0' && byte != '\n') {
        kept.push_back(byte);
      }
    }
    DataFile file(field + ",x\r\n");
    EXPECT_EQ(file.ReadText(), kept);
    EXPECT_EQ(file.Rest(), "x\r\n");
  }
  DataFile file(std::string(509, ' ') + "1234567 5,x");  // the number spans two reads
  EXPECT_EQ(file.ReadNumber(), 1234567.0f);
  EXPECT_EQ(file.ReadNumber(), 5.0f);
  EXPECT_EQ(file.Rest(), "x");
}

TEST(FieldReader, NoDataAtTheStartOfAFieldRaises62AndKeepsTheDestination) {
  for (const std::string content : {"", "   ", "\x1A", "  \x1Ax"}) {
    for (const bool number : {false, true}) {
      DataFile file(content);
      Text name(file.space, "old");
      float code = 7.0f;
      file.reader.BeginFieldRead(1);
      EXPECT_EQ(RaisedBy([&] {
                  number ? file.reader.ReadNumberField(code) : file.reader.ReadTextField(name);
                }),
                ErrorNumber::InputPastEndOfFile)
          << ::testing::PrintToString(content);
      EXPECT_EQ(name.View(), "old");
      EXPECT_EQ(code, 7.0f);
    }
  }
  // A field in progress is complete at a byte 26; the next one finds no data.
  DataFile file("Ala\x1Aska,907");
  EXPECT_EQ(file.ReadText(), "Ala");
  EXPECT_EQ(RaisedBy([&] { file.ReadNumber(); }), ErrorNumber::InputPastEndOfFile);
}

TEST(FieldReader, StatementChannelMustBeAnOpenInputChannel) {
  DataFile file("x");
  file.fileSystem.AddFile("/work/OUT.TXT");
  file.channels.OpenChannel("OUT.TXT", 2, -1, 2);
  for (const int channel : {0, 3, 255, 256, 257, -1}) {
    EXPECT_EQ(RaisedBy([&] { file.reader.BeginFieldRead(channel); }),
              ErrorNumber::BadFileNameOrNumber)
        << channel;
  }
  EXPECT_EQ(RaisedBy([&] { file.reader.BeginFieldRead(2); }), ErrorNumber::InputPastEndOfFile);
  // Outside a statement there is no channel to read from.
  Text text;
  EXPECT_EQ(RaisedBy([&] { file.reader.ReadTextField(text); }), ErrorNumber::BadFileNameOrNumber);
  file.reader.BeginFieldRead(1);
  file.reader.EndFieldRead();
  EXPECT_EQ(RaisedBy([&] { file.reader.ReadTextField(text); }), ErrorNumber::BadFileNameOrNumber);
}

TEST(FieldReader, FieldLengthLimitAndStringSpace) {
  const std::size_t kLargeSpace = 1 << 20;
  {
    DataFile file(std::string(32766, 'x') + ",");
    EXPECT_EQ(file.ReadText().size(), 32766u);
    EXPECT_EQ(file.space.Used(), 0u);  // the value was released, and so was the growing text
  }
  for (const bool number : {false, true}) {
    DataFile file(std::string(32767, '7') + ",", kLargeSpace);
    Text name(file.space, "old");
    float code = 7.0f;
    file.reader.BeginFieldRead(1);
    EXPECT_EQ(RaisedBy([&] {
                number ? file.reader.ReadNumberField(code) : file.reader.ReadTextField(name);
              }),
              ErrorNumber::IllegalFunctionCall);
    file.reader.EndFieldRead();
    EXPECT_EQ(name.View(), "old");
    EXPECT_EQ(code, 7.0f);
    EXPECT_EQ(file.space.Used(), 3u);  // nothing of the field is left claimed
  }
  {
    // Up to 255 bytes a field claims only the room of its value.
    DataFile file(std::string(255, 'n') + ",", 255);
    Text name;
    file.reader.BeginFieldRead(1);
    file.reader.ReadTextField(name);
    EXPECT_EQ(name.Length(), 255u);
    EXPECT_EQ(file.space.Used(), 255u);
  }
  // No room for the value, or for the collected bytes of a longer field.
  for (const std::size_t length : {101u, 300u}) {
    DataFile file(std::string(length, 'n') + ",", 100);
    Text name(file.space, "old");
    file.reader.BeginFieldRead(1);
    EXPECT_EQ(RaisedBy([&] { file.reader.ReadTextField(name); }), ErrorNumber::OutOfStringSpace)
        << length;
    EXPECT_EQ(name.View(), "old");
  }
  {
    // A long number field also claims string space while it is collected.
    DataFile file(std::string(300, '0') + "1,", 100);
    EXPECT_EQ(RaisedBy([&] { file.ReadNumber(); }), ErrorNumber::OutOfStringSpace);
  }
}

TEST(FieldReader, NumberFieldsTakeTheGrammarAndItsErrors) {
  DataFile file("&HFFFF,1E2 -.5\r\n1.5%,1E39,77");
  EXPECT_EQ(file.ReadNumber(), -1.0f);
  EXPECT_EQ(file.ReadNumber(), 100.0f);
  EXPECT_EQ(file.ReadNumber(), -0.5f);
  float code = 7.0f;
  file.reader.BeginFieldRead(1);
  EXPECT_EQ(RaisedBy([&] { file.reader.ReadNumberField(code); }), ErrorNumber::TypeMismatch);
  EXPECT_EQ(RaisedBy([&] { file.reader.ReadNumberField(code); }), ErrorNumber::Overflow);
  EXPECT_EQ(code, 7.0f);
  file.reader.EndFieldRead();
  EXPECT_EQ(file.ReadNumber(), 77.0f);  // the failed fields were consumed
}

}  // namespace
}  // namespace dialsort
