// console_cells OUT ATTRIBUTE PROGRAM [ARGUMENT...]: gives this process's
// console the attribute ATTRIBUTE (two hexadecimal digits) and the code page
// of a U.S. Windows console (437, which holds neither Cyrillic nor Japanese
// nor most accented letters), runs PROGRAM in
// the same console and waits for it to end; then reads the cells of the
// console's window back from the console itself (ReadConsoleOutputW) and
// writes them to OUT, in UTF-8:
//
//   window COLUMNS ROWS
//   cursor ROW COLUMN shown|hidden      (1-based, in the window)
//   ROWS lines: the characters of each row, trailing blanks removed
//   ROWS lines: the attribute of each cell, two hexadecimal digits each
//
// and ends with PROGRAM's exit status (255 when it cannot be run). The
// console is the one the run drew on, so what is read is what the console
// holds, not how a terminal shows it.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) {
    return {};
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

// The command line of PROGRAM and its arguments, quoted as the C runtime
// splits them again.
std::wstring CommandLine(int argc, wchar_t** argv, int first) {
  std::wstring line;
  for (int at = first; at < argc; ++at) {
    if (!line.empty()) {
      line += L' ';
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t* unit = argv[at]; *unit != L'\0'; ++unit) {
      if (*unit == L'\\') {
        ++backslashes;
      } else if (*unit == L'"') {
        line.append(backslashes + 1, L'\\');
        backslashes = 0;
      } else {
        backslashes = 0;
      }
      line += *unit;
    }
    line.append(backslashes, L'\\');
    line += L'"';
  }
  return line;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    return 2;
  }
  const HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) {
    return 255;
  }
  SetConsoleTextAttribute(console, static_cast<WORD>(std::wcstoul(argv[2], nullptr, 16)));
  SetConsoleOutputCP(437);
  SetConsoleCP(437);

  std::wstring line = CommandLine(argc, argv, 3);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &process) == 0) {
    return 255;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 255;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  CONSOLE_SCREEN_BUFFER_INFO info{};
  CONSOLE_CURSOR_INFO cursor{};
  if (GetConsoleScreenBufferInfo(console, &info) == 0 ||
      GetConsoleCursorInfo(console, &cursor) == 0) {
    return 255;
  }
  const auto columns = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
  const auto rows = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  // The cell of a row and column of the window.
  const auto cell = [&](int row, int column) -> const CHAR_INFO& {
    return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(column)];
  };
  SMALL_RECT area = info.srWindow;
  if (ReadConsoleOutputW(console, cells.data(), {columns, rows}, {0, 0}, &area) == 0) {
    return 255;
  }
  FILE* out = _wfopen(argv[1], L"wb");
  if (out == nullptr) {
    return 255;
  }
  std::fprintf(out, "window %d %d\n", columns, rows);
  std::fprintf(out, "cursor %d %d %s\n", info.dwCursorPosition.Y - info.srWindow.Top + 1,
               info.dwCursorPosition.X - info.srWindow.Left + 1,
               cursor.bVisible != FALSE ? "shown" : "hidden");
  for (SHORT row = 0; row < rows; ++row) {
    std::wstring text;
    for (SHORT column = 0; column < columns; ++column) {
      text += cell(row, column).Char.UnicodeChar;
    }
    text.erase(text.find_last_not_of(L' ') + 1);
    std::fprintf(out, "%s\n", Utf8(text).c_str());
  }
  for (SHORT row = 0; row < rows; ++row) {
    for (SHORT column = 0; column < columns; ++column) {
      std::fprintf(out, "%02X", cell(row, column).Attributes & 0xFFU);
    }
    std::fprintf(out, "\n");
  }
  std::fclose(out);
  return static_cast<int>(status);
}
