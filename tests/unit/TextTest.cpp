/*
 * Checks that Text keeps its bytes and orders them as unsigned values, and that its StringSpace
 * counts just the bytes that live texts hold. Each case declares its space before the texts in it,
 * so that the texts are destroyed first. Refusals go through RaisedBy, whose result is compared
 * with the expected error number; some cases then read the length or the count again to see that
 * nothing changed.
 */
#include "textio/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "errors/RuntimeError.h"
#include "tests/unit/RaisedError.h"

namespace dialsort {
namespace {

using testing::RaisedBy;

TEST(Text, LeftPartViewAndLengthKeepEveryByte) {
  StringSpace space;
  // The length is given because a string made from the bare literal would end at the zero byte, as
  // "Io".
  const Text name(space, std::string("Io\0wa\xFF", 6));
  const Text pad(space, std::string(21, ' '));
  EXPECT_EQ(name.Length(), 6u);
  EXPECT_EQ(LeftPartView(name, 6), std::string("Io\0wa\xFF", 6));
  EXPECT_EQ(LeftPartView(pad, 18 - static_cast<int>(name.Length())), std::string(12, ' '));
  EXPECT_EQ(LeftPartView(pad, 0).size(), 0u);
  EXPECT_EQ(LeftPartView(pad, 40).size(), 21u);
}

TEST(Text, LimitsRaiseIllegalFunctionCall) {
  // The space must hold kMaxLength bytes, so that the refusal comes from the length limit and not
  // as OutOfStringSpace.
  StringSpace space(1 << 20);
  const Text pad(space, "   ");
  EXPECT_EQ(RaisedBy([&] { LeftPartView(pad, -1); }), ErrorNumber::IllegalFunctionCall);
  Text big(space, std::string(Text::kMaxLength, 'x'));
  EXPECT_EQ(RaisedBy([&] { big.Append(space, "x"); }), ErrorNumber::IllegalFunctionCall);
  EXPECT_EQ(big.Length(), Text::kMaxLength);
  EXPECT_EQ(RaisedBy([&] { Text(space, std::string(Text::kMaxLength + 1, 'x')); }),
            ErrorNumber::IllegalFunctionCall);
}

TEST(Text, StringSpaceBoundsLiveBytesAndTakesThemBack) {
  StringSpace space(1000 * 18 + 100);
  {
    std::vector<Text> names;
    names.reserve(1000);
    for (int row = 0; row < 1000; ++row) {
      names.emplace_back(space, std::string(18, 'n'));
    }
    EXPECT_EQ(space.Used(), 18000u);
    // 18,000 of 18,100 bytes are taken, so 101 more is one too many. The 18-byte copy below then
    // fits, and the count of 18,018 shows that the refused text left no claim behind.
    EXPECT_EQ(RaisedBy([&] { Text(space, std::string(101, 'x')); }), ErrorNumber::OutOfStringSpace);
    Text copy = names[0];
    std::swap(names[1], names[2]);  // exchanges claim nothing more
    EXPECT_EQ(space.Used(), 18018u);
  }
  EXPECT_EQ(space.Used(), 0u);
}

TEST(Text, OrderIsByUnsignedBytesThenLength) {
  StringSpace space;
  auto t = [&](std::string_view bytes) { return Text(space, bytes); };
  EXPECT_TRUE(TextGreater(t("Newark"), t("New York")));
  EXPECT_TRUE(TextGreater(t("Iowa"), t("IOWA")));
  EXPECT_TRUE(TextGreater(t("Ohio "), t("Ohio")));
  EXPECT_TRUE(TextGreater(t("A"), Text()));
  // As signed values 0x80 would be -128 and come below 0x7F.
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
  // A move hands the claim over: 4 bytes stay in use, where a copy would make it 8.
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
  // Twice 26 bytes make 52; a larger count would mean that room given up while growing was still
  // claimed.
  EXPECT_EQ(space.Used(), text.Length());
}

}  // namespace
}  // namespace dialsort
