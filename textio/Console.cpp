#include "textio/Console.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "errors/RuntimeError.h"
#include "platform/Bytes.h"

namespace dialsort {
namespace {

constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;

// Puts the output target back on the console when a line is done, whether it
// was written or its writing raised.
class TargetBackOnConsole {
 public:
  explicit TargetBackOnConsole(int& target) : target_(target) {}
  TargetBackOnConsole(const TargetBackOnConsole&) = delete;
  TargetBackOnConsole& operator=(const TargetBackOnConsole&) = delete;
  ~TargetBackOnConsole() { target_ = Console::kConsoleTarget; }

 private:
  int& target_;
};

}  // namespace

Console::Console(platform::Terminal* terminal, platform::StandardStreams& streams,
                 ChannelSet& channels)
    : streams_(streams), channels_(channels), screen_(terminal ? *terminal : noTerminal_) {}

void Console::ConsoleStart() {
  screen_.ConsoleStart();
}

void Console::DetectRedirection() {
  outputRedirected_ = !streams_.OutputIsTerminal();
  inputRedirected_ = !streams_.InputIsConsoleKeyboard();
}

void Console::ClearScreen(int /*mode*/) {
  screen_.ClearScreen();
}

void Console::LineOutput(std::string_view text) {
  if (outputTarget_ != kConsoleTarget) {
    LineToChannel(text);
  } else if (outputRedirected_) {
    LineToRedirectedOutput(text);
  } else {
    screen_.WriteLine(text);
  }
}

void Console::SelectChannel(int channelNumber) {
  if (!IsChannelNumber(channelNumber)) {
    Raise(ErrorNumber::BadFileNameOrNumber);
  }
  const FileChannel* channel = channels_.Find(channelNumber);
  if (channel == nullptr) {
    Raise(ErrorNumber::BadFileNameOrNumber);
  }
  if (channel->mode == ChannelMode::Input) {
    Raise(ErrorNumber::BadFileMode);
  }
  outputTarget_ = channelNumber;
}

void Console::ResetOutputTarget() noexcept {
  outputTarget_ = kConsoleTarget;
}

void Console::PrepareForReport() {
  screen_.PrepareForReport();
}

void Console::RestoreConsole() {
  screen_.RestoreConsole();
}

void Console::LineToRedirectedOutput(std::string_view text) {
  // Line ends are CR LF; a byte 0 is not written; everything else unchanged.
  // The whole line reaches standard output in one write.
  std::string& bytes = redirectedLine_;
  bytes.clear();
  const auto lineEnd = [&] {
    bytes.push_back(static_cast<char>(kCarriageReturn));
    bytes.push_back(static_cast<char>(kLineFeed));
    redirectedColumn_ = 1;
  };
  const int room = screen_.Width() - redirectedColumn_ + 1;
  const auto roomLeft = static_cast<std::size_t>(room);
  if (redirectedColumn_ != 1 &&
      (text.size() >= ConsoleScreen::kNeverFits || text.size() > roomLeft)) {
    lineEnd();
  }
  // Runs of ordinary bytes go over whole; only 0, 10 and 13 are changed.
  const auto changed = [](char byte) {
    return byte == 0 || byte == static_cast<char>(kLineFeed) ||
           byte == static_cast<char>(kCarriageReturn);
  };
  while (!text.empty()) {
    const std::size_t run =
        static_cast<std::size_t>(std::find_if(text.begin(), text.end(), changed) - text.begin());
    bytes.append(text.substr(0, run));
    redirectedColumn_ += static_cast<int>(run);
    if (run == text.size()) {
      break;
    }
    if (text[run] != 0) {
      lineEnd();
    }
    text.remove_prefix(run + 1);
  }
  lineEnd();
  streams_.WriteOutput(platform::AsBytes(bytes));
}

void Console::LineToChannel(std::string_view text) {
  const TargetBackOnConsole targetBack(outputTarget_);
  FileChannel* channel = channels_.Find(outputTarget_);
  if (channel == nullptr) {
    Raise(ErrorNumber::BadFileNameOrNumber);
  }
  // A channel of limited width breaks before a text that does not fit in the
  // rest of its line; the width 255 means no limit.
  if (channel->lineWidth != FileChannel::kNoLineWidth && channel->column != 0 &&
      (text.size() >= ConsoleScreen::kNeverFits ||
       channel->column + text.size() > channel->lineWidth)) {
    channels_.PutByte(*channel, kCarriageReturn);
    channels_.PutByte(*channel, kLineFeed);
  }
  channels_.PutBytes(*channel, text);
  channels_.PutBytes(*channel, kChannelLineEnd);
  if (channel->isDevice) {
    channels_.FlushDevice(*channel);
  }
}

}  // namespace dialsort
