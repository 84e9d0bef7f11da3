#include "textio/FieldReader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "errors/RuntimeError.h"
#include "textio/FieldBlanks.h"
#include "textio/NumberGrammar.h"

namespace dialsort {
namespace {

constexpr int kEndOfData = ChannelSet::kEndOfData;

// The text value of a text field's collected bytes: after leading blanks, a
// quoted text runs to the next quote (or the end) and keeps every byte;
// otherwise the bytes lose their trailing spaces (trailing tabs stay).
std::string_view TextValue(std::string_view collected) {
  std::size_t start = 0;
  while (start < collected.size() && IsLeadingBlank(collected[start])) {
    ++start;
  }
  std::string_view rest = collected.substr(start);
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    return rest.substr(0, rest.find('"'));
  }
  const std::size_t last = rest.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : rest.substr(0, last + 1);
}

// The bytes that a plain text field ([0]) or number field ([1]) adds to
// what it collects and then goes on: all but the end mark, a comma, a
// carriage return, a line feed and a zero byte, and in a number a space.
constexpr auto kPlainRunBytes = [] {
  std::array<std::array<bool, 256>, 2> table{};
  for (int byte = 0; byte < 256; ++byte) {
    const bool plain = byte != 26 && byte != ',' && byte != '\r' && byte != '\n' && byte != 0;
    table[0][byte] = plain;
    table[1][byte] = plain && byte != ' ';
  }
  return table;
}();

}  // namespace

// The bytes of one field: gathered in a buffer of 255 bytes whose contents
// go to a growing text in the string space each time it is full, so fields of
// up to 255 bytes claim no string space while they are read. A field whose
// read is left by a raise before Complete() notes its start and its first
// bytes in the reader's failure note as it goes.
class FieldReader::Collected {
 public:
  static constexpr std::size_t kBufferSize = 255;
  // A text holds at most 32767 bytes; one field collects at most 32766.
  static constexpr std::size_t kMaxBytes = 32766;

  Collected(StringSpace& space, FieldConcerned& failureNote)
      : space_(space), failureNote_(failureNote) {}
  Collected(const Collected&) = delete;
  Collected& operator=(const Collected&) = delete;
  ~Collected() {
    if (begun_ && !complete_) {
      const std::string_view first =
          growing_.Empty() ? std::string_view(buffer_.data(), used_) : growing_.View();
      failureNote_.Note(start_, total_, first, loneLineFeeds_);
    }
  }

  // The field starts at the place of the next byte of `channel`, whose
  // reading has passed so many line feeds alone by then.
  void Begin(const FileChannel& channel) {
    begun_ = true;
    start_ = channel.NextBytePosition();
    loneLineFeeds_ = channel.loneLineFeeds;
  }
  // The field has passed one more line feed alone. Counted here too, since
  // a failed read may have discarded the channel by the time the field's
  // failure is noted.
  void PassLoneLineFeed() { ++loneLineFeeds_; }
  // The field's value has been stored.
  void Complete() { complete_ = true; }
  DataPosition Start() const { return start_; }

  // How many bytes can be added before the buffer must move to the text or
  // the field reaches its longest.
  std::size_t RoomWithoutMoving() const {
    return std::min(kBufferSize - used_, kMaxBytes - total_);
  }
  // Adds bytes as Add does one by one, at most RoomWithoutMoving() of them.
  void AddRun(std::string_view bytes) {
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    total_ += bytes.size();
  }

  void Add(int byte) {
    if (total_ == kMaxBytes) {
      Raise(ErrorNumber::IllegalFunctionCall);
    }
    if (used_ == kBufferSize) {
      MoveBufferToText();
    }
    buffer_[used_++] = static_cast<char>(byte);
    ++total_;
  }

  // All the bytes collected; called once, when the field is complete.
  std::string_view Bytes() {
    if (growing_.Empty()) {
      return {buffer_.data(), used_};
    }
    MoveBufferToText();
    return growing_.View();
  }

 private:
  void MoveBufferToText() {
    growing_.Append(space_, std::string_view(buffer_.data(), used_));
    used_ = 0;
  }

  StringSpace& space_;
  FieldConcerned& failureNote_;
  // Only the first used_ bytes are ever read, so the room is not cleared
  // for every field.
  std::array<char, kBufferSize> buffer_;
  std::size_t used_ = 0;
  std::size_t total_ = 0;
  Text growing_;
  bool begun_ = false;
  bool complete_ = false;
  DataPosition start_;
  std::uint32_t loneLineFeeds_ = 0;
};

void FieldReader::BeginFieldRead(int channelNumber) {
  FileChannel* channel = nullptr;
  if (IsChannelNumber(channelNumber)) {
    channel = channels_.Find(channelNumber);
  }
  if (channel == nullptr) {
    Raise(ErrorNumber::BadFileNameOrNumber);
  }
  if (channel->mode == ChannelMode::Output) {
    Raise(ErrorNumber::InputPastEndOfFile);
  }
  channel_ = channel;
}

