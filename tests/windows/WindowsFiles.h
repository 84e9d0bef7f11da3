#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace dialsort::testing {

inline std::string FileContents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

inline void WriteFileContents(const std::filesystem::path& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

// Opens a file as another program would, with the sharing it asks for.
inline HANDLE OpenAsAnotherProgram(const std::filesystem::path& path, DWORD access, DWORD share) {
  return CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// Whether no handle of this process holds the file any more: only then can
// it be opened with no sharing at all.
inline bool NothingHolds(const std::filesystem::path& path) {
  const HANDLE alone = OpenAsAnotherProgram(path, GENERIC_READ, 0);
  if (alone == INVALID_HANDLE_VALUE) {
    return false;
  }
  CloseHandle(alone);
  return true;
}

// Runs each test in a fresh directory under the temporary directory, made
// the current directory for the test and removed after it.
class InFreshDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    directory_ = std::filesystem::temp_directory_path() /
                 ("dialsort-" + std::to_string(GetCurrentProcessId()) + "-" + test->name());
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directory(directory_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  std::filesystem::path directory_;
  std::filesystem::path previous_;
};

}  // namespace dialsort::testing
