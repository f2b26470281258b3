// The DLL of the release bundle (scripts/package), unpacked by scripts/test into REMIND_PACKAGE_DIR:
// stripped as it is, it loads beside the build's own and posts a reminder.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "e2e/e2e_support.h"

namespace {

class PackageTest : public e2e::E2eTest {};

TEST_F(PackageTest, TheBundlesDllLoadsAndPosts) {
  const char* unpacked = std::getenv("REMIND_PACKAGE_DIR");
  if (!unpacked || !*unpacked)
    GTEST_SKIP() << "scripts/test unpacks the bundle and names its folder in REMIND_PACKAGE_DIR";
  // Wine maps the Unix root to drive Z: by default, so /tmp/bundle becomes
  // Z:\tmp\bundle\mod_remind.dll once the loop below has turned the slashes.
  std::string path = std::string("Z:") + unpacked + "\\mod_remind.dll";
  for (char& c : path)
    if (c == '/') c = '\\';
  HMODULE bundled = LoadLibraryA(path.c_str());
  ASSERT_NE(bundled, nullptr) << path << ", error " << GetLastError();
  // Windows tells loaded modules apart by their full path; equal handles would mean that the
  // checks below ran against the build's DLL.
  EXPECT_NE(bundled, dll().library) << "the bundle's own copy, not the build's";
  const auto versionInfo = reinterpret_cast<decltype(contract::ModuleExports::versionInfo)>(
      reinterpret_cast<void*>(GetProcAddress(bundled, contract::exportName::versionInfo)));
  const auto notify = reinterpret_cast<decltype(contract::ModuleExports::notify)>(
      reinterpret_cast<void*>(GetProcAddress(bundled, contract::exportName::notify)));
  ASSERT_TRUE(versionInfo && notify);
  EXPECT_STREQ(versionInfo(), dll().versionInfo());
  // The row opts b in to reminders; without it the post would find nobody and answer 2 instead of
  // 3.
  e2e::Exec("INSERT INTO gxsz (`员工编号`,`短消息方式`) VALUES ('b','1')");
  EXPECT_EQ(notify(e2e::HostConnection(), "a", "b", "s", "from the bundle", "006", "M1", 7), 3);
  EXPECT_EQ(e2e::Value("SELECT `内容` FROM dxx_ts"), "from the bundle");
  // Both function pointers lead into this library, so it is unloaded after their last call.
  FreeLibrary(bundled);
}

}  // namespace
