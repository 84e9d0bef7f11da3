#pragma once

#include <string>

#include "errors/FailureDetail.h"
#include "textio/ChannelSet.h"
#include "textio/StringSpace.h"
#include "textio/Text.h"

namespace dialsort {

// Reads the fields of a data file. A read statement is BeginFieldRead, one
// read call per field and EndFieldRead. Fields are separated by commas and
// line ends alike: a text field ends at a comma, a number field at a comma or
// a space, both at a carriage return and at the end of the data; a quoted text
// field ends at its closing quote. A statement consumes exactly the bytes of
// its own fields. A field that raises leaves its destination as it was, and
// leaves where it starts and what it had collected in FailedField().
//
// Line ends are counted on the channel as the fields pass them: every
// carriage return (a quoted one included) ends a line; a line feed on its
// own ends none and is counted apart.
class FieldReader {
 public:
  FieldReader(ChannelSet& channels, StringSpace& space) : channels_(channels), space_(space) {}

  // Makes the channel the statement's input: 52 when it is not open (or not a
  // channel number), 62 when it is open for output.
  void BeginFieldRead(int channelNumber);
  // A text field, into a variable-length text.
  void ReadTextField(Text& destination);
  void ReadNumberField(float& destination);
  // Ends the statement; also how an abandoned statement is ended.
  void EndFieldRead() noexcept { channel_ = nullptr; }
  // Inside a statement: where its next field starts.
  DataPosition NextFieldPosition() const { return channel_->NextBytePosition(); }

  // A number field as it was collected: where it starts and its bytes.
  struct KeptField {
    DataPosition start;
    std::string bytes;
  };
  // From now on each number field is kept, before its value is made, until
  // the next one: a check of the data file looks at what a field said. A
  // run keeps nothing.
  void KeepNumberFields() { keepNumberFields_ = true; }
  const KeptField& LastNumberField() const { return lastNumberField_; }

  // The field whose read raised last, noted on its way to raising.
  const FieldConcerned& FailedField() const { return failedField_; }
  // Inside a statement, for a record refused before its first field is
  // read: notes where it starts and the bytes it begins with (as far as
  // the channel's buffer holds them), without taking any.
  void NoteRecordAhead();
  void ForgetFailure() { failedField_ = {}; }

 private:
  enum class FieldKind : bool { Text, Number };
  class Collected;

  void CollectField(FieldKind kind, Collected& collected);
  // Inside a plain field, after an ordinary byte: the ordinary bytes that
  // follow it in the channel's buffer, taken at once as the field's loop
  // would take them one by one, as far as the field's buffer has room
  // without moving its bytes to the string space.
  void TakePlainRun(FileChannel& channel, FieldKind kind, Collected& collected);
  void SkipToNextField(FileChannel& channel);
  void SkipLineFeed(FileChannel& channel);
  FileChannel& StatementChannel();

  ChannelSet& channels_;
  StringSpace& space_;
  FileChannel* channel_ = nullptr;
  FieldConcerned failedField_;
  bool keepNumberFields_ = false;
  KeptField lastNumberField_;
};

}  // namespace dialsort
