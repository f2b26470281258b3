// The DLL's version resource, read the way Explorer's Properties and installers read it, names the
// version the module reports to its host.
#include <windows.h>

#include <string>
#include <vector>

#include "contract/version.h"
#include "e2e/e2e_support.h"

namespace {

// Gives L"(none)" for a missing or empty string, so a failed comparison shows a readable value.
// The pointer from VerQueryValueW points into block, and the return copies the text out of it.
std::wstring StringValue(std::vector<char>& block, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  // 080404b0 is language 0x0804, simplified Chinese, followed by code page 0x04b0, which is 1200,
  // Unicode.
  const std::wstring path = std::wstring(L"\\StringFileInfo\\080404b0\\") + name;
  if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) return L"(none)";
  return static_cast<const wchar_t*>(value);
}

TEST(VersionResource, NamesTheModulesVersion) {
  const std::wstring path = e2e::ModulePath();
  DWORD ignored = 0;
  // The size is 0 when there is no resource; the assertion then stops the test before the empty
  // block is read.
  std::vector<char> block(GetFileVersionInfoSizeW(path.c_str(), &ignored));
  ASSERT_FALSE(block.empty()) << "mod_remind.dll has no version resource";
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // Each DWORD packs two parts, the higher one in the upper word: 2 << 16 is 2.0 and 7 is 0.7,
  // together 2.0.0.7.
  EXPECT_EQ(fixed->dwFileVersionMS, DWORD{2} << 16);
  EXPECT_EQ(fixed->dwFileVersionLS, DWORD{7});
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  EXPECT_EQ(StringValue(block, L"FileVersion"), L"2.0.0.7");
  EXPECT_EQ(StringValue(block, L"ProductVersion"), L"2.0.0.7");
  EXPECT_EQ(StringValue(block, L"FileDescription"), L"012\u63D0\u9192");  // 012提醒
  // The empty wide literal joins with the macro's narrow literal and makes the whole text wide.
  EXPECT_EQ(StringValue(block, L"Comments"), L"" REMIND_VERSION_TEXT);
  EXPECT_NE(std::string(e2e::Dll().versionInfo()).find(REMIND_VERSION_TEXT), std::string::npos);
}

// Tools that list a file's resources by language see the one its strings and translation name.
TEST(VersionResource, IsFiledUnderTheLanguageOfItsStrings) {
  // Mapped as a data file, the DLL can be searched for resources without its entry point running.
  const HMODULE data = LoadLibraryExW(e2e::ModulePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(data, nullptr);
  const WORD chinese = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
  EXPECT_NE(FindResourceExW(data, MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1), chinese), nullptr);  // RT_VERSION
  // Rules out a copy filed under US English.
  EXPECT_EQ(
      FindResourceExW(data, MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)),
      nullptr);
  FreeLibrary(data);
}

}  // namespace
