/*
 * Checks an error report as exact bytes, and the pause that can follow it, without running the
 * program. FormatReport turns a reported value and a location into the report's text, first for
 * chosen values and then for the whole 16-bit range, with LookupMessage supplying the expected
 * wording. ExitPause runs against fake streams that record output, discarded keys and waits.
 */
#include "errors/Report.h"

#include <gtest/gtest.h>

#include <string>

#include "errors/MessageTable.h"
#include "fakes/FakeStandardStreams.h"
#include "textio/ExitPause.h"

namespace dialsort {
namespace {

TEST(Report, FormsByReportedValue) {
  struct Case {
    std::uint16_t value;
    ErrorLocation location;
    std::string_view bytes;
  };
  // Segment and offset are four uppercase hex digits, zero-padded: 0x00D9 gives 00D9. From 0x9800
  // on, the report is the message alone, though a location is still passed.
  const Case cases[] = {
      {53, {0x1F4C, 0x00D9}, "\r\nFile not found in module DIALSORT at address 1F4C:00D9\r\n"},
      {5,
       {0x0000, 0xABCD},
       "\r\nIllegal function call in module DIALSORT at address 0000:ABCD\r\n"},
      {255, {0xFFFF, 0x0001}, "\r\nUnprintable error in module DIALSORT at address FFFF:0001\r\n"},
      {200, {0x1F4C, 0x0010}, "\r\nUnprintable error in module DIALSORT at address 1F4C:0010\r\n"},
      {0x9007,
       {0x1F4C, 0x0010},
       "\r\nOut of stack space in module DIALSORT at address 1F4C:0010\r\n"},
      {0x9400, {0x1F4C, 0x0010}, "\r\nNo line number in module DIALSORT at address 1F4C:0010\r\n"},
      {0x9800, {0x1F4C, 0x0010}, "\r\nRequires DOS 2.10 or later\r\n"},
      {0x9802, {0x1F4C, 0x0010}, "\r\nOut of memory\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatReport(c.value, c.location).View(), c.bytes) << std::hex << c.value;
  }
}

// The report is built in fixed room, with no memory to ask for: every
// reported value's report fits whole, its text and location included.
TEST(Report, EveryReportFitsItsFixedRoom) {
  // The counter is wider than the reported value: a 16-bit one would wrap from 0xFFFF to 0 and
  // never end the loop.
  for (unsigned value = 1; value <= 0xFFFF; ++value) {
    const auto reported = static_cast<std::uint16_t>(value);
    const std::string_view text = LookupMessage(reported);
    const ReportBytes formatted = FormatReport(reported, {0xFFFF, 0xFFFF});
    const std::string_view report = formatted.View();
    ASSERT_TRUE(report.starts_with("\r\n" + std::string(text))) << std::hex << value;
    // Text cut for lack of room would lose this ending; 0x97FF is the last value that shows an
    // address.
    ASSERT_TRUE(report.ends_with(value < 0x9800 ? "FFFF:FFFF\r\n" : "\r\n")) << std::hex << value;
  }
}

TEST(Report, ThePauseDiscardsTypedKeysThenWritesItsPromptAndWaitsForOneKey) {
  platform::FakeStandardStreams streams;
  ExitPause(streams, false, false);
  EXPECT_EQ(streams.Output(), "\r\nHit any key to return to system\r\n");
  // Before the prompt: a console that gathers the keys of the run does it
  // before the prompt shows.
  EXPECT_EQ(streams.keysDiscardedAfterWrites, std::vector<std::size_t>{0});
  EXPECT_EQ(streams.keyWaits, 1u);
  // Either flag alone suppresses the pause. The same streams are reused, so the counts must stay
  // at the first call's 1.
  ExitPause(streams, true, false);
  ExitPause(streams, false, true);
  EXPECT_EQ(streams.keyWaits, 1u);
  EXPECT_EQ(streams.keysDiscardedAfterWrites.size(), 1u);
}

}  // namespace
}  // namespace dialsort
