#include "textio/ChannelSet.h"

#include <cstring>

#include <algorithm>
#include <exception>
#include <utility>

#include "errors/RuntimeError.h"
#include "textio/FileName.h"
#include "textio/OsFailureMapping.h"

namespace dialsort {

using platform::FailureKind;
using platform::FileHandle;

namespace {

constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kFirstPrintable = 32;

// Names the file of an open in the failure note when the open is left by a
// raise, wherever in the opening it came from; an open that succeeds notes
// nothing.
class NameFileIfRaised {
 public:
  NameFileIfRaised(FileConcerned& note, std::string_view name)
      : note_(note), name_(name), raisesUnderWay_(std::uncaught_exceptions()) {}
  NameFileIfRaised(const NameFileIfRaised&) = delete;
  NameFileIfRaised& operator=(const NameFileIfRaised&) = delete;
  ~NameFileIfRaised() {
    if (std::uncaught_exceptions() > raisesUnderWay_) {
      note_.Name(name_);
    }
  }

 private:
  FileConcerned& note_;
  std::string_view name_;
  int raisesUnderWay_ = 0;
};

// Closes a handle that was opened for a channel, through the channels' file
// system, unless the channel took it: a channel whose setting up fails, for
// want of memory too, leaves no handle open. A failure of this close is not
// reported; the one under way is.
class CloseUnlessTaken {
 public:
  CloseUnlessTaken(platform::FileSystem& fileSystem, FileHandle& handle)
      : fileSystem_(fileSystem), handle_(handle) {}
  CloseUnlessTaken(const CloseUnlessTaken&) = delete;
  CloseUnlessTaken& operator=(const CloseUnlessTaken&) = delete;
  ~CloseUnlessTaken() {
    if (handle_.IsOpen()) {
      static_cast<void>(fileSystem_.Close(handle_));
    }
  }

 private:
  platform::FileSystem& fileSystem_;
  FileHandle& handle_;
};
// The output column after `bytes`, as PutByte counts it byte by byte: 0
// after a carriage return, one more (in eight bits) for every byte of 32 or
// more. Eight bytes at a time: a word without a carriage return only adds
// its count of bytes of 32 or more.
std::uint8_t ColumnAfter(std::uint8_t column, std::string_view bytes) {
  constexpr std::uint64_t kEachByte = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x80 * kEachByte;
  constexpr std::uint64_t kLowBits = 0x7F * kEachByte;
  // The high bit of each byte of `word` that is not 0.
  const auto nonZeroBytes = [&](std::uint64_t word) {
    return (((word & kLowBits) + kLowBits) | word) & kHighBits;
  };
  const auto byteByByte = [&](std::string_view some) {
    for (const char byte : some) {
      const auto value = static_cast<std::uint8_t>(byte);
      if (value == kCarriageReturn) {
        column = 0;
      } else if (value >= kFirstPrintable) {
        ++column;
      }
    }
  };
  constexpr std::size_t kWordBytes = sizeof(std::uint64_t);
  while (bytes.size() >= kWordBytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data(), kWordBytes);
    if (nonZeroBytes(word ^ (kCarriageReturn * kEachByte)) != kHighBits) {
      byteByByte(bytes.substr(0, kWordBytes));
    } else {
      // Bytes of 32 or more are those with one of the top three bits set;
      // their high bits, one per byte, summed by the multiplication.
      const std::uint64_t printable = nonZeroBytes(word & (0xE0 * kEachByte)) >> 7;
      column = static_cast<std::uint8_t>(column + ((printable * kEachByte) >> 56));
    }
    bytes.remove_prefix(kWordBytes);
  }
  byteByByte(bytes);
  return column;
}

}  // namespace

ChannelSet::~ChannelSet() {
  for (const std::unique_ptr<FileChannel>& channel : channels_) {
    static_cast<void>(fileSystem_.Close(channel->osHandle));
  }
}

