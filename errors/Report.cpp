#include "errors/Report.h"

#include <algorithm>

#include "errors/MessageTable.h"
#include "platform/Bytes.h"

namespace dialsort {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Reported values from 9400h on run their text straight into "module ";
// from 9800h on there is no location at all.
constexpr MessageKey kFirstRunOnValue = FirstKeyOfClass(message_class::kRunOn);
constexpr MessageKey kFirstStartUpValue = FirstKeyOfClass(message_class::kStartUp);

void AppendHex4(FixedText& out, std::uint16_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) {
    out.Append(kDigits.substr((value >> shift) & 0xF, 1));
  }
}

void Write(platform::StandardStreams& streams, std::string_view bytes) {
  streams.WriteOutput(platform::AsBytes(bytes));
}

}  // namespace

void FixedText::Append(std::string_view bytes) {
  const std::size_t count = std::min(bytes.size(), kCapacity - length_);
  std::copy_n(bytes.begin(), count, bytes_.begin() + static_cast<std::ptrdiff_t>(length_));
  length_ += count;
}

FixedText FormatReport(std::uint16_t reportedValue, ErrorLocation location) {
  FixedText report;
  report.Append(kLineEnd);
  report.Append(LookupMessage(reportedValue));
  if (reportedValue < kFirstStartUpValue) {
    if (reportedValue < kFirstRunOnValue) {
      report.Append(LookupMessage(message_key::kIn));
    }
    report.Append(LookupMessage(message_key::kModule));
    report.Append(kModuleName);
    report.Append(LookupMessage(message_key::kAtAddress));
    AppendHex4(report, location.codeBlock);
    report.Append(":");
    AppendHex4(report, location.callSite);
  }
  report.Append(kLineEnd);
  return report;
}

void WriteReport(platform::StandardStreams& streams, std::uint16_t reportedValue,
                 ErrorLocation location) {
  Write(streams, FormatReport(reportedValue, location).View());
}

void ExitPause(platform::StandardStreams& streams, bool inputRedirected, bool outputRedirected) {
  if (inputRedirected || outputRedirected) {
    return;
  }
  FixedText prompt;
  prompt.Append(kLineEnd);
  prompt.Append(LookupMessage(message_key::kHitAnyKey));
  Write(streams, prompt.View());
  streams.WaitForKey();
  Write(streams, kLineEnd);
}

}  // namespace dialsort
