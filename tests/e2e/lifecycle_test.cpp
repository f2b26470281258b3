// The real module in a host that strays from its rules, as hosts do: a 外部接口_提醒 nested in
// another one's start-up, and FreeLibrary on a thread that does not own the open window.
#include <windows.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "hostsim_control.h"
#include "window/layout.h"

namespace {

class LifecycleE2e : public e2e::E2eTest {
 protected:
  void AddReminder(const char* recipients) {
    e2e::Exec("insert into dxx_ts (`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`) values "
              "('s','" + std::string(recipients) + "','006','2007-01-16 09:00:00','42','M1','','hello')");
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
    using RemindFn = Handle(RM_STDCALL*)(Handle, const char*);
    auto remind = reinterpret_cast<RemindFn>(reinterpret_cast<void*>(GetProcAddress(library_, "外部接口_提醒")));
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

}  // namespace
