#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/windows/WindowsFileSystem.h"
#include "tests/unit/FileSystemContract.h"
#include "tests/windows/WindowsFiles.h"

namespace dialsort::testing {
namespace {

namespace fs = std::filesystem;

// Removes a case's directory, read-only files and all (Windows refuses to
// delete a read-only file).
void RemoveCaseDirectory(const fs::path& directory) {
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(directory, ignored)) {
    SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  fs::remove_all(directory, ignored);
}

// A fresh directory under the temporary directory, the current directory
// while the case runs.
class WindowsSubject {
 public:
  static constexpr bool kProbeTellsDevices = false;
  static constexpr bool kTellsCauses = true;

  WindowsSubject() : previous_(fs::current_path()) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    directory_ =
        fs::temp_directory_path() /
        ("dialsort-contract-" + std::to_string(GetCurrentProcessId()) + "-" + test->name());
    RemoveCaseDirectory(directory_);
    fs::create_directory(directory_);
    fs::current_path(directory_);
  }
  WindowsSubject(const WindowsSubject&) = delete;
  WindowsSubject& operator=(const WindowsSubject&) = delete;
  ~WindowsSubject() {
    fs::current_path(previous_);
    RemoveCaseDirectory(directory_);
  }

  platform::FileSystem& Files() { return files_; }
  static void AddFile(const std::string& name, std::string_view contents) {
    WriteFileContents(name, std::string(contents));
  }
  static void AddDirectory(const std::string& name) { fs::create_directory(name); }
  static std::string Contents(const std::string& name) { return FileContents(name); }
  static bool Exists(const std::string& name) { return fs::exists(name); }
  // The read-only attribute; a user that may write such a file all the same
  // (the superuser under Wine) gets it opened.
  static bool Protect(const std::string& name) {
    const std::wstring wide = fs::path(name).wstring();
    if (SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY) == 0) {
      return false;
    }
    const HANDLE writer = OpenAsAnotherProgram(name, GENERIC_WRITE, FILE_SHARE_READ);
    if (writer == INVALID_HANDLE_VALUE) {
      return true;
    }
    CloseHandle(writer);
    return false;
  }
  static std::string NullDevice() { return "NUL"; }

 private:
  fs::path previous_;
  fs::path directory_;
  platform::WindowsFileSystem files_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Windows, FileSystemContract, WindowsSubject);

}  // namespace
}  // namespace dialsort::testing
