#include "textio/TextOrderKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialsort {
namespace {

std::string Bytes(const char* bytes, std::size_t length) {
  return std::string(bytes, length);
}

// Every ordered pair of a set of names that meet at the key's edges: equal
// first bytes up to and past the 15 in the key, zero bytes where the key
// pads with zeros, lengths of 15, 16 and 17, bytes above 127. The keyed
// order must be text order (byte by byte as unsigned values, then length)
// for each pair, equal names included.
TEST(TextOrderKey, GivesTextOrderForEveryPair) {
  const std::string fifteen = "District of Col";  // 15 bytes, all in the key
  const std::vector<std::string> names = {
      "",
      Bytes("\0", 1),
      Bytes("\0\0", 2),
      "A",
      Bytes("A\0", 2),
      "Ohio",
      "Ohio ",
      Bytes("Ohio\0", 5),
      "New York",
      "Newark",
      "North Carolin",
      "North Dakota",
      "ABCDEFGH",   // fills the first word
      "ABCDEFGHI",  // one byte into the second
      "ABCDEFGG\xFF",
      fifteen.substr(0, 14),
      fifteen,
      fifteen + Bytes("\0", 1),  // 16 bytes, the key's text bytes equal
      fifteen + "u",
      fifteen + "v",
      fifteen + "umbia",
      fifteen + "umbib",
      fifteen + "u\xFF",
      "District of Cok",
      "\x7F",
      "\x80",
      "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
  };
  StringSpace space;
  std::vector<Text> texts;
  std::vector<TextOrderKey> keys;
  for (const std::string& name : names) {
    texts.emplace_back(space, name);
    keys.emplace_back(name);
  }
  for (std::size_t a = 0; a < names.size(); ++a) {
    for (std::size_t b = 0; b < names.size(); ++b) {
      // std::string compares its bytes as unsigned values, then by length.
      const bool greater = names[a] > names[b];
      ASSERT_EQ(TextGreater(texts[a], texts[b]), greater) << a << " / " << b;
      EXPECT_EQ(KeyedTextGreater(keys[a], keys[b], texts[a], texts[b]), greater)
          << '"' << names[a] << "\" / \"" << names[b] << '"';
    }
  }
}

}  // namespace
}  // namespace dialsort
