// One employee of the crowd under Wine, as on a PC of their own: its own connection, the real
// mod_remind.dll and its real window. Opens the window, says so, waits for the release, clicks,
// and ends with how it went (crowd::Ending). Arguments: action worker workers database parent-pid.
#include <windows.h>
#include <mysql.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "e2e/e2e_support.h"
#include "hostsim_connect.h"
#include "hostsim_control.h"
#include "support/crowd.h"
#include "window/layout.h"

namespace {

using crowd::Action;

// The parent's process id ends the name, so two crowds running at once don't meet on the same
// objects: for parent 4120 the semaphore is remind-crowd-ready-4120. The objects are only opened
// here, never created, so they must exist before the worker gets this far; a null result makes
// Work end with kNotReleased.
HANDLE Open(const wchar_t* what, const char* parent, bool event) {
  const std::wstring name =
      std::wstring(L"remind-crowd-") + what + L"-" + std::wstring(parent, parent + std::strlen(parent));
  return event ? OpenEventW(SYNCHRONIZE, FALSE, name.c_str())
               : OpenSemaphoreW(SEMAPHORE_MODIFY_STATE, FALSE, name.c_str());
}

// Answers "" for a refused query, for no matching row and for a NULL id alike, so a caller can't
// tell these apart.
std::string RowId(Handle connection, const std::string& tag) {
  MYSQL* mysql = reinterpret_cast<MYSQL*>(connection);
  const std::string sql = "select `id` from dxx_ts where `目标id`='" + tag + "'";
  if (mysql_query(mysql, sql.c_str()) != 0) return std::string();
  MYSQL_RES* res = mysql_store_result(mysql);
  MYSQL_ROW row = res ? mysql_fetch_row(res) : nullptr;
  // The text is copied before the result is freed, since row points into the result's memory.
  const std::string id = row && row[0] ? row[0] : "";
  if (res) mysql_free_result(res);
  return id;
}

// Stops at the first statement the server refuses, so a failed update is never followed by its
// COMMIT.
bool Direct(Handle connection, const std::string& id, const std::string& employee) {
  for (const std::string& statement : crowd::DirectStatements(id, employee)) {
    MYSQL* mysql = reinterpret_cast<MYSQL*>(connection);
    if (mysql_query(mysql, statement.c_str()) != 0) return false;
    // The locking select returns rows, and they must be fetched before the connection accepts the
    // next statement. The other statements give no result set, hence the null test.
    if (MYSQL_RES* res = mysql_store_result(mysql)) mysql_free_result(res);
  }
  return true;
}

int MessagesShown() {
  int shown = 0;
  for (const std::string& line : e2e::JournalOf("外部接口_信息框")) shown += line.empty() ? 0 : 1;
  return shown;
}

int Work(Action action, int worker, int workers, const char* database, const char* parent) {
  const testdb::Settings s = testdb::ReadSettings();
  const crowd::Node node = crowd::NodeOf(worker, s);
  const Handle connection = HostsimConnect(node.host.c_str(), node.port, s.user.c_str(), s.password.c_str(), database);
  if (connection == 0) return crowd::kNoConnection;
  HANDLE ready = Open(L"ready", parent, false);
  HANDLE go = Open(L"go", parent, true);
  if (!ready || !go) return crowd::kNotReleased;
  const std::string employee = crowd::Employee(worker);
  // Looked up before the worker reports ready, so that after the release only the transaction
  // itself runs.
  const std::string directId =
      action == Action::kDirect ? RowId(connection, crowd::TagOf(action, worker, workers)) : "";
  HWND window = nullptr;
  if (action != Action::kDirect) {
    window = reinterpret_cast<HWND>(e2e::Dll().remind(connection, employee.c_str()));
    if (!window) return crowd::kNoWindow;
    if (action == Action::kAckAll) SendMessageW(GetDlgItem(window, window::kAllCheck), BM_SETCHECK, BST_CHECKED, 0);
  }
  // Drops what opening the window has logged, so MessagesShown counts only what the click causes.
  hostsim_journal_clear();
  // Must come after all preparation: from here on the parent may count this worker as waiting.
  ReleaseSemaphore(ready, 1, nullptr);
  // Waits three minutes at most, so a worker whose parent is gone still ends.
  if (WaitForSingleObject(go, 180000) != WAIT_OBJECT_0) return crowd::kNotReleased;
  if (action == Action::kDirect) return Direct(connection, directId, employee) ? crowd::kClosed : crowd::kMessage;
  if (action == Action::kContent) {
    // SendMessageW returns only once the window has handled the message, so the journal and the
    // window can be checked right below; a posted message would still be pending there.
    SendMessageW(GetDlgItem(window, window::kContentEdit), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  } else {
    SendMessageW(GetDlgItem(window, window::kAckButton), BM_CLICK, 0, 0);
  }
  // Asked before IsWindow, so a worker that was shown a message ends with kMessage whether or not
  // its window closed.
  if (MessagesShown() > 0) return crowd::kMessage;
  return IsWindow(window) ? crowd::kStillOpen : crowd::kClosed;
}

}  // namespace

int main(int argc, char** argv) {
  // The program's own name plus the five arguments.
  if (argc != 6) return crowd::kNotReleased;
  try {
    return Work(crowd::Named(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), argv[4], argv[5]);
  } catch (...) {
    return crowd::kNoConnection;
  }
}
