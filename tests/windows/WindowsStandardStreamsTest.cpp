/*
 * Holds the standard streams to real files, pipes, NUL and the console by swapping this process's
 * standard handles for the length of a scope. The streams object is built before any swap and is
 * never handed a handle, so the cases pass only if it works with whatever handle is in place at
 * the time of a call. A case closes the handles it opened only after the guards have put the old
 * ones back. The first output failure stays in the object for the rest of a test, which makes the
 * order of the writes matter.
 */
#include "platform/windows/WindowsStandardStreams.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/Bytes.h"
#include "platform/ProcessSetup.h"
#include "tests/windows/WindowsFiles.h"

namespace dialsort {
namespace {

using platform::FailureKind;
using platform::WindowsStandardStreams;
using testing::FileContents;

// Puts one standard handle in place for a test and the process's own back
// after it.
class StandardHandleInPlace {
 public:
  // The old handle is read in the initializers, before the body replaces it.
  StandardHandleInPlace(DWORD which, HANDLE handle) : which_(which), saved_(GetStdHandle(which)) {
    SetStdHandle(which, handle);
  }
  // A copy would put the saved handle back a second time, perhaps over one placed later.
  StandardHandleInPlace(const StandardHandleInPlace&) = delete;
  StandardHandleInPlace& operator=(const StandardHandleInPlace&) = delete;
  // Only the slot is restored; the handle that was placed stays open and is the caller's to close.
  ~StandardHandleInPlace() { SetStdHandle(which_, saved_); }

