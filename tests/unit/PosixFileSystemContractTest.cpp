/*
 * Runs the shared FileSystemContract suite against the real PosixFileSystem. The subject class
 * hands the suite that file system, along with helpers that prepare and inspect files by other
 * means, so the two can be held against each other. Relative names given to the helpers resolve in
 * the current directory, which belongs to the whole process, so two subjects must not be alive at
 * once.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/posix/PosixFileSystem.h"
#include "tests/unit/FileSystemContract.h"

namespace dialsort::testing {
namespace {

namespace fs = std::filesystem;

// A fresh directory under /tmp, the current directory while the case runs.
class PosixSubject {
 public:
  static constexpr bool kProbeTellsDevices = true;
  static constexpr bool kTellsCauses = true;

  PosixSubject() : previous_(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / "dialsort-contract-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable string.
    if (mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "no directory for the case";
    }
    directory_ = pattern;
    fs::current_path(directory_);
  }
  PosixSubject(const PosixSubject&) = delete;
  PosixSubject& operator=(const PosixSubject&) = delete;
  ~PosixSubject() {
    // Leaves the directory before it is removed.
    fs::current_path(previous_);
    std::error_code ignored;
    // The error_code form reports a failed removal without throwing out of the destructor.
    fs::remove_all(directory_, ignored);
  }

  platform::FileSystem& Files() { return files_; }
  static void AddFile(const std::string& name, std::string_view contents) {
    std::ofstream(name, std::ios::binary) << contents;
  }
  static void AddDirectory(const std::string& name) { fs::create_directory(name); }
  static std::string Contents(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }
  static bool Exists(const std::string& name) { return fs::exists(name); }
  static bool Protect(const std::string& name) {
    // Root may write despite mode 0444; access then succeeds and the result is false.
    return ::chmod(name.c_str(), 0444) == 0 && ::access(name.c_str(), W_OK) != 0;
  }
  static std::string NullDevice() { return "/dev/null"; }

 private:
  fs::path previous_;
  fs::path directory_;
  platform::PosixFileSystem files_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Posix, FileSystemContract, PosixSubject);

}  // namespace
}  // namespace dialsort::testing
