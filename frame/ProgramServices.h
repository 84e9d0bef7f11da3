#pragma once

#include <string_view>

#include "frame/DataFileServices.h"
#include "textio/Console.h"
#include "textio/NumberText.h"

namespace dialsort {

// The services as the main program calls them: those of the data file, and
// the console, line output and the text operations of the listings. Every
// call names its call site first, as in DataFileServices.
class ProgramServices : public DataFileServices {
 public:
  ProgramServices(ServiceSet& services, Console& console)
      : DataFileServices(services), console_(console) {}

  // --- The console and line output.
  void ClearScreen(CallSite site, int mode) {
    Calls().Enter(site);
    console_.ClearScreen(mode);
  }
  void LineOutput(CallSite site, std::string_view text) {
    Calls().Enter(site);
    console_.LineOutput(text);
  }
  void SelectChannel(CallSite site, int channelNumber) {
    Calls().Enter(site);
    console_.SelectChannel(channelNumber);
  }

  // --- Texts and numbers.
  void AppendText(CallSite site, Text& text, std::string_view bytes) {
    Calls().Enter(site);
    text.Append(Space(), bytes);
  }
  // The first `count` bytes of a text; a negative count raises 5.
  std::string_view LeftPart(CallSite site, const Text& text, int count) {
    Calls().Enter(site);
    return LeftPartView(text, count);
  }
  NumberChars NumberText(CallSite site, float value) {
    Calls().Enter(site);
    return FormatNumber(value);
  }

  // The main program returns to the frame: a failure of the shutdown, which
  // closes the channels still open, reports `site`.
  void ReturnToFrame(CallSite site) { Calls().Enter(site); }

 private:
  Console& console_;
};

}  // namespace dialsort
