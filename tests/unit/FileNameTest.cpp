#include "textio/FileName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeFileSystem.h"
#include "platform/PathLimit.h"
#include "errors/RuntimeError.h"

namespace dialsort {
namespace {

using platform::FakeFileSystem;
using platform::FsOperation;

struct NameCase {
  std::string name;
  std::string expanded;  // empty: an error is raised
  int error = 0;
};

ExpandedName ExpandOrFail(const std::string& name, FakeFileSystem& fs, int& error) {
  error = 0;
  try {
    return ExpandFileName(name, fs);
  } catch (const RuntimeError& raised) {
    error = static_cast<int>(raised.Number());
  }
  return {};
}

TEST(FileName, ExpandsUpperCasedNamesInTheCurrentDirectoryOrFromTheRoot) {
  const std::vector<NameCase> cases = {
      {"AC.DAT", "/work/AC.DAT"},
      {"ACDATa.a", "/work/ACDATA.A"},
      {"sub/list.n", "/work/SUB/LIST.N"},
      {"sub\\list.n", "/work/SUB/LIST.N"},
      {"/tmp/ac.dat", "/TMP/AC.DAT"},
      {"\\tmp\\ac.dat", "/TMP/AC.DAT"},
      {"./a//b/./c", "/work/A/B/C"},
      {"../etc/x", "/ETC/X"},
      {"/a/../b", "/B"},
      {"..", "/"},
      {" a b ", "/work/ A B "},
      {"caf\xe9.txt", "/work/CAF\xe9.TXT"},
      {"d*r/x?y/f", "/work/D*R/X?Y/F"},
      {".profile", "/work/.PROFILE"},
  };
  for (const NameCase& c : cases) {
    FakeFileSystem fs;
    int error = 0;
    const ExpandedName result = ExpandOrFail(c.name, fs, error);
    EXPECT_EQ(error, 0) << c.name;
    EXPECT_EQ(result.path, c.expanded) << c.name;
    EXPECT_FALSE(result.namesDevice) << c.name;
  }
}

TEST(FileName, RefusesBadNames) {
  std::vector<NameCase> cases = {
      {"", "", 52},      {"../../x", "", 64},    {"/..", "", 64},
      {"a.b.c", "", 64}, {"x/a.b.c/y", "", 64},  {"...", "", 64},
      {"*.dat", "", 64}, {"sub/ac.d?t", "", 64}, {"A:AC.DAT", "", 64},
      {"LPT4:", "", 64}, {"tab\there", "", 64},  {std::string("nul\0", 4), "", 64},
  };
  for (const char bad : std::string("\"+,:;<=>[]|")) {
    cases.push_back({std::string("a") + bad + "b", "", 64});
  }
  for (const NameCase& c : cases) {
    FakeFileSystem fs;
    int error = 0;
    ExpandOrFail(c.name, fs, error);
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST(FileName, DeviceNamesAreRecognisedBeforeAnyOtherRule) {
  for (const std::string name :
       {"KYBD:", "scrn:", "Cons:x", "COM1:", "com2:", "LPT1:", "lpt2:<>", "LPT3:", "pipe:"}) {
    FakeFileSystem fs;
    int error = 0;
    EXPECT_TRUE(ExpandOrFail(name, fs, error).namesDevice) << name;
    EXPECT_EQ(error, 0) << name;
    EXPECT_EQ(fs.CallCount(), 0u) << name;
  }
}

TEST(FileName, CurrentDirectoryIsUsedAsGivenAndOnlyWhenNeeded) {
  FakeFileSystem fs;
  fs.SetCurrentDirectory("/Home/Mixed Case;1/");
  int error = 0;
  EXPECT_EQ(ExpandOrFail("ac.dat", fs, error).path, "/Home/Mixed Case;1/AC.DAT");
  EXPECT_EQ(ExpandOrFail("../x", fs, error).path, "/Home/X");
  EXPECT_EQ(fs.CallsOf(FsOperation::CurrentDirectory).size(), 2u);
  EXPECT_EQ(ExpandOrFail("/x", fs, error).path, "/X");
  EXPECT_EQ(fs.CallsOf(FsOperation::CurrentDirectory).size(), 2u);

  fs.SetCurrentDirectory("/");
  EXPECT_EQ(ExpandOrFail("x", fs, error).path, "/X");

  fs.Fail(FsOperation::CurrentDirectory, platform::FailureKind::Other);
  ExpandOrFail("x", fs, error);
  EXPECT_EQ(error, 68);
}

TEST(FileName, ExpandedNameMustLeaveRoomForTheTerminatingZero) {
  FakeFileSystem fs;
  fs.SetCurrentDirectory("/w");
  // "/w/" and the name: the longest path the system takes has kPathLimit - 1
  // characters.
  const std::size_t room = platform::kPathLimit - 1 - 3;
  int error = 0;
  EXPECT_EQ(ExpandOrFail(std::string(room, 'A'), fs, error).path.size(), platform::kPathLimit - 1);
  EXPECT_EQ(error, 0);
  ExpandOrFail(std::string(room + 1, 'A'), fs, error);
  EXPECT_EQ(error, 64);
}

}  // namespace
}  // namespace dialsort