void ChannelSet::OpenChannel(std::string_view name, int channelNumber, int recordLength, int mode) {
  const NameFileIfRaised noteOnFailure(failedFile_, name);
  const ExpandedName expanded = ExpandFileName(name);
  if (!IsChannelNumber(channelNumber)) {
    Raise(ErrorNumber::BadFileNameOrNumber);
  }
  if (Find(channelNumber) != nullptr) {
    Raise(ErrorNumber::FileAlreadyOpen);
  }
  std::uint16_t bufferSize = FileChannel::kDefaultBufferSize;
  if (recordLength != kDefaultRecordLength) {
    if (recordLength <= 0 || recordLength > FileChannel::kDefaultBufferSize) {
      Raise(ErrorNumber::IllegalFunctionCall);
    }
    bufferSize = static_cast<std::uint16_t>(recordLength);
  }
  if (expanded.namesDevice) {
    Raise(ErrorNumber::DeviceUnavailable);
  }
  if (mode != static_cast<int>(ChannelMode::Input) &&
      mode != static_cast<int>(ChannelMode::Output)) {
    Raise(ErrorNumber::BadFileMode);
  }
  const ChannelMode channelMode = static_cast<ChannelMode>(mode);
  if (channelMode == ChannelMode::Output &&
      std::any_of(channels_.begin(), channels_.end(), [&](const auto& open) {
        return !open->isDevice && open->pathName == expanded.path;
      })) {
    Raise(ErrorNumber::FileAlreadyOpen);
  }

  FileHandle handle = OpenFile(expanded.path, channelMode);
  const CloseUnlessTaken closeUnlessTaken(fileSystem_, handle);
  const bool regularFile = handle.Kind() == platform::FileKind::RegularFile;
  if (regularFile && channelMode == ChannelMode::Output &&
      std::any_of(usedFiles_.begin(), usedFiles_.end(), [&](const UsedFile& used) {
        return used.identity.SameFileAs(handle.Identity()) && used.pathName != expanded.path;
      })) {
    Raise(ErrorNumber::FileAlreadyOpen);
  }
  if (regularFile && handle.Identity().known) {
    usedFiles_.push_back({handle.Identity(), expanded.path});
  }
  auto channel = std::make_unique<FileChannel>();
  channel->pathName = expanded.path;
  channels_.reserve(channels_.size() + 1);  // so that the insertion below cannot fail
  channel->channelNumber = static_cast<std::uint8_t>(channelNumber);
  channel->bufferSize = bufferSize;
  SetUpDevice(*channel, handle);
  channel->mode = channelMode;
  channel->lineWidth = FileChannel::kNoLineWidth;
  channel->truncatePending = channelMode == ChannelMode::Output && !channel->isDevice;

  const auto place = std::find_if(channels_.begin(), channels_.end(), [&](const auto& open) {
    return open->channelNumber > channelNumber;
  });
  channel->osHandle = std::move(handle);
  channels_.insert(place, std::move(channel));
}

FileHandle ChannelSet::OpenFile(const std::string& path, ChannelMode mode) {
  if (mode == ChannelMode::Input) {
    auto opened = fileSystem_.OpenReadOnly(path);
    if (!opened.Ok()) {
      RaiseFor(OpenFailureNumber(OpenStep::InputOpen, opened.failure), opened.cause);
    }
    return std::move(opened.value);
  }
  auto opened = fileSystem_.OpenWriteOnly(path);
  if (opened.failure == FailureKind::FileNotFound) {
    auto created = fileSystem_.Create(path);
    if (!created.Ok()) {
      RaiseFor(OpenFailureNumber(OpenStep::OutputCreate, created.failure), created.cause);
    }
    const auto closed = fileSystem_.Close(created.value);
    if (!closed.Ok()) {
      RaiseFor(TransferFailureNumber(closed.failure, true), closed.cause);
    }
    opened = fileSystem_.OpenWriteOnly(path);
    if (!opened.Ok()) {
      RaiseFor(OpenFailureNumber(OpenStep::OutputReopen, opened.failure), opened.cause);
    }
  } else if (!opened.Ok()) {
    RaiseFor(OpenFailureNumber(OpenStep::OutputOpen, opened.failure), opened.cause);
  }
  return std::move(opened.value);
}

