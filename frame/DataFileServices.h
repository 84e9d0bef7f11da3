#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "errors/FailureDetail.h"
#include "errors/RuntimeError.h"
#include "frame/CallTracker.h"
#include "frame/ServiceSet.h"
#include "textio/ChannelSet.h"
#include "textio/FieldReader.h"
#include "textio/StringSpace.h"
#include "textio/Text.h"

namespace dialsort {

// The services that reading the data file needs, as the main program calls
// them: texts, file channels and the field reader. Every call names its call
// site first; the site is recorded before the service runs, so that a
// failure anywhere below the call reports the place of the call.
class DataFileServices {
 public:
  explicit DataFileServices(ServiceSet& services)
      : space_(services.space),
        channels_(services.channels),
        reader_(services.reader),
        calls_(services.calls) {}
  DataFileServices(const DataFileServices&) = delete;
  DataFileServices& operator=(const DataFileServices&) = delete;

  // --- File channels.
  void OpenChannel(CallSite site, std::string_view name, int channelNumber, ChannelMode mode) {
    calls_.Enter(site);
    channels_.OpenChannel(name, channelNumber, kDefaultRecordLength, static_cast<int>(mode));
  }
  int ChannelAtEnd(CallSite site, int channelNumber) {
    calls_.Enter(site);
    return channels_.ChannelAtEnd(channelNumber);
  }
  void CloseChannel(CallSite site, int channelNumber) {
    calls_.Enter(site);
    const int channel[] = {channelNumber};
    channels_.CloseChannels(channel);
  }
  // Where the next byte of an open input channel lies in its file (line 1,
  // offset 0 for a channel that is not open).
  DataPosition ReadPosition(int channelNumber) {
    const FileChannel* channel = channels_.Find(channelNumber);
    return channel != nullptr ? channel->NextBytePosition() : DataPosition{};
  }
  // How many line feeds without a carriage return before them the fields of
  // an open input channel have passed so far (0 for one that is not open).
  std::uint32_t LoneLineFeeds(int channelNumber) {
    const FileChannel* channel = channels_.Find(channelNumber);
    return channel != nullptr ? channel->loneLineFeeds : 0;
  }

  // --- The field reader: one read statement is BeginFieldRead, a read per
  // field and EndFieldRead.
  void BeginFieldRead(CallSite site, int channelNumber) {
    calls_.Enter(site);
    reader_.BeginFieldRead(channelNumber);
  }
  // A field read into element `subscript` of an array: a subscript outside
  // the array raises 9 "Subscript out of range" before anything is read.
  void ReadTextField(CallSite site, std::span<Text> array, float subscript) {
    calls_.Enter(site);
    if (!HasElement(array, subscript)) {
      reader_.NoteRecordAhead();
    }
    reader_.ReadTextField(Element(array, subscript));
  }
  void ReadNumberField(CallSite site, std::span<float> array, float subscript) {
    calls_.Enter(site);
    reader_.ReadNumberField(Element(array, subscript));
  }
  void EndFieldRead() noexcept { reader_.EndFieldRead(); }
  // Inside a read statement: where its next field starts.
  DataPosition NextFieldPosition() const { return reader_.NextFieldPosition(); }

  // --- Texts.
  Text MakeText(CallSite site, std::string_view bytes) {
    calls_.Enter(site);
    return Text(space_, bytes);
  }

  // The main program's own operations that can fail (the sort's division)
  // name their site here.
  CallTracker& Calls() { return calls_; }

 protected:
  StringSpace& Space() { return space_; }

 private:
  // Subscripts are whole numbers held as singles, so the conversion is exact.
  template <typename T>
  static bool HasElement(std::span<T> array, float subscript) {
    const auto index = static_cast<std::ptrdiff_t>(subscript);
    return index >= 0 && index < static_cast<std::ptrdiff_t>(array.size());
  }
  template <typename T>
  static T& Element(std::span<T> array, float subscript) {
    if (!HasElement(array, subscript)) {
      Raise(ErrorNumber::SubscriptOutOfRange);
    }
    return array[static_cast<std::size_t>(subscript)];
  }

  StringSpace& space_;
  ChannelSet& channels_;
  FieldReader& reader_;
  CallTracker& calls_;
};

}  // namespace dialsort
