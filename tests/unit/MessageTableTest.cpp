/*
 * Checks LookupMessage from both sides: listed keys must give their exact text, and keys without
 * an entry must give one shared fallback text.
 */
#include "errors/MessageTable.h"

#include <gtest/gtest.h>

namespace dialsort {
namespace {

TEST(MessageTable, NumbersAndKeysFindTheirTexts) {
  struct Case {
    MessageKey key;
    std::string_view text;
  };
  // 0x1005 is 5 plus 0x1000 and must give the same text as 5. Whole texts are compared, so the
  // blanks around " at address " count.
  const Case cases[] = {
      {5, "Illegal function call"},
      {0x1005, "Illegal function call"},
      {11, "Division by zero"},
      {53, "File not found"},
      {61, "Disk full"},
      {62, "Input past end of file"},
      {75, "Path/File access error"},
      {76, "Path not found"},
      {255, "Unprintable error"},
      {0x8007, "Hit any key to return to system"},
      {0x800C, " at address "},
      {0x9800, "Requires DOS 2.10 or later"},
      {0x9802, "Out of memory"},
      {0x9007, "Out of stack space"},
  };
  for (const Case& c : cases) {
    // A failing key is printed in hexadecimal: 53 shows as 35.
    EXPECT_EQ(LookupMessage(c.key), c.text) << std::hex << c.key;
  }
}

TEST(MessageTable, NumbersWithoutEntryAreUnprintable) {
  // 0x10FE is 254 plus 0x1000, so the fallback is checked with and without that high part.
  for (MessageKey key : {0, 1, 8, 12, 26, 60, 77, 254, 0x10FE, 0x2005, 0x9999}) {
    EXPECT_EQ(LookupMessage(key), "Unprintable error") << std::hex << key;
  }
}

}  // namespace
}  // namespace dialsort