void ChannelSet::SetUpDevice(FileChannel& channel, const FileHandle& handle) {
  const auto device = fileSystem_.IsCharacterDevice(handle);
  if (!device.Ok()) {
    failedFile_.Cause(device.cause);
    Raise(platform::IsDeviceFailure(device.failure) ? DeviceFailureNumber(device.failure, true)
                                                    : ErrorNumber::DeviceIoError);
  }
  if (!device.value) {
    return;
  }
  channel.isDevice = true;
  const auto raw = fileSystem_.SetRawMode(handle);
  if (!raw.Ok()) {
    failedFile_.Cause(raw.cause);
    Raise(platform::IsDeviceFailure(raw.failure) ? DeviceFailureNumber(raw.failure, false)
                                                 : ErrorNumber::DeviceIoError);
  }
  channel.bufferSize = 1;
}

int ChannelSet::ChannelAtEnd(int channelNumber) {
  FileChannel* channel = Find(channelNumber);
  if (channel == nullptr) {
    Raise(ErrorNumber::BadFileNameOrNumber);
  }
  if (channel->mode != ChannelMode::Input) {
    Raise(ErrorNumber::BadFileMode);
  }
  if (NextByte(*channel) == kEndOfData) {
    return -1;
  }
  UnreadByte(*channel);
  return 0;
}

void ChannelSet::CloseChannels(std::span<const int> channelNumbers) {
  if (channelNumbers.empty()) {
    CloseAllChannels();
    return;
  }
  for (const int channelNumber : channelNumbers) {
    if (FileChannel* channel = Find(channelNumber)) {
      Close(*channel);
    }
  }
}

void ChannelSet::CloseAllChannels() {
  while (!channels_.empty()) {
    Close(*channels_.front());
  }
}

FileChannel* ChannelSet::Find(int channelNumber) {
  const auto found = std::find_if(channels_.begin(), channels_.end(), [&](const auto& open) {
    return open->channelNumber == channelNumber;
  });
  return found == channels_.end() ? nullptr : found->get();
}

int ChannelSet::NextByteOtherwise(FileChannel& channel) {
  if (channel.mode != ChannelMode::Input) {
    Raise(ErrorNumber::BadFileMode);
  }
  if (channel.atEnd) {
    return kEndOfData;
  }
  if (channel.position == channel.validBytes) {
    Refill(channel);
    if (channel.atEnd) {
      return kEndOfData;
    }
  }
  const std::uint8_t byte = channel.buffer[channel.position++];
  if (byte == kEndMark && !channel.isDevice) {
    --channel.position;  // the mark stays unconsumed
    channel.atEnd = true;
    return kEndOfData;
  }
  return byte;
}

void ChannelSet::UnreadByte(FileChannel& channel) {
  if (channel.position > 0) {
    --channel.position;
  }
}

void ChannelSet::Refill(FileChannel& channel) {
  const auto read =
      fileSystem_.Read(channel.osHandle, std::span(channel.buffer.data(), channel.bufferSize));
  if (!read.Ok()) {
    if (platform::IsDeviceFailure(read.failure)) {
      // The read is abandoned; the channel stays open for the shutdown to close.
      failedFile_.Name(channel.pathName);
      RaiseFor(DeviceFailureNumber(read.failure, !channel.isDevice), read.cause);
    }
    DiscardAndRaise(
        channel,
        channel.isDevice ? ErrorNumber::DeviceIoError : TransferFailureNumber(read.failure, true),
        read.cause);
  }
  if (read.value == 0) {
    channel.atEnd = true;
    return;
  }
  channel.bufferOffset += channel.validBytes;
  channel.validBytes = static_cast<std::uint16_t>(read.value);
  channel.position = 0;
}

void ChannelSet::PutByte(FileChannel& channel, std::uint8_t byte) {
  if (channel.mode != ChannelMode::Output) {
    Raise(ErrorNumber::BadFileMode);
  }
  if (channel.position == channel.bufferSize) {
    Flush(channel, false);
  }
  channel.buffer[channel.position++] = byte;
  if (byte == kCarriageReturn) {
    channel.column = 0;
  } else if (byte >= kFirstPrintable) {
    ++channel.column;
  }
}

