#include "errors/Report.h"

#include <gtest/gtest.h>

namespace dialsort {
namespace {

TEST(Report, FormsByReportedValue) {
  struct Case {
    std::uint16_t value;
    ErrorLocation location;
    std::string_view bytes;
  };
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
    EXPECT_EQ(FormatReport(c.value, c.location), c.bytes) << std::hex << c.value;
  }
}

}  // namespace
}  // namespace dialsort
