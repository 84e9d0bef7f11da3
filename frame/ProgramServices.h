#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "errors/RuntimeError.h"
#include "frame/CallTracker.h"
#include "textio/ChannelSet.h"
#include "textio/Console.h"
#include "textio/FieldReader.h"
#include "textio/NumberText.h"
#include "textio/StringSpace.h"
#include "textio/Text.h"

namespace dialsort {

// The services as the main program calls them. Every call names its call
// site first; the site is recorded before the service runs, so that a
// failure anywhere below the call reports the place of the call.
class ProgramServices {
 public:
  ProgramServices(StringSpace& space, ChannelSet& channels, FieldReader& reader, Console& console,
                  CallTracker& calls)
      : space_(space), channels_(channels), reader_(reader), console_(console), calls_(calls) {}
  ProgramServices(const ProgramServices&) = delete;
  ProgramServices& operator=(const ProgramServices&) = delete;

  // --- The console and line output.
  void ClearScreen(CallSite site, int mode) {
    calls_.Enter(site);
    console_.ClearScreen(mode);
  }
  void LineOutput(CallSite site, std::string_view text) {
    calls_.Enter(site);
    console_.LineOutput(text);
  }
  void SelectChannel(CallSite site, int channelNumber) {
    calls_.Enter(site);
    console_.SelectChannel(channelNumber);
  }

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
    reader_.ReadTextField(Element(array, subscript));
  }
  void ReadNumberField(CallSite site, std::span<float> array, float subscript) {
    calls_.Enter(site);
    reader_.ReadNumberField(Element(array, subscript));
  }
  void EndFieldRead() noexcept { reader_.EndFieldRead(); }

  // --- Texts and numbers.
  Text MakeText(CallSite site, std::string_view bytes) {
    calls_.Enter(site);
    return Text(space_, bytes);
  }
  void AppendText(CallSite site, Text& text, std::string_view bytes) {
    calls_.Enter(site);
    text.Append(space_, bytes);
  }
  // The first `count` bytes of a text; a negative count raises 5.
  std::string_view LeftPart(CallSite site, const Text& text, int count) {
    calls_.Enter(site);
    return LeftPartView(text, count);
  }
  NumberChars NumberText(CallSite site, float value) {
    calls_.Enter(site);
    return FormatNumber(value);
  }

  // The main program's own operations that can fail (the sort's division)
  // name their site here.
  CallTracker& Calls() { return calls_; }

  // The main program returns to the frame: a failure of the shutdown, which
  // closes the channels still open, reports `site`.
  void ReturnToFrame(CallSite site) { calls_.Enter(site); }

 private:
  // Subscripts are whole numbers held as singles, so the conversion is exact.
  template <typename T>
  static T& Element(std::span<T> array, float subscript) {
    const auto index = static_cast<std::ptrdiff_t>(subscript);
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(array.size())) {
      Raise(ErrorNumber::SubscriptOutOfRange);
    }
    return array[static_cast<std::size_t>(index)];
  }

  StringSpace& space_;
  ChannelSet& channels_;
  FieldReader& reader_;
  Console& console_;
  CallTracker& calls_;
};

}  // namespace dialsort
