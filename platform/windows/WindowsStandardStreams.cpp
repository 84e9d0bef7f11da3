#include "platform/windows/WindowsStandardStreams.h"

#include <windows.h>

#include <cstring>

#include "platform/System.h"
#include "platform/windows/ConsoleInterrupt.h"
#include "platform/windows/ConsolePause.h"
#include "platform/windows/HandleWrite.h"
#include "platform/windows/PeopleText.h"

namespace dialsort::platform {

namespace {

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// Two disk files are the same file when they lie on the same volume under
// the same file identifier. The identifier is asked for in its full form
// first, which also works on handles that Wine makes of another system's
// open files, and in its older form where the system does not have it.
bool SameDiskFile(HANDLE first, HANDLE second) {
  FILE_ID_INFO a{};
  FILE_ID_INFO b{};
  if (GetFileInformationByHandleEx(first, FileIdInfo, &a, sizeof a) != 0 &&
      GetFileInformationByHandleEx(second, FileIdInfo, &b, sizeof b) != 0) {
    return a.VolumeSerialNumber == b.VolumeSerialNumber &&
           std::memcmp(a.FileId.Identifier, b.FileId.Identifier, sizeof a.FileId.Identifier) == 0;
  }
  BY_HANDLE_FILE_INFORMATION olderA{};
  BY_HANDLE_FILE_INFORMATION olderB{};
  return GetFileInformationByHandle(first, &olderA) != 0 &&
         GetFileInformationByHandle(second, &olderB) != 0 &&
         olderA.dwVolumeSerialNumber == olderB.dwVolumeSerialNumber &&
         olderA.nFileIndexHigh == olderB.nFileIndexHigh &&
         olderA.nFileIndexLow == olderB.nFileIndexLow;
}

// Whether two handles stand for one kernel object (the same end of one
// pipe), through the call that tells, on the systems that have it.
bool SameObject(HANDLE first, HANDLE second) {
  using CompareObjectHandlesCall = BOOL(WINAPI*)(HANDLE, HANDLE);
  const HMODULE kernel = GetModuleHandleW(L"kernelbase.dll");
  if (kernel == nullptr) {
    return false;
  }
  const FARPROC found = GetProcAddress(kernel, "CompareObjectHandles");
  if (found == nullptr) {
    return false;
  }
  // The one way from a looked-up address to the call it is.
  const auto compare = reinterpret_cast<CompareObjectHandlesCall>(reinterpret_cast<void*>(found));
  return compare(first, second) != 0;
}

}  // namespace

bool WindowsStandardStreams::OutputIsTerminal() {
  return IsConsole(GetStdHandle(STD_OUTPUT_HANDLE));
}

bool WindowsStandardStreams::InputIsConsoleKeyboard() {
  return IsConsole(GetStdHandle(STD_INPUT_HANDLE));
}

WriteOnceCall WindowsStandardStreams::WriteOnce() const {
  return WriteOnceToHandle;
}

NativeHandle WindowsStandardStreams::OutputHandle() const {
  return ToNative(GetStdHandle(STD_OUTPUT_HANDLE));
}

NativeHandle WindowsStandardStreams::ErrorHandle() const {
  return ToNative(GetStdHandle(STD_ERROR_HANDLE));
}

bool WindowsStandardStreams::OutputIsCharacterDevice() const {
  return GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR;
}

WriteOutcome WindowsStandardStreams::WriteText(NativeHandle handle, std::string_view text) const {
  return WriteTextForPeople(handle, text);
}

bool WindowsStandardStreams::ErrorIsOutput() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE || error == nullptr ||
      error == INVALID_HANDLE_VALUE) {
    return false;
  }
  if (output == error) {
    return true;
  }
  const DWORD type = GetFileType(output);
  if (type != GetFileType(error)) {
    return false;
  }
  if (type == FILE_TYPE_DISK) {
    return SameDiskFile(output, error);
  }
  if (type == FILE_TYPE_CHAR && IsConsole(output) && IsConsole(error)) {
    return true;  // the one console of the process
  }
  return SameObject(output, error);
}

void WindowsStandardStreams::DiscardTypedKeys() {
  DiscardConsoleKeys();
}

void WindowsStandardStreams::WaitForKey() {
  static_cast<void>(WaitForPauseKey());
}

PauseKey WindowsStandardStreams::WaitForPauseKey() {
  return WaitForConsoleKey() ? PauseKey::Interrupt : PauseKey::Any;
}

void WindowsStandardStreams::EndAsThePauseKey(PauseKey key) {
  if (key != PauseKey::Any) {
    EndAsInterrupted();
  }
}

// The streams of this process, made when the program is loaded (they hold
// nothing that needs memory): every report can still be written.
StandardStreams& ProcessStreams() {
  static constinit WindowsStandardStreams streams;
  return streams;
}

}  // namespace dialsort::platform
