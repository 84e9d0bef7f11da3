/*
 * Checks the resources built into dialsort.exe without running it: the path is worked out from the
 * test program's own, the version block is copied into memory and queried there, and the manifest
 * is read from the file mapped as data. Both are held against DIALSORT_VERSION, so a resource left
 * at another version fails the test.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace dialsort {
namespace {

// dialsort.exe, built beside the test program.
std::filesystem::path ProgramBesideTests() {
  std::wstring path(MAX_PATH, L'\0');
  // The call returns the number of characters written, without the closing null, so the resize
  // drops the unused rest of the buffer.
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return std::filesystem::path(path).parent_path() / "dialsort.exe";
}

// One string of the version information's U.S. English block.
std::wstring VersionString(const std::vector<char>& information, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  // The value pointer leads into the information block itself: nothing is freed, and the block
  // must outlive its use.
  if (VerQueryValueW(information.data(), key.c_str(), &value, &length) == 0 || length == 0) {
    return {};
  }
  // The length counts the closing null, so "dialsort" is reported as 9 and 8 characters are
  // copied.
  return {static_cast<const wchar_t*>(value), length - 1};
}

// The file's properties say what it is: its version information, with the
// project's version, and a manifest that names the versions of Windows it is
// made for and asks for no elevation.
TEST(WindowsResources, TheProgramSaysWhatItIsAndWhatItRunsOn) {
  const std::filesystem::path program = ProgramBesideTests();
  ASSERT_TRUE(std::filesystem::exists(program)) << program << " is not built";

  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
  ASSERT_NE(size, 0u) << "no version information";
  std::vector<char> information(size);
  ASSERT_NE(GetFileVersionInfoW(program.c_str(), 0, size, information.data()), 0);
  void* fixed = nullptr;
  UINT fixedLength = 0;
  ASSERT_NE(VerQueryValueW(information.data(), L"\\", &fixed, &fixedLength), 0);
  const auto& numbers = *static_cast<const VS_FIXEDFILEINFO*>(fixed);
  // Each half of a DWORD holds one part: 0x00010002 and 0x00030000 give "1.2.3". The fourth part,
  // the low word of dwFileVersionLS, is not compared.
  const std::string version = std::to_string(HIWORD(numbers.dwFileVersionMS)) + "." +
                              std::to_string(LOWORD(numbers.dwFileVersionMS)) + "." +
                              std::to_string(HIWORD(numbers.dwFileVersionLS));
  EXPECT_EQ(version, DIALSORT_VERSION);
  EXPECT_EQ(numbers.dwFileType, static_cast<DWORD>(VFT_APP));
  EXPECT_EQ(VersionString(information, L"ProductName"), L"dialsort");
  EXPECT_EQ(VersionString(information, L"OriginalFilename"), L"dialsort.exe");
  // The empty wide literal joins the narrow version literal and makes the whole of it wide.
  EXPECT_EQ(VersionString(information, L"ProductVersion"), L"" DIALSORT_VERSION);
  EXPECT_EQ(VersionString(information, L"FileVersion"), L"" DIALSORT_VERSION);
  EXPECT_TRUE(VersionString(information, L"FileDescription").starts_with(L"dialsort: "));
  EXPECT_TRUE(VersionString(information, L"LegalCopyright").starts_with(L"Copyright "));

  // As a data file the program is only mapped: none of its code runs.
  const HMODULE image = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(image, nullptr);
  // Resource type 24 is RT_MANIFEST, and 1 is the ID of a program's own manifest.
  const HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr) << "no application manifest";
  const auto* text = static_cast<const char*>(LockResource(LoadResource(image, found)));
  // The resource has no closing null, so its size sets the length; the copy must be made before
  // FreeLibrary unmaps the text.
  const std::string manifest(text, SizeofResource(image, found));
  FreeLibrary(image);
  // Windows 10 and 11, 8.1, 8 and 7.
  for (const char* system :
       {"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"}) {
    // The manifest is searched as plain text, not parsed, so spacing and quotes must match
    // exactly.
    EXPECT_NE(manifest.find(std::string("<supportedOS Id=\"") + system + "\"/>"), std::string::npos)
        << system;
  }
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
  EXPECT_NE(manifest.find("version=\"" DIALSORT_VERSION ".0\""), std::string::npos) << manifest;
}

}  // namespace
}  // namespace dialsort
