/*
 * Builds the bytes of a failure report in a fixed buffer and writes them to standard output in one
 * call. FormatReport looks up the message and its linking words in the message table, and the
 * reported value decides how much of the location follows.
 */
#include "errors/Report.h"

#include "errors/MessageTable.h"
#include "platform/Bytes.h"

namespace dialsort {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Reported values from 9400h on run their text straight into "module ";
// from 9800h on there is no location at all.
constexpr MessageKey kFirstRunOnValue = FirstKeyOfClass(message_class::kRunOn);
constexpr MessageKey kFirstStartUpValue = FirstKeyOfClass(message_class::kStartUp);

void Write(platform::StandardStreams& streams, std::string_view bytes) {
  streams.WriteOutput(platform::AsBytes(bytes));
}

}  // namespace

ReportBytes FormatReport(std::uint16_t reportedValue, ErrorLocation location) {
  ReportBytes report;
  report << kLineEnd;
  report << LookupMessage(reportedValue);
  if (reportedValue < kFirstStartUpValue) {
    // The text of 9400h, "No line number in ", already ends in " in ", so adding that piece would
    // double it.
    if (reportedValue < kFirstRunOnValue) {
      report << LookupMessage(message_key::kIn);
    }
    report << LookupMessage(message_key::kModule);
    report << kModuleName;
    report << LookupMessage(message_key::kAtAddress);
    // Block 1Ah and call site 2Fh print as 001A:002F.
    report.Hex(location.codeBlock, 4) << ":";
    report.Hex(location.callSite, 4);
  }
  report << kLineEnd;
  return report;
}

void WriteReport(platform::StandardStreams& streams, std::uint16_t reportedValue,
                 ErrorLocation location) {
  Write(streams, FormatReport(reportedValue, location).View());
}

}  // namespace dialsort
