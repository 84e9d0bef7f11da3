/*
 * Converts UTF-8 text for its destination and writes it in pieces from a fixed buffer on the
 * stack. The handle is tested once per call: a console gets UTF-16 units, anything else UTF-8
 * bytes. Both paths read one code point at a time, put in its converted form and write the piece
 * when it is full or the text ends. The count they return is in bytes of the caller's text, not in
 * units or bytes sent.
 */
#include "platform/windows/PeopleText.h"

#include <windows.h>

#include <array>
#include <cstddef>
#include <span>

#include "platform/windows/HandleWrite.h"
#include "platform/windows/LastErrorTable.h"
#include "platform/windows/Wtf8.h"

namespace dialsort::platform {
namespace {

// A piece is written once it holds this many units; the room past it takes
// the last code point or line end put in.
constexpr std::size_t kPiece = 512;
// Before a code point goes in, a piece holds at most 511 units; the longest addition, four UTF-8
// bytes, makes 515, within these 516.
constexpr std::size_t kPieceRoom = kPiece + 4;

// GetConsoleMode fails for a file, a pipe or NUL, which tells them from a console.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// Every unit of the piece to the console, by as many calls as it takes.
bool WriteConsolePiece(HANDLE console, std::span<const wchar_t> piece, WriteOutcome& outcome) {
  while (!piece.empty()) {
    DWORD written = 0;
    if (WriteConsoleW(console, piece.data(), static_cast<DWORD>(piece.size()), &written, nullptr) ==
        0) {
      outcome.error = ErrorFromLastError(GetLastError());
      return false;
    }
    // A call that succeeds but takes nothing would keep this loop going for ever, so it counts as
    // a device failure.
    if (written == 0) {
      outcome.error = {Condition::DeviceFailure, FailureCause::InputOutputError};
      return false;
    }
    piece = piece.subspan(written);
  }
  return true;
}

WriteOutcome WriteToConsole(HANDLE console, std::string_view text) {
  WriteOutcome outcome;
  std::array<wchar_t, kPieceRoom> piece{};
  std::size_t count = 0;
  std::size_t taken = 0;  // the bytes of text that the piece holds
  while (!text.empty()) {
    const CodePointRead read = ReadCodePoint(text);
    if (read.codePoint == U'\n') {
      piece[count++] = L'\r';
      piece[count++] = L'\n';
    } else {
      std::array<wchar_t, 2> units{};
      const std::size_t length =
          PutUtf16(read.valid ? read.codePoint : kReplacementCharacter, units);
      for (std::size_t unit = 0; unit < length; ++unit) {
        piece[count++] = units[unit];
      }
    }
    text.remove_prefix(read.length);
    taken += read.length;
    if (count >= kPiece || text.empty()) {
      if (!WriteConsolePiece(console, std::span(piece).first(count), outcome)) {
        return outcome;
      }
      // Counted only once the whole piece is out: after a failure, the text of the failed piece is
      // left out even if part of it was shown.
      outcome.written += taken;
      count = 0;
      taken = 0;
    }
  }
  return outcome;
}

WriteOutcome WriteToFile(NativeHandle handle, std::string_view text) {
  WriteOutcome outcome;
  std::array<char, kPieceRoom> piece{};
  std::size_t count = 0;
  std::size_t taken = 0;
  while (!text.empty()) {
    const CodePointRead read = ReadCodePoint(text);
    if (read.codePoint == U'\n') {
      piece[count++] = '\r';
      piece[count++] = '\n';
    } else {
      // A lone surrogate can be read as valid but has no place in UTF-8, so it is replaced here,
      // while the console path passes it on.
      const bool character = read.valid && !IsSurrogate(read.codePoint);
      std::array<char, 4> bytes{};
      const std::size_t length = PutUtf8(character ? read.codePoint : kReplacementCharacter, bytes);
      for (std::size_t byte = 0; byte < length; ++byte) {
        piece[count++] = bytes[byte];
      }
    }
    text.remove_prefix(read.length);
    taken += read.length;
    if (count >= kPiece || text.empty()) {
      const std::span<const char> bytes = std::span(piece).first(count);
      const WriteOutcome step =
          WriteAll(WriteOnceToHandle, handle,
                   {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
      if (!step.Complete()) {
        outcome.error = step.error;
        return outcome;
      }
      // The step's own count would not do, as conversion changes lengths: "a\n" is 2 bytes of text
      // but 3 bytes written.
      outcome.written += taken;
      count = 0;
      taken = 0;
    }
  }
  return outcome;
}

}  // namespace

WriteOutcome WriteTextForPeople(NativeHandle handle, std::string_view text) {
  const HANDLE win32 = ToWin32Handle(handle);
  return IsConsole(win32) ? WriteToConsole(win32, text) : WriteToFile(handle, text);
}

}  // namespace dialsort::platform
