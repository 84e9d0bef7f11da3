#include "textio/Text.h"

#include <gtest/gtest.h>

#include <string>

#include "errors/RuntimeError.h"
#include "tests/unit/RaisedError.h"

namespace dialsort {
namespace {

using testing::RaisedBy;

TEST(Text, JoinLeftPartAndLengthKeepEveryByte) {
  StringSpace space;
  const Text name(space, std::string("Io\0wa\xFF", 6));
  const Text pad(space, std::string(21, ' '));
  const Text filled = Join(name, LeftPart(pad, 18 - static_cast<int>(name.Length())));
  EXPECT_EQ(filled.Length(), 18u);
  EXPECT_EQ(filled.View(), std::string("Io\0wa\xFF", 6) + std::string(12, ' '));
  EXPECT_EQ(LeftPart(pad, 0).Length(), 0u);
  EXPECT_EQ(LeftPart(pad, 40).Length(), 21u);
}

TEST(Text, LimitsRaiseIllegalFunctionCall) {
  StringSpace space(1 << 20);
  const Text pad(space, "   ");
  EXPECT_EQ(RaisedBy([&] { LeftPart(pad, -1); }), ErrorNumber::IllegalFunctionCall);
  const Text big(space, std::string(Text::kMaxLength, 'x'));
  EXPECT_EQ(Join(big, Text()).Length(), Text::kMaxLength);
  EXPECT_EQ(RaisedBy([&] { Join(big, pad); }), ErrorNumber::IllegalFunctionCall);
  EXPECT_EQ(RaisedBy([&] { Text(space, std::string(Text::kMaxLength + 1, 'x')); }),
            ErrorNumber::IllegalFunctionCall);
}

TEST(Text, StringSpaceBoundsLiveBytesAndTakesThemBack) {
  StringSpace space(1000 * 18 + 100);
  {
    std::vector<Text> names;
    for (int row = 0; row < 1000; ++row) {
      names.emplace_back(space, std::string(18, 'n'));
    }
    EXPECT_EQ(space.Used(), 18000u);
    EXPECT_EQ(RaisedBy([&] { Text(space, std::string(101, 'x')); }), ErrorNumber::OutOfStringSpace);
    Text copy = names[0];
    std::swap(names[1], names[2]);  // exchanges claim nothing more
    EXPECT_EQ(space.Used(), 18018u);
  }
  EXPECT_EQ(space.Used(), 0u);
}

TEST(Text, OrderIsByUnsignedBytesThenLength) {
  StringSpace space;
  auto t = [&](std::string bytes) { return Text(space, bytes); };
  EXPECT_TRUE(TextGreater(t("Newark"), t("New York")));
  EXPECT_TRUE(TextGreater(t("Iowa"), t("IOWA")));
  EXPECT_TRUE(TextGreater(t("Ohio "), t("Ohio")));
  EXPECT_TRUE(TextGreater(t("A"), Text()));
  EXPECT_TRUE(TextGreater(t("\x80"), t("\x7F")));
  EXPECT_FALSE(TextGreater(t("Ohio"), t("Ohio")));
  EXPECT_FALSE(TextGreater(Text(), Text()));
}

TEST(Text, GrowingAndClearingClaimExactlyTheBytesHeld) {
  StringSpace space(100);
  Text line;
  for (int piece = 0; piece < 9; ++piece) {
    line.Append(space, "0123456789");
  }
  EXPECT_EQ(line.Length(), 90u);
  EXPECT_EQ(space.Used(), 90u);
  EXPECT_EQ(line.View().substr(80), "0123456789");
  // A piece that does not fit leaves the text as it was.
  EXPECT_EQ(RaisedBy([&] { line.Append(space, "0123456789!"); }), ErrorNumber::OutOfStringSpace);
  EXPECT_EQ(line.Length(), 90u);
  EXPECT_EQ(space.Used(), 90u);
  line.Clear();
  EXPECT_EQ(space.Used(), 0u);
  line.Append(space, "Iowa");
  EXPECT_EQ(line.View(), "Iowa");
  Text moved = std::move(line);
  EXPECT_EQ(moved.View(), "Iowa");
  EXPECT_EQ(space.Used(), 4u);
}

// Bytes of the text itself, appended: inline, into its own room, and where
// the text must grow into new room (which frees the bytes being appended).
TEST(Text, AppendingBytesOfTheSameTextIsSafe) {
  StringSpace space;
  Text text(space, "Iowa");
  text.Append(space, text.View());
  EXPECT_EQ(text.View(), "IowaIowa");
  text.Append(space, text.View());
  EXPECT_EQ(text.View(), "IowaIowaIowaIowa");
  text.Append(space, text.View().substr(4, 8));
  EXPECT_EQ(text.View(), "IowaIowaIowaIowaIowaIowa");
  text.Append(space, "!");
  text.Append(space, text.View().substr(0, 1));
  EXPECT_EQ(text.View(), "IowaIowaIowaIowaIowaIowa!I");
  // From a room of its own into a larger one.
  text.Append(space, text.View());
  EXPECT_EQ(text.View(), "IowaIowaIowaIowaIowaIowa!IIowaIowaIowaIowaIowaIowa!I");
  EXPECT_EQ(space.Used(), text.Length());
}

}  // namespace
}  // namespace dialsort
