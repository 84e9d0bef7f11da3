// Every allocation that a whole run makes, made to fail, one per run: the
// global operator new of this program fails the n-th allocation of the run
// with std::bad_alloc (and, in a second sweep, every allocation after it
// too, as when memory stays exhausted). Each run must end with status 0 (the
// failure hit nothing that matters: listings and standard output as in the
// clean run) or with the report of 7 "Out of memory" and status 7; never a
// crash or std::terminate. Either way no handle stays open and the terminal
// is put back. The test doubles' own allocations do not count: they stand
// for the system, whose own calls allocate nothing on the process's heap
// (the real file system's one allocation, the mode it keeps for a terminal
// opened as a channel, is made before the mode is changed).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <string>
#include <string_view>

#include "app/CallSites.h"
#include "app/DialsortProgram.h"
#include "app/ProgramFlow.h"
#include "fakes/FakeTerminalDevice.h"
#include "frame/RunFrame.h"
#include "platform/terminal/TerminalRenderer.h"
#include "tests/unit/InProcessRun.h"

namespace {

// What the replaced operator new does: while armed, it counts the
// allocations made outside the test doubles and fails the one numbered
// failAt (0: none), or with `persistent` every one from it on.
struct AllocationFaults {
  bool armed = false;
  int exemptDepth = 0;
  std::size_t counted = 0;
  std::size_t failAt = 0;
  bool persistent = false;
};
constinit AllocationFaults faults;

// Marks a call into a test double, whose allocations do not count.
class Exempt {
 public:
  Exempt() { ++faults.exemptDepth; }
  Exempt(const Exempt&) = delete;
  Exempt& operator=(const Exempt&) = delete;
  ~Exempt() { --faults.exemptDepth; }
};

}  // namespace

// Kept out of line, so that the compiler does not pair the malloc and free
// inside them with the new and delete of the code that calls them.
#define DIALSORT_OUT_OF_LINE __attribute__((noinline))

