#include "errors/Report.h"

#include <span>

#include "errors/MessageTable.h"
#include "platform/Bytes.h"

namespace dialsort {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Reported values from 9400h on run their text straight into "module ";
// from 9800h on there is no location at all.
constexpr MessageKey kFirstRunOnValue = FirstKeyOfClass(message_class::kRunOn);
constexpr MessageKey kFirstStartUpValue = FirstKeyOfClass(message_class::kStartUp);

void AppendHex4(std::string& out, std::uint16_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) {
    out.push_back(kDigits[(value >> shift) & 0xF]);
  }
}

void Write(platform::StandardStreams& streams, std::string_view bytes) {
  streams.WriteOutput(platform::AsBytes(bytes));
}

}  // namespace

std::string FormatReport(std::uint16_t reportedValue, ErrorLocation location) {
  std::string report(kLineEnd);
  report += LookupMessage(reportedValue);
  if (reportedValue < kFirstStartUpValue) {
    if (reportedValue < kFirstRunOnValue) {
      report += LookupMessage(message_key::kIn);
    }
    report += LookupMessage(message_key::kModule);
    report += kModuleName;
    report += LookupMessage(message_key::kAtAddress);
    AppendHex4(report, location.codeBlock);
    report.push_back(':');
    AppendHex4(report, location.callSite);
  }
  report += kLineEnd;
  return report;
}

void WriteReport(platform::StandardStreams& streams, std::uint16_t reportedValue,
                 ErrorLocation location) {
  Write(streams, FormatReport(reportedValue, location));
}

void ExitPause(platform::StandardStreams& streams, bool inputRedirected, bool outputRedirected) {
  if (inputRedirected || outputRedirected) {
    return;
  }
  std::string prompt(kLineEnd);
  prompt += LookupMessage(message_key::kHitAnyKey);
  Write(streams, prompt);
  streams.WaitForKey();
  Write(streams, kLineEnd);
}

}  // namespace dialsort
