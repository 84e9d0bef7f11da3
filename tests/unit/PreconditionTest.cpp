#include "platform/Precondition.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "fakes/FakeFileSystem.h"
#include "platform/NoTerminal.h"
#include "textio/ConsoleScreen.h"
#include "textio/DigitWord.h"
#include "textio/Extended.h"

namespace dialsort {
namespace {

// Each precondition that the code asserts, broken once, ends the process
// with the line that names it, in the builds that check them (Debug and the
// sanitizer build); the others skip.
class Preconditions : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef DIALSORT_ASSERTIONS
    GTEST_SKIP() << "preconditions are checked in Debug and sanitizer builds only";
#endif
  }
};

// Values the compiler cannot know, so that each call is made as the program
// makes it.
volatile int shiftOf = 0;
volatile int countOf = 0;

constexpr const char* kFailed = "dialsort: precondition failed: ";

TEST_F(Preconditions, AShiftOutsideOneToSixtyFour) {
  for (const int shift : {0, 65}) {
    shiftOf = shift;
    EXPECT_DEATH(extended_detail::ShiftRounded(1, shiftOf), kFailed) << shift;
  }
}

TEST_F(Preconditions, ADigitCountOutsideOneToEight) {
  for (const int count : {0, 9}) {
    countOf = count;
    EXPECT_DEATH(digit_word::ValueOfLeadingDigits(0x3030303030303030, countOf), kFailed) << count;
  }
}

TEST_F(Preconditions, AValueTooLargeForADouble) {
  volatile std::int32_t exponent = 1024;
  EXPECT_DEATH(RoundToDouble(Extended{std::uint64_t{1} << 63, exponent}), kFailed);
}

TEST_F(Preconditions, ACellOutsideTheScreen) {
  platform::NoTerminal terminal;
  const ConsoleScreen screen(terminal);
  const struct {
    int row;
    int column;
  } outside[] = {{0, 1}, {screen.Rows() + 1, 1}, {1, 0}, {1, screen.Width() + 1}};
  for (const auto& at : outside) {
    EXPECT_DEATH(screen.Cell(at.row, at.column), kFailed) << at.row << "," << at.column;
  }
}

TEST_F(Preconditions, AHandleOfAnotherFileSystem) {
  platform::FakeFileSystem opener;
  platform::FakeFileSystem other;
  opener.AddFile("/work/AC.DAT", "x");
  auto opened = opener.OpenReadOnly("/work/AC.DAT");
  ASSERT_TRUE(opened.Ok());
  std::uint8_t into[4];
  EXPECT_DEATH(static_cast<void>(other.Read(opened.value, into)), kFailed);
  EXPECT_TRUE(opener.Close(opened.value).Ok());
}

}  // namespace
}  // namespace dialsort
