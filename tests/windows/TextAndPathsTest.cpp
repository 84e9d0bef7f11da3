#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/SystemPath.h"
#include "platform/windows/Wtf8.h"
#include "tests/windows/WindowsFiles.h"

namespace dialsort::platform {
namespace {

std::string Wtf8(std::wstring_view wide) {
  std::string bytes(wide.size() * kWtf8BytesPerUnit, '\0');
  bytes.resize(ToWtf8(wide, bytes));
  return bytes;
}

std::wstring Utf16(std::string_view bytes, bool& converted) {
  std::array<wchar_t, 64> units{};
  std::size_t length = 0;
  converted = ToUtf16(bytes, units, length);
  return {units.data(), length};
}

// Every unit of UTF-16 that Windows may put in a name, lone surrogates
// among them, goes to WTF-8 and back as it was; a pair is one code point of
// four bytes, as UTF-8 writes it.
TEST(Wtf8, EveryNameGoesBackAsItCame) {
  for (wchar_t unit = 1; unit != 0; ++unit) {
    const std::wstring name{L'a', unit, L'z'};
    bool converted = false;
    ASSERT_EQ(Utf16(Wtf8(name), converted), name) << static_cast<unsigned>(unit);
    ASSERT_TRUE(converted);
  }
  struct Case {
    std::wstring_view wide;
    std::string_view bytes;
  };
  const Case cases[] = {
      {L"Nöpe", "N\xC3\xB6pe"},
      {L"\u0101", "\xC4\x81"},                                          // ā
      {L"\u30C7\u30FC\u30BF", "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF"},  // データ
      {L"\U0001F600", "\xF0\x9F\x98\x80"},                              // a pair
      {L"\xD83D", "\xED\xA0\xBD"},                                      // a high surrogate alone
      {L"x\xDE00", "x\xED\xB8\x80"},                                    // a low surrogate alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Wtf8(c.wide), c.bytes);
    bool converted = false;
    EXPECT_EQ(Utf16(c.bytes, converted), c.wide);
    EXPECT_TRUE(converted);
  }
}

// Bytes that are no WTF-8 are no name: nothing is made of them by guess.
TEST(Wtf8, BytesThatAreNoTextAreRefused) {
  for (const std::string_view bytes : {
           std::string_view("\x80"),              // a continuation byte first
           std::string_view("\xC3"),              // cut short
           std::string_view("\xC3(x"),            // a bad continuation
           std::string_view("\xC0\xAF"),          // an overlong slash
           std::string_view("\xE0\x80\xAF"),      // overlong again
           std::string_view("\xF4\x90\x80\x80"),  // past U+10FFFF
           std::string_view("\xFF"),
       }) {
    bool converted = true;
    Utf16(bytes, converted);
    EXPECT_FALSE(converted) << ::testing::PrintToString(bytes);
    EXPECT_FALSE(IsWtf8(bytes));
  }
  // No room for the units and the closing zero.
  std::array<wchar_t, 3> room{};
  std::size_t length = 0;
  EXPECT_FALSE(ToUtf16("abc", room, length));
  EXPECT_TRUE(ToUtf16("ab", room, length));
  EXPECT_EQ(std::wstring(room.data()), L"ab");
}

class SystemPaths : public testing::InFreshDirectory {};

// Names reach the file calls as full paths in the \\?\ form, whatever their
// length; a device keeps the name it was given.
TEST_F(SystemPaths, NamesAreFullPathsInTheLongForm) {
  SystemPath path;
  const std::wstring here = std::filesystem::current_path().wstring();
  struct Case {
    std::string_view name;
    std::wstring expected;
  };
  const Case cases[] = {
      {"AC.DAT", L"\\\\?\\" + here + L"\\AC.DAT"},
      {"SUB/../ACDATA.A", L"\\\\?\\" + here + L"\\ACDATA.A"},
      {"\\\\server\\share\\AC.DAT", L"\\\\?\\UNC\\server\\share\\AC.DAT"},
      {"\\\\?\\C:\\as\\given", L"\\\\?\\C:\\as\\given"},
      {"NUL", L"NUL"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ToSystemPath(c.name, path), static_cast<DWORD>(ERROR_SUCCESS)) << c.name;
    EXPECT_EQ(std::wstring(path.Name()), c.expected) << c.name;
  }
  EXPECT_EQ(ToSystemPath("bad\xFFname", path), static_cast<DWORD>(ERROR_INVALID_NAME));

  // A file at the end of a path of more than MAX_PATH characters is
  // created and found through its name, and removed with its folders
  // again (which the test's own clean-up could not do: its calls take no
  // such path).
  std::vector<std::string> folders;
  std::string deep;
  for (int part = 0; part < 4; ++part) {
    deep += std::string(90, static_cast<char>('a' + part)) + "/";
    folders.push_back(deep);
    ASSERT_EQ(ToSystemPath(deep, path), static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_NE(CreateDirectoryW(path.Name(), nullptr), 0) << GetLastError();
  }
  deep += "AC.DAT";
  ASSERT_EQ(ToSystemPath(deep, path), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_GT(wcslen(path.Name()), static_cast<std::size_t>(MAX_PATH));
  const HANDLE file = CreateFileW(path.Name(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
  CloseHandle(file);
  EXPECT_NE(GetFileAttributesW(path.Name()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(DeleteFileW(path.Name()), 0);
  for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
    ASSERT_EQ(ToSystemPath(*folder, path), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_NE(RemoveDirectoryW(path.Name()), 0) << *folder;
  }
}

}  // namespace
}  // namespace dialsort::platform
