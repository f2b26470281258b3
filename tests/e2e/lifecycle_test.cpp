// The real module in a host that strays from its rules, as hosts do: a 外部接口_提醒 nested in
// another one's start-up, FreeLibrary on a thread that does not own the open window; and a host
// installed so deep that its path is longer than MAX_PATH bytes in GBK.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "hostsim_control.h"
#include "support/reminder_rows.h"
#include "window/layout.h"

namespace {

class LifecycleE2e : public e2e::E2eTest {
 protected:
  void AddReminder(const char* recipients) {
    e2e::Exec(testrows::InsertReminder(testrows::To(recipients)));
  }
};

TEST_F(LifecycleE2e, ACallDuringTheStartUpAnswersZeroAndTheWindowStaysUnderControl) {
  AddReminder(",e1,");
  AddReminder(",e2,");
  hostsim_set("remind_on_position", "e2");  // the host calls again while the position is read
  HWND window = reinterpret_cast<HWND>(dll().remind(conn, "e1"));
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(hostsim_get("remind_on_position.answer"), "0");
  hostsim_set("remind_on_position.answer", "");
  EXPECT_EQ(e2e::ReminderWindow(), window);

  SendMessageW(window, WM_TIMER, window::kTimer, 0);
  EXPECT_EQ(e2e::ControlText(window, window::kCloseButton), "关闭(14)");
  dll().destroy();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(e2e::ReminderWindow(), nullptr);
}

DWORD WINAPI FreeOnThisThread(LPVOID library) {
  FreeLibrary(static_cast<HMODULE>(library));
  return 0;
}

// A copy of the module under another name, so that unloading it leaves the one the other tests use.
class ModuleCopy {
 public:
  ModuleCopy() : path_(e2e::RunDirectory() + L"\\mod_remind_detach.dll") {
    if (CopyFileW(e2e::ModulePath().c_str(), path_.c_str(), FALSE)) library_ = LoadLibraryW(path_.c_str());
  }
  ~ModuleCopy() {
    if (library_ && GetModuleHandleW(path_.c_str())) FreeLibrary(library_);
    DeleteFileW(path_.c_str());
  }
  ModuleCopy(const ModuleCopy&) = delete;
  ModuleCopy& operator=(const ModuleCopy&) = delete;

  HMODULE library() const { return library_; }
  bool loaded() const { return GetModuleHandleW(path_.c_str()) != nullptr; }
  HWND Remind(Handle connection, const char* employee) const {
    using RemindFn = decltype(contract::ModuleExports::remind);
    auto remind =
        reinterpret_cast<RemindFn>(reinterpret_cast<void*>(GetProcAddress(library_, contract::exportName::remind)));
    return remind ? reinterpret_cast<HWND>(remind(connection, employee)) : nullptr;
  }
  void Reload() { library_ = LoadLibraryW(path_.c_str()); }