void FieldReader::ReadTextField(Text& destination) {
  Collected collected(space_, failedField_);
  CollectField(FieldKind::Text, collected);
  destination = Text(space_, TextValue(collected.Bytes()));
  collected.Complete();
}

void FieldReader::ReadNumberField(float& destination) {
  Collected collected(space_, failedField_);
  CollectField(FieldKind::Number, collected);
  const std::string_view bytes = collected.Bytes();
  if (keepNumberFields_) {
    lastNumberField_.start = collected.Start();
    lastNumberField_.bytes.assign(bytes);
  }
  destination = ParseNumberField(bytes);
  collected.Complete();
}

void FieldReader::NoteRecordAhead() {
  if (channel_ == nullptr) {
    return;
  }
  // The bytes the buffer holds from the next one on; the end-of-data test
  // before the record has read at least its first.
  const FileChannel& channel = *channel_;
  const std::size_t held = channel.validBytes - std::min(channel.position, channel.validBytes);
  const std::string_view ahead(
      reinterpret_cast<const char*>(channel.buffer.data()) + channel.position,
      std::min(held, FieldConcerned::kRoom));
  failedField_.Note(channel.NextBytePosition(), ahead.size(), ahead, channel.loneLineFeeds);
}

FileChannel& FieldReader::StatementChannel() {
  // Fields are read only inside a read statement on a channel.
  if (channel_ == nullptr) {
    Raise(ErrorNumber::BadFileNameOrNumber);
  }
  return *channel_;
}

void FieldReader::CollectField(FieldKind kind, Collected& collected) {
  FileChannel& channel = StatementChannel();
  collected.Begin(channel);
  auto next = [&] { return channels_.NextByte(channel); };

  int byte = next();
  while (byte == ' ') {
    byte = next();
  }
  if (byte == kEndOfData) {
    Raise(ErrorNumber::InputPastEndOfFile);
  }

  if (kind == FieldKind::Text && byte == '"') {
    // Quoted: everything up to the closing quote but zero bytes; the opening
    // quote is kept, it marks the text value as quoted.
    collected.Add(byte);
    for (byte = next(); byte != kEndOfData && byte != '"'; byte = next()) {
      if (byte == '\r') {
        ++channel.lineEnds;
      }
      if (byte != 0) {
        collected.Add(byte);
      }
    }
    if (byte == '"') {
      SkipToNextField(channel);
    }
    return;
  }

  // Plain: a line feed does not end the field (a number keeps it, a text
  // drops it), and one carriage return right after line feeds is dropped.
  bool afterLineFeed = false;
  for (;; byte = next()) {
    if (byte == kEndOfData || byte == ',') {
      return;
    }
    if (byte == '\r') {
      ++channel.lineEnds;
      if (!afterLineFeed) {
        SkipLineFeed(channel);
        return;
      }
      afterLineFeed = false;
    } else if (byte == '\n') {
      ++channel.loneLineFeeds;
      collected.PassLoneLineFeed();
      if (kind == FieldKind::Number) {
        collected.Add(byte);
      }
      afterLineFeed = true;
    } else if (byte == ' ' && kind == FieldKind::Number) {
      SkipToNextField(channel);
      return;
    } else {
      if (byte != 0) {
        collected.Add(byte);
      }
      afterLineFeed = false;
      TakePlainRun(channel, kind, collected);
    }
  }
}

void FieldReader::TakePlainRun(FileChannel& channel, FieldKind kind, Collected& collected) {
  const bool isNumber = kind == FieldKind::Number;
  const std::uint8_t* const next = channel.buffer.data() + channel.position;
  const std::size_t limit =
      std::min<std::size_t>(channel.validBytes - channel.position, collected.RoomWithoutMoving());
  std::size_t length = 0;
  while (length < limit && kPlainRunBytes[isNumber ? 1 : 0][next[length]]) {
    ++length;
  }
  collected.AddRun(std::string_view(reinterpret_cast<const char*>(next), length));
  channel.position = static_cast<std::uint16_t>(channel.position + length);
}

// After a closing quote or a number's ending space: spaces, then a comma or
// a line end belongs to this field; any other byte starts the next one.
void FieldReader::SkipToNextField(FileChannel& channel) {
  int byte = channels_.NextByte(channel);
  while (byte == ' ') {
    byte = channels_.NextByte(channel);
  }
  if (byte == '\r') {
    ++channel.lineEnds;
    SkipLineFeed(channel);
  } else if (byte != ',' && byte != kEndOfData) {
    channels_.UnreadByte(channel);
  }
}

// After a carriage return: a line feed right after it is part of the line end.
void FieldReader::SkipLineFeed(FileChannel& channel) {
  const int byte = channels_.NextByte(channel);
  if (byte != '\n' && byte != kEndOfData) {
    channels_.UnreadByte(channel);
  }
}

}  // namespace dialsort
