#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dialsort {
namespace {

namespace fs = std::filesystem;

// How one run of the built program under an address-space limit ended.
struct Ending {
  int status = -1;  // the exit status, -1 when a signal ended it
  int signal = 0;
  std::string out;
  std::string err;
};

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// Runs the program in `directory` with standard input on /dev/null, its
// output and errors in files there, and at most `limit` bytes of address
// space (0: no limit).
Ending RunLimited(const fs::path& directory, bool check, rlim_t limit) {
  const fs::path out = directory / "out";
  const fs::path err = directory / "err";
  const pid_t child = ::fork();
  if (child == 0) {
    const int input = ::open("/dev/null", O_RDONLY);
    const int output = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errors = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (input < 0 || output < 0 || errors < 0 || ::chdir(directory.c_str()) != 0 ||
        ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(errors, 2) < 0) {
      std::_Exit(125);
    }
    const rlimit bytes{limit, limit};
    if (limit != 0 && ::setrlimit(RLIMIT_AS, &bytes) != 0) {
      std::_Exit(125);
    }
    const char* arguments[] = {DIALSORT_PROGRAM, check ? "--check" : nullptr, nullptr};
    ::execv(DIALSORT_PROGRAM, const_cast<char* const*>(arguments));
    std::_Exit(126);
  }
  Ending ending;
  int how = 0;
  if (child < 0 || ::waitpid(child, &how, 0) != child) {
    ADD_FAILURE() << "the program could not be run";
    return ending;
  }
  if (WIFEXITED(how)) {
    ending.status = WEXITSTATUS(how);
  } else if (WIFSIGNALED(how)) {
    ending.signal = WTERMSIG(how);
  }
  ending.out = Contents(out);
  ending.err = Contents(err);
  return ending;
}

// The program never ran: the system could not load its image (the process
// ends by SIGSEGV inside the exec, before a byte of its own), or the dynamic
// loader could not map it and its libraries. The limit is below what any
// process of it needs to start.
bool DidNotStart(const Ending& ending) {
  const bool loaderRefused =
      ending.status == 127 &&
      (ending.err.find("error while loading shared libraries") != std::string::npos ||
       ending.err.find("cannot allocate TLS") != std::string::npos);
  const bool imageRefused = ending.signal == SIGSEGV && ending.out.empty() && ending.err.empty();
  return loaderRefused || imageRefused;
}

// Each way the program may end without memory, and the normal end.
enum class Way { NotStarted, Normal, Report, CheckCannotGoOn, NoMemoryLine, Other };

Way WayOf(const Ending& ending, bool check) {
  if (DidNotStart(ending)) {
    return Way::NotStarted;
  }
  if (ending.status == 0 && ending.err.empty()) {
    return Way::Normal;
  }
  if (ending.status == 7 && ending.err == "dialsort: no memory left (error 7)\n") {
    return Way::NoMemoryLine;
  }
  if (check && ending.status == 1 &&
      ending.err == "dialsort: --check: no memory left (error 7)\n") {
    return Way::CheckCannotGoOn;
  }
  if (!check && ending.status == 7 &&
      ending.out.find("\r\nOut of memory in module DIALSORT at address ") != std::string::npos &&
      ending.err.ends_with("(error 7)\n") && ending.err.find('\n') == ending.err.size() - 1) {
    return Way::Report;
  }
  return Way::Other;
}

class MemoryLimit : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "dialsort-memory-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  // Sweeps the limit from below the least a process of the program needs
  // to start up to well past the least a whole run or check needs, in steps
  // of a page: every run must end normally, with the report of error 7, or
  // with the one line of no memory and status 7, never by a signal (an
  // abort, a core dump).
  void Sweep(const fs::path& data, bool check) {
    fs::copy_file(data, directory_ / "AC.DAT", fs::copy_options::overwrite_existing);
    const Ending free = RunLimited(directory_, check, 0);
    if (free.status == 125 || free.status == 126 || free.status == 127) {
      GTEST_SKIP() << "the program cannot be started from here";
    }
    ASSERT_EQ(WayOf(free, check), Way::Normal) << free.err;
    constexpr rlim_t kCoarse = rlim_t{64} * 1024;
    constexpr rlim_t kPage = 4096;
    // An emulator (qemu-user) keeps the limit from its process: nothing to
    // sweep then.
    if (WayOf(RunLimited(directory_, check, kCoarse), check) == Way::Normal) {
      GTEST_SKIP() << "an address-space limit does not take effect here";
    }
    // The least limit at which the program runs at all, to the coarse step;
    // the sweep starts below it.
    rlim_t limit = kCoarse;
    while (DidNotStart(RunLimited(directory_, check, limit))) {
      ASSERT_LT(limit, rlim_t{64} << 20) << "the program does not start under any limit";
      limit += kCoarse;
    }
    limit = limit > 2 * kCoarse ? limit - 2 * kCoarse : kPage;
    int seen[static_cast<int>(Way::Other) + 1] = {};
    int normalInARow = 0;
    bool started = false;
    for (; normalInARow < 16; limit += kPage) {
      const Ending ending = RunLimited(directory_, check, limit);
      Way way = WayOf(ending, check);
      // Once the program has run, a larger limit lets it run too.
      if (way == Way::NotStarted && started) {
        way = Way::Other;
      }
      started = started || way != Way::NotStarted;
      ++seen[static_cast<int>(way)];
      normalInARow = way == Way::Normal ? normalInARow + 1 : 0;
      ASSERT_NE(way, Way::Other) << "limit " << limit << ": status " << ending.status << ", signal "
                                 << ending.signal << ", standard error \"" << ending.err << "\"";
    }
    // The sweep went from no start at all to runs that need no more.
    EXPECT_GT(seen[static_cast<int>(Way::NotStarted)], 0);
    EXPECT_GT(seen[static_cast<int>(Way::Normal)], 0);
    EXPECT_GT(seen[static_cast<int>(Way::NoMemoryLine)] + seen[static_cast<int>(Way::Report)] +
                  seen[static_cast<int>(Way::CheckCannotGoOn)],
              0);
  }

  fs::path directory_;
};

TEST_F(MemoryLimit, ARunEndsWithErrorSevenWhateverTheLimit) {
  for (const char* data : {"worked-run.dat", "thousand-records.dat"}) {
    SCOPED_TRACE(data);
    Sweep(fs::path(DIALSORT_FIXTURES) / data, false);
  }
}

TEST_F(MemoryLimit, TheCheckEndsWithErrorSevenWhateverTheLimit) {
  for (const char* data : {"worked-run.dat", "thousand-records.dat"}) {
    SCOPED_TRACE(data);
    Sweep(fs::path(DIALSORT_FIXTURES) / data, true);
  }
}

}  // namespace
}  // namespace dialsort
