#include "platform/posix/PosixFileSystem.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "errors/RuntimeError.h"
#include "platform/ProcessSetup.h"
#include "platform/System.h"
#include "tests/unit/RaisedError.h"
#include "textio/ChannelSet.h"

namespace dialsort {
namespace {

using platform::FailureKind;
using platform::PosixFileSystem;
namespace fs = std::filesystem;

constexpr int kInput = 1;
constexpr int kOutput = 2;
constexpr int kDefault = -1;

using testing::RaisedNumberOrZero;

std::string FileContents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

void WriteFile(const fs::path& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

std::size_t OpenDescriptorCount() {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

// Runs each test in a fresh directory under /tmp, made the current directory
// for the test and removed after it.
class RealFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "dialsort-h1-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(directory_);
    descriptorsBefore_ = OpenDescriptorCount();
  }
  void TearDown() override {
    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore_) << "a handle was left open";
    fs::current_path(previous_);
    fs::remove_all(directory_);
  }

  fs::path directory_;
  fs::path previous_;
  std::size_t descriptorsBefore_ = 0;
  PosixFileSystem fileSystem_;
};

TEST_F(RealFiles, ReadingStopsAtTheFirstByte26) {
  WriteFile(directory_ / "AC.DAT", std::string(513, 'a') + "\x1a" + "after");
  ChannelSet channels(fileSystem_);
  channels.OpenChannel("AC.DAT", 1, kDefault, kInput);
  std::size_t delivered = 0;
  while (channels.ChannelAtEnd(1) == 0) {
    EXPECT_EQ(channels.NextByte(*channels.Find(1)), 'a');
    ++delivered;
  }
  EXPECT_EQ(delivered, 513u);
  EXPECT_EQ(channels.NextByte(*channels.Find(1)), ChannelSet::kEndOfData);
  channels.CloseAllChannels();
}

// What POSIX systems answer of a name in a missing directory: a missing
// file, for reading as for creating (the failures every system shares are
// in FileSystemContract).
TEST_F(RealFiles, ANameInAMissingDirectoryIsAMissingFile) {
  ChannelSet channels(fileSystem_);
  EXPECT_EQ(RaisedNumberOrZero([&] { channels.OpenChannel("none/x", 1, kDefault, kInput); }), 53);
  EXPECT_EQ(fileSystem_.Create((directory_ / "NONE" / "X").string()).failure,
            FailureKind::FileNotFound);
  EXPECT_FALSE(channels.AnyOpen());
}

TEST_F(RealFiles, AFullDeviceFailsWhenItsBufferIsWritten) {
  fs::create_symlink("/dev/full", directory_ / "FULL");
  ChannelSet channels(fileSystem_);
  channels.OpenChannel("full", 2, kDefault, kOutput);
  FileChannel& channel = *channels.Find(2);
  EXPECT_TRUE(channel.isDevice);
  channels.PutByte(channel, 'x');
  EXPECT_EQ(RaisedNumberOrZero([&] { channels.FlushDevice(channel); }), 57);
  EXPECT_FALSE(channels.AnyOpen());
}

TEST_F(RealFiles, AFileSizeLimitReadsAsAFullDisk) {
  platform::PrepareProcess();  // as the program does: SIGXFSZ is ignored
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  ChannelSet channels(fileSystem_);
  channels.OpenChannel("OUT", 2, kDefault, kOutput);
  const int raised = RaisedNumberOrZero([&] {
    for (int i = 0; i < 1100; ++i) {
      channels.PutByte(*channels.Find(2), 'x');
    }
  });
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(raised, 61);
  EXPECT_FALSE(channels.AnyOpen());
  EXPECT_EQ(fs::file_size(directory_ / "OUT"), 1000u);
}

// A listing on a FIFO or a pipe has no length to cut and no end to seek to:
// its bytes go straight through to the reader, and the channel closes
// without an error.
TEST_F(RealFiles, AListingOnAFifoOrAPipeIsWrittenStraightThrough) {
  ASSERT_EQ(mkfifo("FIFO", 0600), 0);
  // A reader that is there before the listing is opened, so that the open
  // does not wait for one.
  const int reader = open("FIFO", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  // Names reach the file system upper-cased, so the pipe is named by a link.
  fs::create_symlink("/proc/self/fd/" + std::to_string(pipeEnds[1]), "PIPE");
  ChannelSet channels(fileSystem_);
  channels.OpenChannel("fifo", 2, kDefault, kOutput);
  channels.OpenChannel("pipe", 3, kDefault, kOutput);
  const std::string text(600, 'x');
  for (const int number : {2, 3}) {
    FileChannel& channel = *channels.Find(number);
    EXPECT_FALSE(channel.isDevice);
    channels.PutBytes(channel, text);
  }
  EXPECT_EQ(RaisedNumberOrZero([&] { channels.CloseAllChannels(); }), 0);
  for (const int from : {reader, pipeEnds[0]}) {
    std::string got(1000, '\0');
    const ssize_t count = read(from, got.data(), got.size());
    EXPECT_EQ(count, 600);
    close(from);
  }
  close(pipeEnds[1]);
}

// Names are opened from the current directory as it stands: one whose own
// name holds backslashes and ".." is no path to anywhere else.
TEST_F(RealFiles, NamesAreOpenedInTheCurrentDirectoryWhateverItsNameHolds) {
  fs::create_directories(directory_ / "parent" / "x");
  fs::create_directories(directory_ / "victim");
  const fs::path own = directory_ / "parent" / "x\\..\\..\\victim";
  fs::create_directory(own);
  WriteFile(own / "AC.DAT", "own");
  WriteFile(directory_ / "victim" / "AC.DAT", "victim's");
  fs::current_path(own);
  ChannelSet channels(fileSystem_);
  channels.OpenChannel("AC.DAT", 1, kDefault, kInput);
  EXPECT_EQ(channels.NextByte(*channels.Find(1)), 'o');
  channels.OpenChannel("ACDATa.a", 2, kDefault, kOutput);
  channels.PutBytes(*channels.Find(2), "new");
  channels.CloseAllChannels();
  EXPECT_EQ(FileContents(own / "ACDATA.A"), "new");
  EXPECT_FALSE(fs::exists(directory_ / "victim" / "ACDATA.A"));
}

// The looks see what the names lead to without opening anything: links
// followed to the end of their chain as an open follows them, a FIFO only
// by its kind, which file a name is.
TEST_F(RealFiles, ALookFollowsLinksAndOpensNothing) {
  ASSERT_EQ(mkfifo("PIPE", 0600), 0);
  WriteFile(directory_ / "DATA", "x");
  fs::create_symlink("LINK2", "LINK1");
  fs::create_symlink("gone/NAME", "LINK2");
  fs::create_symlink("LOOP", "LOOP");
  fs::create_hard_link("DATA", "SAME");
  fs::create_symlink("DATA", "TO-DATA");

  struct Case {
    const char* name;
    const char* end;
    int links;
    platform::LookedKind kind;
    platform::FailureCause cause;
  };
  using platform::FailureCause;
  using platform::LookedKind;
  const Case cases[] = {
      {"PIPE", "", 0, LookedKind::Fifo, FailureCause::Unknown},
      {"DATA", "", 0, LookedKind::RegularFile, FailureCause::Unknown},
      {"NONE", "", 0, LookedKind::Missing, FailureCause::NoSuchFile},
      {"LINK1", "gone/NAME", 2, LookedKind::Missing, FailureCause::NoSuchFile},
      {"LOOP", "LOOP", 40, LookedKind::Other, FailureCause::LinkLoop},
      {"TO-DATA", "DATA", 1, LookedKind::RegularFile, FailureCause::Unknown},
  };
  for (const Case& c : cases) {
    const auto looked = fileSystem_.LookAt(c.name);
    ASSERT_TRUE(looked.Ok()) << c.name;
    EXPECT_EQ(looked.value.kind, c.kind) << c.name;
    EXPECT_EQ(looked.value.link.links, c.links) << c.name;
    EXPECT_EQ(looked.value.link.end, c.end) << c.name;
    EXPECT_EQ(looked.value.cause, c.cause) << c.name;
  }
  // Names of one file are one file, as the handles opened by them are.
  const platform::FileIdentity data = fileSystem_.LookAt("DATA").value.identity;
  EXPECT_TRUE(fileSystem_.LookAt("SAME").value.identity.SameFileAs(data));
  EXPECT_TRUE(fileSystem_.LookAt("TO-DATA").value.identity.SameFileAs(data));
  EXPECT_FALSE(fileSystem_.LookAt("PIPE").value.identity.SameFileAs(data));
  auto opened = fileSystem_.OpenReadOnly("SAME");
  ASSERT_TRUE(opened.Ok());
  EXPECT_TRUE(opened.value.Identity().SameFileAs(data));
  static_cast<void>(fileSystem_.Close(opened.value));
}

// What a look at a listing finds beside the kind: where a creation through
// its links would be refused, what an old file frees, the room of the file
// system, a running program's file.
TEST_F(RealFiles, AListingsProspectFollowsItsLinksAndWeighsItsRoom) {
  fs::create_symlink("LINK2", "LINK1");
  fs::create_symlink("gone/ACDATA.A", "LINK2");
  const auto chain = fileSystem_.ProbeForWriting("LINK1");
  ASSERT_TRUE(chain.Ok());
  EXPECT_EQ(chain.value.kind, platform::LookedKind::Missing);
  EXPECT_EQ(chain.value.link.end, "gone/ACDATA.A");
  EXPECT_TRUE(chain.value.creating);
  EXPECT_EQ(chain.value.failure, FailureKind::FileNotFound);
  EXPECT_EQ(chain.value.cause, platform::FailureCause::NoSuchFile);

  WriteFile(directory_ / "OLD", std::string(10000, 'o'));
  const auto old = fileSystem_.ProbeForWriting("OLD");
  ASSERT_TRUE(old.Ok());
  EXPECT_EQ(old.value.failure, FailureKind::None);
  EXPECT_GE(old.value.takenBytes, 10000u);
  const platform::FileSystemRoom& room = old.value.room;
  ASSERT_TRUE(room.known);
  EXPECT_GT(room.blockSize, 0u);
  EXPECT_EQ(room.id, fileSystem_.ProbeForWriting("NEW").value.room.id);

  // A program running from a copy of cat, which reads until the test
  // closes the pipe it reads from. A close-on-exec pipe tells when it runs:
  // its write end goes at the exec.
  fs::copy_file("/bin/cat", "RUNNING");
  fs::permissions("RUNNING", fs::perms::owner_all);
  int started[2];
  int input[2];
  ASSERT_EQ(pipe2(started, O_CLOEXEC), 0);
  ASSERT_EQ(pipe(input), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(input[0], STDIN_FILENO);
    close(input[0]);
    close(input[1]);
    execl("./RUNNING", "RUNNING", nullptr);
    static_cast<void>(write(started[1], "!", 1));
    _exit(127);
  }
  close(started[1]);
  close(input[0]);
  char failed = 0;
  const ssize_t said = read(started[0], &failed, 1);
  close(started[0]);
  const auto running = fileSystem_.ProbeForWriting("RUNNING");
  close(input[1]);
  waitpid(child, nullptr, 0);
  ASSERT_EQ(said, 0) << "the program did not start";
  ASSERT_TRUE(running.Ok());
  EXPECT_EQ(running.value.failure, FailureKind::SharingViolation);
  EXPECT_EQ(running.value.cause, platform::FailureCause::RunningProgram);
}

TEST(ShownDirectory, TheDirectoriesOfTheCommandLineAreJoinedAsTheSystemJoinsThem) {
  const struct {
    std::vector<std::string_view> directories;
    const char* shown;
  } cases[] = {
      {{}, ""},
      {{"data"}, "data/"},
      {{"data/"}, "data/"},
      {{"../a", "b"}, "../a/b/"},
      {{"a", "/tmp/x", "y"}, "/tmp/x/y/"},
      {{"/"}, "/"},
      {{"my data"}, "my data/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ShownDirectory(c.directories), c.shown) << c.shown;
  }
}

}  // namespace
}  // namespace dialsort
