#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DataFileCheck.h"
#include "app/DialsortProgram.h"
#include "fakes/FakeStandardStreams.h"
#include "frame/CheckFrame.h"
#include "frame/RunFrame.h"
#include "platform/windows/HeldFileWait.h"
#include "platform/windows/WindowsFileSystem.h"
#include "tests/windows/WindowsFiles.h"

namespace dialsort {
namespace {

using platform::kWaitsForAHeldFile;
using testing::FileContents;
using testing::NothingHolds;
using testing::OpenAsAnotherProgram;
using testing::WriteFileContents;

// Another program's hold on a file, with no sharing at all, that lets go
// at the open's first failed try (when `brief`), or never: the wait of the
// file system under test, which notes each wait it was asked for and sleeps
// for none.
class Holder final : public platform::HeldFileWait {
 public:
  Holder() = default;  // holds nothing
  Holder(const char* name, bool brief)
      : held_(OpenAsAnotherProgram(name, GENERIC_READ | GENERIC_WRITE, 0)), brief_(brief) {}
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  ~Holder() { LetGo(); }

  bool Holds() const { return held_ != INVALID_HANDLE_VALUE; }
  void Wait(DWORD milliseconds) override {
    waits.push_back(milliseconds);
    if (brief_) {
      LetGo();
    }
  }
  void LetGo() {
    if (held_ != INVALID_HANDLE_VALUE) {
      CloseHandle(held_);
      held_ = INVALID_HANDLE_VALUE;
    }
  }

  std::vector<DWORD> waits;

 private:
  HANDLE held_ = INVALID_HANDLE_VALUE;
  bool brief_ = false;
};

class HeldFiles : public testing::InFreshDirectory {
 protected:
  void SetUp() override {
    InFreshDirectory::SetUp();
    WriteFileContents("AC.DAT", FileContents(DIALSORT_EXAMPLES "/AC.DAT"));
  }

  // A whole run with redirected standard streams on the real file system.
  static int Run(platform::HeldFileWait& wait, platform::FakeStandardStreams& streams) {
    platform::WindowsFileSystem files(wait);
    streams.inputIsTerminal = false;
    streams.outputIsTerminal = false;
    return StartUp(platform::Os{files, streams, nullptr}, kDialsortProgram);
  }
};

// A program that holds a listing for a moment is waited out: the run tries
// the open again and succeeds with the listings it would have written
// anyway. One that holds it for good still stops the run with 70, after
// every wait of the rule, which add up to less than a second.
TEST_F(HeldFiles, ABriefHoldIsWaitedOutAndALastingOneIsPermissionDenied) {
  Holder none;
  platform::FakeStandardStreams plain;
  ASSERT_EQ(Run(none, plain), 0);
  const std::string nameListing = FileContents("ACDATA.A");
  const std::string codeListing = FileContents("ACDATA.N");
  ASSERT_FALSE(nameListing.empty());
  EXPECT_TRUE(none.waits.empty());

  for (const char* listing : {"ACDATA.A", "ACDATA.N"}) {
    Holder brief(listing, true);
    ASSERT_TRUE(brief.Holds());
    platform::FakeStandardStreams streams;
    EXPECT_EQ(Run(brief, streams), 0) << listing << ": " << streams.errorOutput;
    EXPECT_EQ(brief.waits, std::vector<DWORD>{kWaitsForAHeldFile.front()}) << listing;
    EXPECT_EQ(FileContents("ACDATA.A"), nameListing) << listing;
    EXPECT_EQ(FileContents("ACDATA.N"), codeListing) << listing;
  }

  Holder lasting("ACDATA.A", false);
  ASSERT_TRUE(lasting.Holds());
  platform::FakeStandardStreams streams;
  EXPECT_EQ(Run(lasting, streams), 70);
  EXPECT_NE(streams.Output().find("Permission denied"), std::string::npos) << streams.Output();
  EXPECT_EQ(lasting.waits,
            std::vector<DWORD>(kWaitsForAHeldFile.begin(), kWaitsForAHeldFile.end()));
  DWORD waited = 0;
  for (const DWORD wait : lasting.waits) {
    waited += wait;
  }
  EXPECT_LT(waited, 1000u);
  lasting.LetGo();
  EXPECT_EQ(FileContents("ACDATA.A"), nameListing);
}

// --check opens an existing listing as a run would, to see another
// program's hold, and reports the 70 the run would give; the file keeps its
// bytes and its time, and a missing listing is not created.
TEST_F(HeldFiles, TheCheckSeesAHeldListingAndChangesNothing) {
  WriteFileContents("ACDATA.A", "an old listing\r\n");
  FILETIME before{};
  {
    const HANDLE file = OpenAsAnotherProgram("ACDATA.A", GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    GetFileTime(file, nullptr, nullptr, &before);
    CloseHandle(file);
  }
  struct Case {
    const char* what;
    bool held;
    int status;
    const char* finding;  // in the check's output
  };
  const Case cases[] = {
      {"held for good", true, 1,
       "ACDATA.A: another program is using it and does not let a run write it (error 70)"},
      {"not held", false, 0, "no problem found"},
  };
  for (const Case& c : cases) {
    Holder holder("ACDATA.A", false);
    if (!c.held) {
      holder.LetGo();
    }
    platform::WindowsFileSystem files(holder);
    platform::FakeStandardStreams streams;
    EXPECT_EQ(RunCheck(platform::Os{files, streams, nullptr}, CheckDataFile), c.status) << c.what;
    EXPECT_NE(streams.Output().find(c.finding), std::string::npos)
        << c.what << ": " << streams.Output();
    EXPECT_EQ(holder.waits.size(), c.held ? kWaitsForAHeldFile.size() : 0u) << c.what;
    holder.LetGo();
    EXPECT_EQ(FileContents("ACDATA.A"), "an old listing\r\n") << c.what;
    FILETIME after{};
    const HANDLE file = OpenAsAnotherProgram("ACDATA.A", GENERIC_READ, FILE_SHARE_READ);
    GetFileTime(file, nullptr, nullptr, &after);
    CloseHandle(file);
    EXPECT_EQ(CompareFileTime(&before, &after), 0) << c.what;
    EXPECT_TRUE(NothingHolds("ACDATA.A")) << c.what;
    EXPECT_EQ(GetFileAttributesW(L"ACDATA.N"), INVALID_FILE_ATTRIBUTES) << c.what;
  }
}

}  // namespace
}  // namespace dialsort
