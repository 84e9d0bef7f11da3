#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/windows/ConsoleBufferTerminal.h"
#include "platform/windows/ConsoleInterrupt.h"
#include "platform/windows/ConsolePause.h"

namespace dialsort::platform {
namespace {

// The interruption cases start this test program again, on the same console,
// as the program to interrupt; it then plays that part instead of running
// the tests.
constexpr const wchar_t* kRoleVariable = L"DIALSORT_CONSOLE_INTERRUPT_ROLE";
constexpr const wchar_t* kReadyVariable = L"DIALSORT_CONSOLE_INTERRUPT_READY";
constexpr const wchar_t* kExplainedVariable = L"DIALSORT_CONSOLE_INTERRUPT_EXPLAINED";
constexpr DWORD kEndedByCtrlC = 0xC000013A;
constexpr DWORD kCursorSize = 37;

std::wstring Variable(const wchar_t* name) {
  std::array<wchar_t, 256> value{};
  const DWORD length = ::GetEnvironmentVariableW(name, value.data(), value.size());
  return length > 0 && length < value.size() ? std::wstring(value.data(), length) : std::wstring();
}

// Draws without end, or waits in the pause, once it has said it is ready.
// The pause ended by Ctrl-C: with the input mode put back, the program goes
// on, as it would to explain its report, and says so; then it ends as Ctrl-C
// ends it.
[[noreturn]] void PlayInterruptedProgram(const std::wstring& role) {
  InstallConsoleInterruptHandler();
  const HANDLE ready = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, Variable(kReadyVariable).c_str());
  if (role == L"drawing") {
    ConsoleBufferTerminal terminal(::GetStdHandle(STD_OUTPUT_HANDLE));
    const TerminalSize size = terminal.Size().value_or(TerminalSize{});
    terminal.BeginScreen(size);
    ::SetEvent(ready);
    for (int step = 0;; ++step) {
      const auto character = static_cast<std::uint8_t>('a' + step % 26);
      terminal.PutCharacters({1, 1 + step % 10}, std::span(&character, 1));
      terminal.PlaceCursor({2, 1});
      terminal.Flush();
    }
  }
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD found = 0;
  ::GetConsoleMode(input, &found);
  ::SetEvent(ready);
  if (WaitForConsoleKey()) {
    DWORD mode = 0;
    if (::GetConsoleMode(input, &mode) != FALSE && mode == found) {
      ::SetEvent(::OpenEventW(EVENT_MODIFY_STATE, FALSE, Variable(kExplainedVariable).c_str()));
    }
    EndAsInterrupted();
  }
  ::ExitProcess(1);  // the pause was answered: no key was typed
}

const bool kPlaysInterruptedProgram = [] {
  const std::wstring role = Variable(kRoleVariable);
  if (!role.empty()) {
    PlayInterruptedProgram(role);
  }
  return false;
}();

struct Interrupted {
  bool ended = false;
  DWORD status = 0;
  bool wentOn = false;  // after the pause, as to explain the report
};

// Starts the program in `role` on this console, interrupts it with Ctrl-C
// once it is ready and has changed the console, and waits for its end.
Interrupted Interrupt(const std::wstring& role, DWORD foundMode) {
  const std::wstring readyName =
      L"dialsort-interrupt-ready-" + std::to_wstring(::GetCurrentProcessId());
  const HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, readyName.c_str());
  const std::wstring explainedName =
      L"dialsort-interrupt-explained-" + std::to_wstring(::GetCurrentProcessId());
  const HANDLE explained = ::CreateEventW(nullptr, TRUE, FALSE, explainedName.c_str());
  std::array<wchar_t, MAX_PATH> program{};
  ::GetModuleFileNameW(nullptr, program.data(), program.size());
  std::wstring commandLine = L"\"" + std::wstring(program.data()) + L"\"";
  ::SetEnvironmentVariableW(kRoleVariable, role.c_str());
  ::SetEnvironmentVariableW(kReadyVariable, readyName.c_str());
  ::SetEnvironmentVariableW(kExplainedVariable, explainedName.c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  const BOOL started = ::CreateProcessW(program.data(), commandLine.data(), nullptr, nullptr, FALSE,
                                        0, nullptr, nullptr, &startup, &process);
  ::SetEnvironmentVariableW(kRoleVariable, nullptr);
  ::SetEnvironmentVariableW(kReadyVariable, nullptr);
  ::SetEnvironmentVariableW(kExplainedVariable, nullptr);
  Interrupted result;
  if (started == FALSE) {
    ADD_FAILURE() << "the program to interrupt does not start";
    ::CloseHandle(ready);
    return result;
  }
  EXPECT_EQ(::WaitForSingleObject(ready, 10000), WAIT_OBJECT_0);
  // Drawing once it is ready; in the pause once the pause has changed the
  // console's input mode (which it does as it opens itself to the
  // interruption).
  if (role == L"pause") {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    const ULONGLONG deadline = ::GetTickCount64() + 10000;
    DWORD mode = foundMode;
    while (mode == foundMode && ::GetTickCount64() < deadline) {
      ::Sleep(10);
      ::GetConsoleMode(input, &mode);
    }
    EXPECT_NE(mode, foundMode) << "the pause did not begin within 10 s";
  }
  // Ctrl-C goes to every program on the console: this one lets it pass.
  ::SetConsoleCtrlHandler(nullptr, TRUE);
  EXPECT_TRUE(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  result.ended = ::WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0;
  if (!result.ended) {
    ::TerminateProcess(process.hProcess, 1);
    ::WaitForSingleObject(process.hProcess, 10000);
  }
  ::GetExitCodeProcess(process.hProcess, &result.status);
  result.wentOn = ::WaitForSingleObject(explained, 0) == WAIT_OBJECT_0;
  ::CloseHandle(explained);
  ::SetConsoleCtrlHandler(nullptr, FALSE);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(ready);
  return result;
}

// These cases need a console (a program run under Wine on a terminal, or in
// a console window); elsewhere they are skipped.
TEST(ConsoleInterruptTest, CtrlCPutsTheConsoleBackAndEndsAsCtrlCEnds) {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD foundMode = 0;
  DWORD outputMode = 0;
  if (::GetConsoleMode(output, &outputMode) == FALSE ||
      ::GetConsoleMode(input, &foundMode) == FALSE) {
    GTEST_SKIP() << "no console to interrupt a program on";
  }
  const CONSOLE_CURSOR_INFO found{kCursorSize, TRUE};
  ASSERT_TRUE(::SetConsoleCursorInfo(output, &found));
  // Drawing: the cursor is hidden; in the pause: the input mode is changed.
  for (const wchar_t* role : {L"drawing", L"pause"}) {
    SCOPED_TRACE(testing::Message() << (role[0] == L'd' ? "while drawing" : "in the pause"));
    const Interrupted interrupted = Interrupt(role, foundMode);
    EXPECT_TRUE(interrupted.ended) << "the interruption waits for the drawing, which never ends";
    EXPECT_EQ(interrupted.status, kEndedByCtrlC);
    // In the pause the program's own thread goes on, to explain the report;
    // while drawing, the interruption ends the program at once.
    EXPECT_EQ(interrupted.wentOn, role[0] == L'p');
    CONSOLE_CURSOR_INFO cursor{};
    ASSERT_TRUE(::GetConsoleCursorInfo(output, &cursor));
    EXPECT_TRUE(cursor.bVisible);
    EXPECT_EQ(cursor.dwSize, kCursorSize);
    DWORD mode = 0;
    ASSERT_TRUE(::GetConsoleMode(input, &mode));
    EXPECT_EQ(mode, foundMode);
  }
}

}  // namespace
}  // namespace dialsort::platform
