// The lock-wait benchmark under Wine: the real mod_remind.dll and its real window, clicked as a
// user clicks it, with the stand-in host's libraries. The cases are in support/lock_wait_runs.
#include <windows.h>
#include <mysql.h>

#include <cstdio>

#include "contract/contract.h"
#include "e2e/e2e_support.h"
#include "hostsim_control.h"
#include "support/lock_wait_runs.h"
#include "window/layout.h"

// Hands the shared runs a set of callbacks for the database, the DLL and the window. An exception
// from set-up or a run is printed and ends with exit code 1.
int main() {
  try {
    e2e::Dll();
    e2e::Reset();
    bench::LockWaitTarget target;
    target.exec = [](const std::string& sql) { e2e::Exec(sql); };
    target.value = [](const std::string& sql) { return e2e::Value(sql); };
    // Uses the connection that open passes to the module, so the statement acts on that same
    // session.
    target.hostExec = [](const std::string& sql) {
      testdb::ExecOn(reinterpret_cast<MYSQL*>(e2e::HostConnection()), sql);
    };
    target.open = [](const std::string& employee) {
      return e2e::Dll().remind(e2e::HostConnection(), employee.c_str());
    };
    target.click = [](std::intptr_t handle, bench::Click click) {
      HWND window = reinterpret_cast<HWND>(handle);
      if (click == bench::Click::kContent) {
        SendMessageW(GetDlgItem(window, window::kContentEdit), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        return;
      }
      // Set both ways, so a tick left by an earlier click cannot carry over. BM_SETCHECK sends the
      // parent no click notification.
      SendMessageW(GetDlgItem(window, window::kAllCheck), BM_SETCHECK,
                   click == bench::Click::kAckAll ? BST_CHECKED : BST_UNCHECKED, 0);
      // SendMessage returns only once the click is handled, so a lock wait inside the handler
      // delays this call.
      SendMessageW(GetDlgItem(window, window::kAckButton), BM_CLICK, 0, 0);
    };
    target.messages = [] { return static_cast<int>(e2e::JournalOf(contract::hostName::messageBox).size()); };
    target.lastMessageExtra = [] {
      const std::vector<std::string> shown = e2e::JournalOf(contract::hostName::messageBox);
      // Tabs inside arguments are journalled escaped, so the last raw tab starts the extra text:
      // name, 5, 006, abc gives abc.
      return shown.empty() ? std::string() : shown.back().substr(shown.back().rfind('\t') + 1);
    };
    target.clearJournal = [] { e2e::ClearJournal(); };
    target.close = [] {
      if (e2e::ReminderWindow()) e2e::Dll().destroy();
      e2e::PumpMessages();
    };
    return bench::RunLockWaitBench(target);
  } catch (const std::exception& error) {
    std::printf("%s\n", error.what());
    return 1;
  }
}