 private:
  DWORD which_;
  HANDLE saved_;
};

// The default disposition creates the file or empties an existing one. Sharing for writing lets a
// test open the same file a second time while this handle is open.
HANDLE OpenForWriting(const wchar_t* name, DWORD disposition = CREATE_ALWAYS) {
  return CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Gives a second handle value for the same open file or pipe, with the same access; each of the
// two has to be closed.
HANDLE Duplicate(HANDLE handle) {
  HANDLE copy = nullptr;
  DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  return copy;
}

// A new object is made for each test, so a failure kept by one cannot reach the next.
class WindowsStreams : public testing::InFreshDirectory {
 protected:
  WindowsStandardStreams streams_;
};

// A file, the NUL device and a pipe are redirected, for standard output and
// for standard input alike.
TEST_F(WindowsStreams, FilesNulAndPipesAreRedirected) {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_NE(CreatePipe(&reader, &writer, nullptr, 0), 0);
  const HANDLE file = OpenForWriting(L"OUT");
  const HANDLE nul = OpenForWriting(L"NUL", OPEN_EXISTING);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_NE(nul, INVALID_HANDLE_VALUE);
  struct Case {
    const char* what;
    HANDLE output;
    HANDLE input;
  };
  // The file and NUL handles are open for writing only, yet stand in as input too: the answer must
  // not depend on being able to read. NUL is the delicate case, as Windows gives it the same file
  // type as a console, FILE_TYPE_CHAR.
  for (const Case& c :
       {Case{"a file", file, file}, Case{"NUL", nul, nul}, Case{"a pipe", writer, reader}}) {
    // Both guards end with each pass of the loop, so no slot still holds one of these handles when
    // they are closed below.
    const StandardHandleInPlace output(STD_OUTPUT_HANDLE, c.output);
    const StandardHandleInPlace input(STD_INPUT_HANDLE, c.input);
    EXPECT_FALSE(streams_.OutputIsTerminal()) << c.what;
    EXPECT_FALSE(streams_.InputIsConsoleKeyboard()) << c.what;
  }
  for (const HANDLE handle : {reader, writer, file, nul}) {
    CloseHandle(handle);
  }
}

// The console is the terminal; a test process has one only when it runs on
// one (under Wine: on a pseudo-terminal).
TEST_F(WindowsStreams, TheConsoleIsNoRedirection) {
  // CONOUT$ and CONIN$ reach the console itself even when the standard handles are redirected, and
  // cannot be opened when the process has none.
  const HANDLE output =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  const HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (output == INVALID_HANDLE_VALUE || input == INVALID_HANDLE_VALUE) {
    GTEST_SKIP() << "this process has no console";
  }
  {
    const StandardHandleInPlace placedOutput(STD_OUTPUT_HANDLE, output);
    const StandardHandleInPlace placedInput(STD_INPUT_HANDLE, input);
    EXPECT_TRUE(streams_.OutputIsTerminal());
    EXPECT_TRUE(streams_.InputIsConsoleKeyboard());
  }
  CloseHandle(output);
  CloseHandle(input);
}

// Two writes in a row show both that no byte is changed and that the second goes on where the
// first ended: 256 + 3 + 3 = 262 bytes in the file.
TEST_F(WindowsStreams, StandardOutputTakesTheBytesAsTheyAre) {
  std::string bytes;
  for (int value = 0; value < 256; ++value) {
    bytes.push_back(static_cast<char>(value));
  }
  // Translation of line ends would show here: each \n would gain a \r, and these three bytes would
  // become five.
  bytes += "\n\r\n";
  const HANDLE file = OpenForWriting(L"OUT");
  {
    const StandardHandleInPlace output(STD_OUTPUT_HANDLE, file);
    streams_.WriteOutput(platform::AsBytes(bytes));
    streams_.WriteOutput(platform::AsBytes("end"));
  }
  CloseHandle(file);
  EXPECT_EQ(FileContents("OUT"), bytes + "end");
  EXPECT_EQ(streams_.FirstOutputFailure().kind, FailureKind::None);
}

// A reader that has gone loses the lines meant for it without a failure; a
// handle that refuses the bytes is the first failure, kept as it was.
TEST_F(WindowsStreams, OnlyARealFailureOfStandardOutputIsKept) {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_NE(CreatePipe(&reader, &writer, nullptr, 0), 0);
  // The read end is closed before the write, so the write has nobody to deliver to.
  CloseHandle(reader);
  {
    const StandardHandleInPlace output(STD_OUTPUT_HANDLE, writer);
    streams_.WriteOutput(platform::AsBytes("nobody reads this\r\n"));
  }
  CloseHandle(writer);
  // The other end of a named pipe that has let its client go.
  const wchar_t* pipeName = L"\\\\.\\pipe\\dialsort-output-test";
  // An inbound pipe is one its client writes to. The client can connect as soon as the pipe
  // exists, so the server need not wait for it.
  const HANDLE server =
      CreateNamedPipeW(pipeName, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  const HANDLE client = CreateFileW(pipeName, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  // The client's handle stays open but its connection is gone, a different state from the closed
  // read end above; both must count as a reader that has left.
  DisconnectNamedPipe(server);
  {
    const StandardHandleInPlace output(STD_OUTPUT_HANDLE, client);
    streams_.WriteOutput(platform::AsBytes("nobody reads this either\r\n"));
  }
  CloseHandle(client);
  CloseHandle(server);
  // Checked before the real failure is made; otherwise a failure kept from the pipes could pass
  // for it below.
  EXPECT_EQ(streams_.FirstOutputFailure().kind, FailureKind::None);

  testing::WriteFileContents("READONLY", "");
  // A handle without write access makes the write fail for a reason that has nothing to do with a
  // reader.
  const HANDLE readOnly = CreateFileW(L"READONLY", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const HANDLE nul = OpenForWriting(L"NUL", OPEN_EXISTING);
  {
    const StandardHandleInPlace output(STD_OUTPUT_HANDLE, readOnly);
    streams_.WriteOutput(platform::AsBytes("refused"));
  }
  {
    // A write that succeeds afterwards must not clear the failure already kept.
    const StandardHandleInPlace output(STD_OUTPUT_HANDLE, nul);
    streams_.WriteOutput(platform::AsBytes("taken"));
  }
  CloseHandle(readOnly);
  CloseHandle(nul);
  EXPECT_EQ(streams_.FirstOutputFailure().kind, FailureKind::Other);
  // The failure still describes the file that refused the bytes, not NUL, the character device
  // written to last.
  EXPECT_FALSE(streams_.FirstOutputFailure().onCharacterDevice);
}

// Comparing handle values is not enough: a duplicate has a value of its own, and a second opening
// of a file shares nothing with the first but the file. Each pair therefore has to be told by what
// its handles lead to, for pipes as well as files.
TEST_F(WindowsStreams, ErrorIsOutputWhenBothStandForTheSameFileOrPipe) {
  const HANDLE log = OpenForWriting(L"LOG");
  const HANDLE other = OpenForWriting(L"OTHER");
  // OPEN_EXISTING finds the LOG made above, so the two handles come from separate openings of one
  // file.
  const HANDLE logAgain = CreateFileW(L"LOG", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const HANDLE nul = OpenForWriting(L"NUL", OPEN_EXISTING);
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_NE(CreatePipe(&reader, &writer, nullptr, 0), 0);
  HANDLE otherReader = nullptr;
  HANDLE otherWriter = nullptr;
  ASSERT_NE(CreatePipe(&otherReader, &otherWriter, nullptr, 0), 0);
  const HANDLE logCopy = Duplicate(log);
  const HANDLE writerCopy = Duplicate(writer);
  struct Case {
    const char* what;
    HANDLE output;
    HANDLE error;
    bool same;
  };
  const Case cases[] = {
      {"one handle", log, log, true},
      {"a duplicate of the file's handle (2>&1)", log, logCopy, true},
      {"the same file opened twice", log, logAgain, true},
      {"two files", log, other, false},
      {"a file and NUL", log, nul, false},
      {"a duplicate of the pipe's handle", writer, writerCopy, true},
      {"two pipes", writer, otherWriter, false},
      {"a pipe and a file", writer, log, false},
  };
  for (const Case& c : cases) {
    // Output and error are both in place before the question is asked, and both are put back
    // before the next pair.
    const StandardHandleInPlace output(STD_OUTPUT_HANDLE, c.output);
    const StandardHandleInPlace error(STD_ERROR_HANDLE, c.error);
    EXPECT_EQ(streams_.ErrorIsOutput(), c.same) << c.what;
  }
  for (const HANDLE handle :
       {log, other, logAgain, nul, reader, writer, otherReader, otherWriter, logCopy, writerCopy}) {
    CloseHandle(handle);
  }
}

// A process started without standard output writes it to NUL, as a
// redirection there.
TEST_F(WindowsStreams, AMissingStandardHandleIsOpenedOnNul) {
  // An empty slot stands for a process started without the stream; the guard still holds the real
  // handle and restores it at the end.
  const StandardHandleInPlace output(STD_OUTPUT_HANDLE, nullptr);
  platform::PrepareProcess();
  const HANDLE given = GetStdHandle(STD_OUTPUT_HANDLE);
  ASSERT_NE(given, nullptr);
  // A console has this type too, so the next check is needed to tell NUL from a terminal.
  EXPECT_EQ(GetFileType(given), static_cast<DWORD>(FILE_TYPE_CHAR));
  EXPECT_FALSE(streams_.OutputIsTerminal());
  streams_.WriteOutput(platform::AsBytes("into NUL"));
  EXPECT_EQ(streams_.FirstOutputFailure().kind, FailureKind::None);
  // The guard does not close the handle that was opened to fill the slot, so the test does.
  CloseHandle(given);
}

}  // namespace
}  // namespace dialsort