DIALSORT_OUT_OF_LINE void* operator new(std::size_t size) {
  if (faults.armed && faults.exemptDepth == 0) {
    ++faults.counted;
    if (faults.counted == faults.failAt ||
        (faults.persistent && faults.failAt != 0 && faults.counted > faults.failAt)) {
      throw std::bad_alloc();
    }
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}
DIALSORT_OUT_OF_LINE void* operator new[](std::size_t size) {
  return ::operator new(size);
}
DIALSORT_OUT_OF_LINE void operator delete(void* memory) noexcept {
  std::free(memory);
}
DIALSORT_OUT_OF_LINE void operator delete[](void* memory) noexcept {
  std::free(memory);
}
DIALSORT_OUT_OF_LINE void operator delete(void* memory, std::size_t /*size*/) noexcept {
  std::free(memory);
}
DIALSORT_OUT_OF_LINE void operator delete[](void* memory, std::size_t /*size*/) noexcept {
  std::free(memory);
}

namespace dialsort {
namespace {

using platform::FileHandle;
using platform::OsResult;
using platform::Unit;

// The test doubles behind walls that exempt their allocations.
class ExemptFileSystem final : public platform::FileSystem {
 public:
  explicit ExemptFileSystem(platform::FileSystem& inner) : inner_(inner) {}
  OsResult<FileHandle> OpenReadOnly(const std::string& path) override {
    const Exempt exempt;
    return inner_.OpenReadOnly(path);
  }
  OsResult<FileHandle> OpenWriteOnly(const std::string& path) override {
    const Exempt exempt;
    return inner_.OpenWriteOnly(path);
  }
  OsResult<FileHandle> Create(const std::string& path) override {
    const Exempt exempt;
    return inner_.Create(path);
  }
  OsResult<std::size_t> Read(const FileHandle& handle, std::span<std::uint8_t> into) override {
    const Exempt exempt;
    return inner_.Read(handle, into);
  }
  OsResult<std::size_t> Write(const FileHandle& handle,
                              std::span<const std::uint8_t> bytes) override {
    const Exempt exempt;
    return inner_.Write(handle, bytes);
  }
  OsResult<Unit> CutAtCurrentPosition(const FileHandle& handle) override {
    const Exempt exempt;
    return inner_.CutAtCurrentPosition(handle);
  }
  OsResult<Unit> SeekToEnd(const FileHandle& handle) override {
    const Exempt exempt;
    return inner_.SeekToEnd(handle);
  }
  OsResult<Unit> Close(FileHandle& handle) override {
    const Exempt exempt;
    return inner_.Close(handle);
  }
  OsResult<bool> IsCharacterDevice(const FileHandle& handle) override {
    const Exempt exempt;
    return inner_.IsCharacterDevice(handle);
  }
  OsResult<Unit> SetRawMode(const FileHandle& handle) override {
    const Exempt exempt;
    return inner_.SetRawMode(handle);
  }
  OsResult<platform::WriteProspect> ProbeForWriting(const std::string& path) override {
    const Exempt exempt;
    return inner_.ProbeForWriting(path);
  }
  OsResult<platform::FileLook> LookAt(const std::string& path) override {
    const Exempt exempt;
    return inner_.LookAt(path);
  }
  OsResult<Unit> VisitNames(const std::string& directory, platform::NameVisitor& visitor) override {
    const Exempt exempt;
    return inner_.VisitNames(directory, visitor);
  }

 private:
  platform::FileSystem& inner_;
};

class ExemptStreams final : public platform::StandardStreams {
 public:
  explicit ExemptStreams(platform::StandardStreams& inner) : inner_(inner) {}
  bool OutputIsTerminal() override {
    const Exempt exempt;
    return inner_.OutputIsTerminal();
  }
  bool InputIsConsoleKeyboard() override {
    const Exempt exempt;
    return inner_.InputIsConsoleKeyboard();
  }
  void WriteOutput(std::span<const std::uint8_t> bytes) override {
    const Exempt exempt;
    inner_.WriteOutput(bytes);
  }
  platform::OutputFailure FirstOutputFailure() const override {
    return inner_.FirstOutputFailure();
  }
  void WriteError(std::span<const std::uint8_t> bytes) override {
    const Exempt exempt;
    inner_.WriteError(bytes);
  }
  bool ErrorIsOutput() override { return inner_.ErrorIsOutput(); }
  void WaitForKey() override { inner_.WaitForKey(); }

 private:
  platform::StandardStreams& inner_;
};

class ExemptDevice final : public platform::TerminalDevice {
 public:
  explicit ExemptDevice(platform::TerminalDevice& inner) : inner_(inner) {}
  std::optional<platform::TerminalSize> Size() override { return inner_.Size(); }
  void Write(std::span<const std::uint8_t> bytes) override {
    const Exempt exempt;
    inner_.Write(bytes);
  }
  void ArmRestore(std::span<const std::uint8_t> undo) override {
    const Exempt exempt;
    inner_.ArmRestore(undo);
  }
  void DisarmRestore() override {
    const Exempt exempt;
    inner_.DisarmRestore();
  }
  bool RepaintDue() override { return inner_.RepaintDue(); }

 private:
  platform::TerminalDevice& inner_;
};

// Where the screen goes: a terminal that is also standard output, a
// terminal beside a redirected standard output, or no terminal at all.
enum class Screen : std::uint8_t { Interactive, TerminalAndRedirected, NoTerminal };

// One whole run in this process with the n-th allocation failing (0: none).
struct SweepRun {
  testing::InProcessRun run;
  platform::FakeTerminalDevice device;
  std::size_t allocations = 0;

  SweepRun(std::string_view data, Screen screen) : run(data, screen == Screen::Interactive) {
    device.size = platform::TerminalSize{80, 25};
    withTerminal = screen != Screen::NoTerminal;
  }

  void Start(std::size_t failAt, bool persistent = false) {
    ExemptFileSystem files(run.files);
    ExemptStreams streams(run.streams);
    ExemptDevice exemptDevice(device);
    platform::TerminalRenderer renderer(exemptDevice);
    const platform::Os os{files, streams, withTerminal ? &renderer : nullptr};
    faults = AllocationFaults{true, 0, 0, failAt, persistent};
    run.status = StartUp(os, kDialsortProgram);
    allocations = faults.counted;
    faults.armed = false;
  }

  bool withTerminal = false;
};

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr std::string_view kOutOfMemoryReport = "\r\nOut of memory in module DIALSORT at address ";

void Sweep(const char* name, const std::string& data, Screen screen, bool persistent = false) {
  SweepRun clean(data, screen);
  clean.Start(0);
  ASSERT_EQ(clean.run.status, 0) << "the clean run failed";
  const std::string output = clean.run.streams.Output();
  const std::string nameListing = clean.run.files.Contents("/work/ACDATA.A");
  const std::string codeListing = clean.run.files.Contents("/work/ACDATA.N");
  ASSERT_FALSE(nameListing.empty());
  ASSERT_FALSE(codeListing.empty());
  ASSERT_GT(clean.allocations, 0u);

  std::size_t unharmed = 0;
  std::size_t reported = 0;
  std::size_t leftToTheEnd = 0;
  for (std::size_t failAt = 1; failAt <= clean.allocations; ++failAt) {
    SweepRun run(data, screen);
    run.Start(failAt, persistent);
    SCOPED_TRACE("allocation " + std::to_string(failAt) + " of " +
                 std::to_string(clean.allocations));
    const std::string shown = run.run.streams.Output();
    EXPECT_EQ(run.run.files.OpenHandleCount(), 0u);
    if (persistent && run.device.restoreNeeded) {
      // With no memory left at all the console may not get to put the
      // terminal back itself; the bytes armed for an abrupt end are then
      // written when the terminal is let go at the process's end.
      EXPECT_EQ(run.device.undoBytes, platform::TerminalRenderer::kRestoreSequence);
      EXPECT_EQ(run.run.status, 7);
      ++leftToTheEnd;
    } else {
      EXPECT_FALSE(run.device.restoreNeeded) << "the terminal was not put back";
    }
    if (run.run.status == 0) {
      ++unharmed;
      EXPECT_EQ(shown, output);
      EXPECT_EQ(run.run.files.Contents("/work/ACDATA.A"), nameListing);
      EXPECT_EQ(run.run.files.Contents("/work/ACDATA.N"), codeListing);
      continue;
    }
    ++reported;
    EXPECT_EQ(run.run.status, 7);
    EXPECT_NE(shown.find(kOutOfMemoryReport), std::string::npos)
        << "no report of 7; standard output ends with "
        << shown.substr(shown.size() - std::min<std::size_t>(shown.size(), 80));
  }
  std::cout << "[ allocation sweep ] " << name << ": " << clean.allocations << " allocations, "
            << reported << " runs reported 7, " << unharmed << " ran unharmed, " << leftToTheEnd
            << " left the terminal to the end of the process\n";
  EXPECT_GT(reported, 0u);
}

const std::string kWorkedRun = ReadWholeFile(DIALSORT_FIXTURES "/worked-run.dat");
const std::string kExampleData = ReadWholeFile(DIALSORT_EXAMPLES "/AC.DAT");

TEST(AllocationSweep, WorkedRunOnAnInteractiveTerminal) {
  Sweep("worked run, interactive", kWorkedRun, Screen::Interactive);
}

TEST(AllocationSweep, ExampleDataOnAnInteractiveTerminal) {
  Sweep("example data, interactive", kExampleData, Screen::Interactive);
}

TEST(AllocationSweep, ExampleDataRedirectedBesideATerminal) {
  Sweep("example data, redirected beside a terminal", kExampleData, Screen::TerminalAndRedirected);
}

TEST(AllocationSweep, ExampleDataWithoutATerminal) {
  Sweep("example data, no terminal", kExampleData, Screen::NoTerminal);
}

TEST(AllocationSweep, MemoryThatStaysExhausted) {
  Sweep("example data, interactive, every later allocation failing too", kExampleData,
        Screen::Interactive, true);
  Sweep("example data, redirected beside a terminal, every later allocation failing too",
        kExampleData, Screen::TerminalAndRedirected, true);
}

// A record whose name is too long fails the run with a report of its own;
// running out of memory on the way to it or in its shutdown is still a
// report of 7 or no harm.
TEST(AllocationSweep, ARunThatFailsOnItsOwn) {
  const std::string data =
      "Alabama,205\r\nAlaska,907\r\nArizona,602\r\nA Name Of Nineteen.,999\r\nOhio,216\r\n"
      "Utah,801\r\n";
  SweepRun clean(data, Screen::Interactive);
  clean.Start(0);
  ASSERT_EQ(clean.run.status, 5);
  for (std::size_t failAt = 1; failAt <= clean.allocations; ++failAt) {
    SweepRun run(data, Screen::Interactive);
    run.Start(failAt);
    SCOPED_TRACE("allocation " + std::to_string(failAt));
    EXPECT_TRUE(run.run.status == 5 || run.run.status == 7) << run.run.status;
    EXPECT_EQ(run.run.files.OpenHandleCount(), 0u);
    EXPECT_FALSE(run.device.restoreNeeded);
  }
}

}  // namespace
}  // namespace dialsort
