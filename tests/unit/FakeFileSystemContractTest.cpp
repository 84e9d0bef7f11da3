/*
 * Runs the shared file-system contract cases against the fake: the suite reaches it through
 * FakeSubject, which puts plain names under /work/ and hands out the fake itself by Files().
 */
#include "fakes/FakeFileSystem.h"
#include "tests/unit/FileSystemContract.h"

namespace dialsort::testing {
namespace {

// The fake's own current directory, /work, holds each case's files.
class FakeSubject {
 public:
  static constexpr bool kProbeTellsDevices = true;
  static constexpr bool kTellsCauses = false;

  // The path must stay the same as the one NullDevice() returns.
  FakeSubject() { files_.AddDevice("/dev/null", platform::FakeFileSystem::DeviceKind::Null); }

  platform::FileSystem& Files() { return files_; }
  void AddFile(const std::string& name, std::string_view contents) {
    files_.AddFile(kDirectory + name, contents);
  }
  void AddDirectory(const std::string& name) { files_.AddDirectory(kDirectory + name); }
  std::string Contents(const std::string& name) { return files_.Contents(kDirectory + name); }
  bool Exists(const std::string& name) { return files_.Exists(kDirectory + name); }
  bool Protect(const std::string& name) {
    files_.Protect(kDirectory + name);
    return true;
  }
  static std::string NullDevice() { return "/dev/null"; }

 private:
  // Names are appended as they are, so the closing slash is needed: F becomes /work/F.
  inline static const std::string kDirectory = "/work/";
  platform::FakeFileSystem files_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, FileSystemContract, FakeSubject);

}  // namespace
}  // namespace dialsort::testing
