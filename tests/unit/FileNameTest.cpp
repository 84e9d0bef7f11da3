#include "textio/FileName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/RuntimeError.h"
#include "platform/PathLimit.h"

namespace dialsort {
namespace {

struct NameCase {
  std::string name;
  std::string expanded;  // empty: an error is raised
  int error = 0;
};

ExpandedName ExpandOrFail(const std::string& name, int& error) {
  error = 0;
  try {
    return ExpandFileName(name);
  } catch (const RuntimeError& raised) {
    error = static_cast<int>(raised.Number());
  }
  return {};
}

// The current directory is never spelled out: a relative name stays
// relative, for the file system to take from the directory as it stands.
TEST(FileName, ExpandsUpperCasedNamesRelativeToTheCurrentDirectoryOrFromTheRoot) {
  const std::vector<NameCase> cases = {
      {"AC.DAT", "AC.DAT"},
      {"ACDATa.a", "ACDATA.A"},
      {"sub/list.n", "SUB/LIST.N"},
      {"sub\\list.n", "SUB/LIST.N"},
      {"/tmp/ac.dat", "/TMP/AC.DAT"},
      {"\\tmp\\ac.dat", "/TMP/AC.DAT"},
      {"./a//b/./c", "A/B/C"},
      {"a/../b", "B"},
      {"/a/../b", "/B"},
      {"a/..", "."},
      {".", "."},
      {"/", "/"},
      {"/a/..", "/"},
      // A ".." that reaches back past the name's own start is left for the
      // file system: it steps up from the current directory.
      {"..", ".."},
      {"../etc/x", "../ETC/X"},
      {"a/../../b/../c", "../C"},
      {"../../x", "../../X"},
      {" a b ", " A B "},
      {"caf\xe9.txt", "CAF\xe9.TXT"},
      {"d*r/x?y/f", "D*R/X?Y/F"},
      {".profile", ".PROFILE"},
  };
  for (const NameCase& c : cases) {
    int error = 0;
    const ExpandedName result = ExpandOrFail(c.name, error);
    EXPECT_EQ(error, 0) << c.name;
    EXPECT_EQ(result.path, c.expanded) << c.name;
    EXPECT_FALSE(result.namesDevice) << c.name;
  }
}

TEST(FileName, RefusesBadNames) {
  std::vector<NameCase> cases = {
      {"", "", 52},
      {"/..", "", 64},
      {"/a/../..", "", 64},
      {"\\..\\x", "", 64},
      {"a.b.c", "", 64},
      {"x/a.b.c/y", "", 64},
      {"...", "", 64},
      {"*.dat", "", 64},
      {"sub/ac.d?t", "", 64},
      {"A:AC.DAT", "", 64},
      {"LPT4:", "", 64},
      {"tab\there", "", 64},
      {std::string("nul\0", 4), "", 64},
  };
  for (const char bad : std::string("\"+,:;<=>[]|")) {
    cases.push_back({std::string("a") + bad + "b", "", 64});
  }
  for (const NameCase& c : cases) {
    int error = 0;
    ExpandOrFail(c.name, error);
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST(FileName, DeviceNamesAreRecognisedBeforeAnyOtherRule) {
  for (const std::string name :
       {"KYBD:", "scrn:", "Cons:x", "COM1:", "com2:", "LPT1:", "lpt2:<>", "LPT3:", "pipe:"}) {
    int error = 0;
    EXPECT_TRUE(ExpandOrFail(name, error).namesDevice) << name;
    EXPECT_EQ(error, 0) << name;
  }
}

// The limit is the system's, on the name as given: the current directory's
// own length plays no part.
TEST(FileName, ExpandedNameMustLeaveRoomForTheTerminatingZero) {
  const std::size_t longest = platform::kPathLimit - 1;
  int error = 0;
  EXPECT_EQ(ExpandOrFail(std::string(longest, 'A'), error).path.size(), longest);
  EXPECT_EQ(error, 0);
  ExpandOrFail(std::string(longest + 1, 'A'), error);
  EXPECT_EQ(error, 64);
  EXPECT_EQ(ExpandOrFail("/" + std::string(longest - 1, 'A'), error).path.size(), longest);
  EXPECT_EQ(error, 0);
  ExpandOrFail("/" + std::string(longest, 'A'), error);
  EXPECT_EQ(error, 64);
}

}  // namespace
}  // namespace dialsort
