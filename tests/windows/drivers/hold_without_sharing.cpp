// hold_without_sharing FILE: opens FILE (creating it when it is missing) for
// reading and writing and shares it with nobody, as a program that keeps a
// document open for itself does; says "held" on standard output once it
// holds it and keeps it until its standard input ends. Exit status 1 when
// the file cannot be opened.

#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    return 2;
  }
  const HANDLE held = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    return 1;
  }
  DWORD count = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "held\n", 5, &count, nullptr);
  char byte = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &count, nullptr) != 0 && count > 0) {
    // until the end of standard input
  }
  CloseHandle(held);
  return 0;
}
