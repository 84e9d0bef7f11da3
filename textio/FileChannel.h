#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "errors/FailureDetail.h"
#include "platform/FileSystem.h"

namespace dialsort {

enum class ChannelMode : std::uint8_t { Input = 1, Output = 2 };

// Channels are numbered 1 to 255.
inline constexpr int kHighestChannelNumber = 255;
constexpr bool IsChannelNumber(int number) {
  return number >= 1 && number <= kHighestChannelNumber;
}

// The record length that asks for the default buffer of 512 bytes.
inline constexpr int kDefaultRecordLength = -1;

// A numbered open file with its buffer. Input: the bytes of the last read and
// the index of the next one to deliver. Output: the bytes not yet written.
struct FileChannel {
  static constexpr std::uint16_t kDefaultBufferSize = 512;
  static constexpr std::uint8_t kNoLineWidth = 255;

  std::uint8_t channelNumber = 0;
  ChannelMode mode = ChannelMode::Input;
  platform::FileHandle osHandle;
  bool isDevice = false;
  std::uint8_t lineWidth = kNoLineWidth;
  bool atEnd = false;
  bool truncatePending = false;
  std::uint16_t bufferSize = kDefaultBufferSize;
  std::array<std::uint8_t, kDefaultBufferSize> buffer{};
  std::uint16_t validBytes = 0;
  std::uint16_t position = 0;
  // Input: where the first byte of `buffer` lies in the file, and how many
  // line ends (carriage returns) and line feeds on their own the field
  // reader has passed, so that a place in the file can be named.
  std::uint64_t bufferOffset = 0;
  std::uint32_t lineEnds = 0;
  std::uint32_t loneLineFeeds = 0;
  // Output: 0 after a carriage return, one more for every byte of 32 or more.
  std::uint8_t column = 0;
  // The expanded name, kept for the "already open" test.
  std::string pathName;

  // Input: the place of the next byte to deliver.
  DataPosition NextBytePosition() const {
    const std::uint64_t offset = bufferOffset + position;
    return {lineEnds + 1, offset < DataPosition::kFarOffset ? static_cast<std::uint32_t>(offset)
                                                            : DataPosition::kFarOffset};
  }
};

}  // namespace dialsort