void ChannelSet::PutBytes(FileChannel& channel, std::string_view bytes) {
  if (channel.mode != ChannelMode::Output) {
    Raise(ErrorNumber::BadFileMode);
  }
  while (!bytes.empty()) {
    if (channel.position == channel.bufferSize) {
      Flush(channel, false);
    }
    const std::size_t room = channel.bufferSize - channel.position;
    const std::string_view part = bytes.substr(0, room);
    std::memcpy(channel.buffer.data() + channel.position, part.data(), part.size());
    channel.position = static_cast<std::uint16_t>(channel.position + part.size());
    channel.column = ColumnAfter(channel.column, part);
    bytes.remove_prefix(part.size());
  }
}

void ChannelSet::FlushDevice(FileChannel& channel) {
  if (channel.isDevice && channel.mode == ChannelMode::Output) {
    Flush(channel, false);
  }
}

void ChannelSet::Flush(FileChannel& channel, bool closing) {
  if (channel.truncatePending) {
    // Nothing has been written yet, so the file is cut to length 0 here:
    // an existing file keeps its old contents until the first flush. The
    // cut counts as done only once it succeeded: a channel left open after
    // a device failure cuts again before its bytes are written, so that no
    // old tail can stay behind them.
    const auto cut = fileSystem_.CutAtCurrentPosition(channel.osHandle);
    if (!cut.Ok()) {
      WriteFailed(channel, cut.failure, cut.cause, closing);
    }
    channel.truncatePending = false;
  }
  if (channel.position == 0) {
    return;
  }
  const auto written =
      fileSystem_.Write(channel.osHandle, std::span(channel.buffer.data(), channel.position));
  if (!written.Ok()) {
    // Bytes that went out before the failure stay written; only the rest
    // waits for the channel's next write, so that none is written twice.
    DropWrittenBytes(channel, written.value);
    WriteFailed(channel, written.failure, written.cause, closing);
  }
  if (written.value < channel.position) {
    DiscardAndRaise(channel, channel.isDevice ? ErrorNumber::DeviceIoError : ErrorNumber::DiskFull,
                    written.cause);
  }
  channel.position = 0;
}

void ChannelSet::DropWrittenBytes(FileChannel& channel, std::size_t written) {
  const std::size_t kept = channel.position - std::min<std::size_t>(written, channel.position);
  std::memmove(channel.buffer.data(), channel.buffer.data() + (channel.position - kept), kept);
  channel.position = static_cast<std::uint16_t>(kept);
}

void ChannelSet::WriteFailed(FileChannel& channel, FailureKind failure,
                             platform::FailureCause cause, bool closing) {
  const ErrorNumber number = TransferFailureNumber(failure, !channel.isDevice);
  if (platform::IsDeviceFailure(failure) && !closing) {
    failedFile_.Name(channel.pathName);
    RaiseFor(number, cause);  // the write is abandoned; the channel stays open
  }
  DiscardAndRaise(channel, number, cause);
}

void ChannelSet::Close(FileChannel& channel) {
  if (channel.mode == ChannelMode::Output) {
    Flush(channel, true);
    if (!channel.isDevice) {
      const auto moved = fileSystem_.SeekToEnd(channel.osHandle);
      if (!moved.Ok()) {
        WriteFailed(channel, moved.failure, moved.cause, true);
      }
    }
  }
  const bool onDisk = !channel.isDevice;
  const auto closed = fileSystem_.Close(channel.osHandle);
  if (!closed.Ok()) {
    failedFile_.Name(channel.pathName);
  }
  Remove(channel);
  if (!closed.Ok()) {
    RaiseFor(TransferFailureNumber(closed.failure, onDisk), closed.cause);
  }
}

void ChannelSet::DiscardAndRaise(FileChannel& channel, ErrorNumber number,
                                 platform::FailureCause cause) {
  failedFile_.Name(channel.pathName);
  failedFile_.Cause(cause);
  FileHandle handle = std::move(channel.osHandle);
  Remove(channel);
  static_cast<void>(fileSystem_.Close(handle));  // the error to report is already known
  Raise(number);
}

void ChannelSet::RaiseFor(ErrorNumber number, platform::FailureCause cause) {
  failedFile_.Cause(cause);
  Raise(number);
}

void ChannelSet::Remove(const FileChannel& channel) {
  std::erase_if(channels_, [&](const auto& open) { return open.get() == &channel; });
}

}  // namespace dialsort
