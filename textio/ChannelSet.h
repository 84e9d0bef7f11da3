#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors/ErrorNumber.h"
#include "errors/FailureDetail.h"
#include "platform/FileSystem.h"
#include "textio/FileChannel.h"

namespace dialsort {

// The open channels, found by number (1 to 255). Every operation succeeds or
// raises a run-time error; a channel whose write or read failed is closed and
// discarded before the error is raised.
class ChannelSet {
 public:
  static constexpr int kEndOfData = -1;

  explicit ChannelSet(platform::FileSystem& fileSystem) : fileSystem_(fileSystem) {}
  ChannelSet(const ChannelSet&) = delete;
  ChannelSet& operator=(const ChannelSet&) = delete;
  ~ChannelSet();  // closes handles still open, without writing anything

  // mode: 1 input, 2 output; recordLength -1 selects the default. An output
  // open raises 55 for a name that an open channel holds, and also for a
  // regular file that a channel of this set has had open before under
  // another name (one of them a link to the other): the file it reaches is
  // closed again before anything is written to it, so that a listing never
  // replaces the data file it was made from or the listing before it.
  void OpenChannel(std::string_view name, int channelNumber, int recordLength, int mode);
  // -1 when no further data byte can be read from the input channel, else 0.
  int ChannelAtEnd(int channelNumber);
  // Closes each listed channel; numbers that are not open are skipped. An
  // empty list closes all.
  void CloseChannels(std::span<const int> channelNumbers);
  void CloseAllChannels();

  // The file that the last failing operation concerned, with the system's
  // cause, noted on its way to raising; nothing is noted while operations
  // succeed.
  const FileConcerned& FailedFile() const { return failedFile_; }
  void ForgetFailure() { failedFile_ = {}; }

  // The open channel with this number, or nullptr.
  FileChannel* Find(int channelNumber);
  bool AnyOpen() const { return !channels_.empty(); }

  // The next data byte of an input channel, or kEndOfData. A byte of the
  // last read that is not the end mark is taken here; everything else (the
  // mode's check, the end, a refill) in NextByteOtherwise.
  int NextByte(FileChannel& channel) {
    if (channel.mode == ChannelMode::Input && !channel.atEnd &&
        channel.position < channel.validBytes) {
      const std::uint8_t byte = channel.buffer[channel.position];
      if (byte != kEndMark || channel.isDevice) {
        ++channel.position;
        return byte;
      }
    }
    return NextByteOtherwise(channel);
  }
  // Steps back over the byte last delivered.
  void UnreadByte(FileChannel& channel);
  // Appends one byte to an output channel, writing the buffer out when full.
  void PutByte(FileChannel& channel, std::uint8_t byte);
  // The same for a run of bytes: the buffer is written out at the same bytes
  // as byte by byte, but the bytes are copied a buffer's room at a time.
  void PutBytes(FileChannel& channel, std::string_view bytes);
  // Writes a character device channel's buffer out at once (disk channels
  // wait for a full buffer or for closing).
  void FlushDevice(FileChannel& channel);

 private:
  // A byte 26 ends the data of a disk file.
  static constexpr std::uint8_t kEndMark = 26;

  int NextByteOtherwise(FileChannel& channel);
  // The handle of the file opened for the channel, by the opening order.
  platform::FileHandle OpenFile(const std::string& path, ChannelMode mode);
  // Asks whether the new handle is a character device and sets a device up;
  // a failure raises, and the caller closes the handle.
  void SetUpDevice(FileChannel& channel, const platform::FileHandle& handle);
  void Refill(FileChannel& channel);
  // Writes the buffer out; `closing` says the channel is being closed, so it
  // is discarded on any failure.
  void Flush(FileChannel& channel, bool closing);
  void Close(FileChannel& channel);
  // Takes the first `written` bytes out of an output channel's buffer.
  static void DropWrittenBytes(FileChannel& channel, std::size_t written);
  // Handles a failure of a write, cut or seek: the channel is discarded
  // unless the device failed while the channel stays open.
  [[noreturn]] void WriteFailed(FileChannel& channel, platform::FailureKind failure,
                                platform::FailureCause cause, bool closing);
  // Closes the handle at the OS level, frees the record and raises.
  [[noreturn]] void DiscardAndRaise(FileChannel& channel, ErrorNumber number,
                                    platform::FailureCause cause);
  // Raises the error of a failed OS call, its cause noted.
  [[noreturn]] void RaiseFor(ErrorNumber number, platform::FailureCause cause);
  void Remove(const FileChannel& channel);

  platform::FileSystem& fileSystem_;
  FileConcerned failedFile_;
  // Kept in the order of channel numbers.
  std::vector<std::unique_ptr<FileChannel>> channels_;
  // The regular files that channels of this set have had open, each with
  // the name it was opened by.
  struct UsedFile {
    platform::FileIdentity identity;
    std::string pathName;
  };
  std::vector<UsedFile> usedFiles_;
};

}  // namespace dialsort