 private:
  std::wstring path_;
  HMODULE library_ = nullptr;
};

TEST_F(LifecycleE2e, FreeLibraryOnAnotherThreadLeavesNothingPointingIntoTheModule) {
  AddReminder(",e1,");
  ModuleCopy copy;
  ASSERT_NE(copy.library(), nullptr);
  HWND window = copy.Remind(conn, "e1");
  ASSERT_TRUE(IsWindow(window));

  // The host's user-interface thread waits for its worker without pumping, as at shutdown.
  HANDLE thread = CreateThread(nullptr, 0, FreeOnThisThread, copy.library(), 0, nullptr);
  ASSERT_NE(thread, nullptr);
  const DWORD waited = WaitForSingleObject(thread, 10000);
  CloseHandle(thread);
  ASSERT_EQ(waited, WAIT_OBJECT_0) << "FreeLibrary on the other thread hung";
  ASSERT_FALSE(copy.loaded());

  // Whatever the window and its controls get now runs none of the unmapped code.
  if (IsWindow(window)) {
    SendMessageW(window, WM_TIMER, window::kTimer, 0);
    SendMessageW(GetDlgItem(window, window::kAckButton), BM_CLICK, 0, 0);
    SendMessageW(GetDlgItem(window, window::kContentEdit), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(GetDlgItem(window, window::kCountLabel), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"x"));
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  e2e::PumpMessages();
  EXPECT_FALSE(IsWindow(window));  // it was asked to close, and closed on its own thread
  EXPECT_EQ(e2e::Rows("select `删除人员` from dxx_ts"), (std::vector<std::vector<std::string>>{{""}}));

  // Loaded again, the module makes working windows of its classes once more.
  copy.Reload();
  HWND again = copy.Remind(conn, "e1");
  ASSERT_TRUE(IsWindow(again));
  SendMessageW(GetDlgItem(again, window::kCloseButton), BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindow(again));
}

// A directory whose path is under MAX_PATH characters but over MAX_PATH bytes in GBK, holding a
// copy of the test program and every library beside it; removed with everything in it.
class DeepRunDirectory {
 public:
  DeepRunDirectory() {
    wchar_t temp[MAX_PATH];
    parent_ = std::wstring(temp, GetTempPathW(MAX_PATH, temp));
    std::wstring name;
    for (int i = 0; i < 10; ++i) name += L"很长的安装目录";
    // Levels of up to 70 characters of two GBK bytes each, until the GBK path passes MAX_PATH by a
    // few bytes: the wide path then stays far enough under it however long the temp folder is.
    std::wstring path = parent_;
    do {
      const int missing = MAX_PATH + 8 - static_cast<int>(e2e::Gbk(path).size());
      path += (levels_.empty() ? L"" : L"\\") + name.substr(0, std::clamp(missing / 2, 1, 70));
      CreateDirectoryW(path.c_str(), nullptr);
      levels_.push_back(path);
    } while (e2e::Gbk(path).size() <= MAX_PATH);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((e2e::RunDirectory() + L"\\*.*").c_str(), &found);
    for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileW(search, &found)) {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      const std::wstring name = found.cFileName;
      if (CopyFileW((e2e::RunDirectory() + L"\\" + name).c_str(), (path + L"\\" + name).c_str(), FALSE))
        files_.push_back(path + L"\\" + name);
    }
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
  }
  ~DeepRunDirectory() {
    for (const std::wstring& file : files_) DeleteFileW(file.c_str());
    DeleteFileW((path() + L"\\child.xml").c_str());
    for (auto level = levels_.rbegin(); level != levels_.rend(); ++level) RemoveDirectoryW(level->c_str());
  }
  DeepRunDirectory(const DeepRunDirectory&) = delete;
  DeepRunDirectory& operator=(const DeepRunDirectory&) = delete;

  const std::wstring& path() const { return levels_.back(); }
  const std::wstring& parent() const { return parent_; }

 private:
  std::wstring parent_;
  std::vector<std::wstring> levels_;
  std::vector<std::wstring> files_;
};

// Runs the copy's DISABLED_InADeepRunDirectory, from a current directory without the siblings, and
// answers its exit code.
DWORD RunChild(const DeepRunDirectory& deep) {
  std::wstring command = L"\"" + deep.path() +
                         L"\\e2e_tests.exe\" --gtest_also_run_disabled_tests "
                         L"--gtest_filter=LifecycleE2e.DISABLED_InADeepRunDirectory --gtest_output=xml:\"" +
                         deep.path() + L"\\child.xml\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, deep.parent().c_str(), &startup,
                      &process))
    return 1000 + GetLastError();
  WaitForSingleObject(process.hProcess, 120000);
  DWORD code = 0;
  if (!GetExitCodeProcess(process.hProcess, &code) || code == STILL_ACTIVE) {
    TerminateProcess(process.hProcess, 2000);
    code = 2000;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

TEST_F(LifecycleE2e, AHostInstalledDeepStillFindsItsSiblingModules) {
  const DeepRunDirectory deep;
  ASSERT_GT(e2e::Gbk(deep.path()).size(), static_cast<std::size_t>(MAX_PATH));
  ASSERT_LT(deep.path().size(), static_cast<std::size_t>(MAX_PATH) - 20);
  EXPECT_EQ(RunChild(deep), 0u);
}

// The half that runs inside the copy: the content click finds mod_mail.dll beside the program.
TEST_F(LifecycleE2e, DISABLED_InADeepRunDirectory) {
  AddReminder(",e1,");
  HWND window = reinterpret_cast<HWND>(dll().remind(conn, "e1"));
  ASSERT_NE(window, nullptr);
  SendMessageW(GetDlgItem(window, window::kContentEdit), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(e2e::JournalOf("外部接口_最新_邮件").size(), 1u);
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
