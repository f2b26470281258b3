// Concurrent "知道了" through the real DLL and window under Wine: one reminder posted to N employees,
// each in a process of their own with their own connection, their connections spread over the
// nodes of REMIND_DB_NODES (host:port,...; unset: the one server of REMIND_DB_HOST/PORT). All open
// their window first and click together. Each run prints the time from the release until the last
// process is done and how many acknowledgements the row kept, beside its floor: an acknowledgement
// done soundly by the database alone, sent directly by N such processes (begin, the row read with
// a lock, its update, commit, all again after a deadlock or a failed certification).
//   ack_spread_bench.exe [processes] [runs]      (default 30 5; run from build/win32/bin)
// Exits 1 when an acknowledgement was lost, as it measures what the module guarantees.
#include <mysql.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "hostsim_connect.h"
#include "hostsim_control.h"
#include "window/layout.h"

namespace {

// A child's exit code.
enum : DWORD { kAcknowledged = 0, kMessage = 1, kInconsistent = 2, kNoStart = 3 };

using testdb::Node;

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

void Release(const char* name) {
  HANDLE ready = OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, (std::string(name) + "-ready").c_str());
  if (ready) ReleaseSemaphore(ready, 1, nullptr);
}

void AwaitRelease(const char* name) {
  HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, name);
  if (go) WaitForSingleObject(go, 60000);
}

// child module <host> <port> <database> <employee> <row id> <event>
DWORD ModuleChild(char** a) {
  const testdb::Settings s = testdb::ReadSettings();
  hostsim_set("version_check", "1");
  const Handle conn =
      HostsimConnect(a[2], static_cast<unsigned>(std::atoi(a[3])), s.user.c_str(), s.password.c_str(), a[4]);
  if (conn == 0) return kNoStart;
  HWND window = reinterpret_cast<HWND>(e2e::Dll().remind(conn, a[5]));
  if (!IsWindow(window)) return kNoStart;
  hostsim_journal_clear();
  Release(a[7]);
  AwaitRelease(a[7]);
  SendMessageW(GetDlgItem(window, window::kAckButton), BM_CLICK, 0, 0);
  const bool messaged = !e2e::JournalOf("外部接口_信息框").empty();
  const bool open = IsWindow(window);
  if (open) e2e::Dll().destroy();
  HostsimDisconnect(conn);
  if (!open && !messaged) return kAcknowledged;
  return open && messaged ? kMessage : kInconsistent;
}

bool Run(MYSQL* mysql, const std::string& sql) {
  if (mysql_real_query(mysql, sql.data(), static_cast<unsigned long>(sql.size())) != 0) return false;
  if (MYSQL_RES* result = mysql_store_result(mysql)) mysql_free_result(result);
  return true;
}

// One try of the floor's acknowledgement; the server's error number, 0 when it committed, and
// kNoRow when the row was not there.
constexpr unsigned kNoRow = 1;
unsigned FloorTry(MYSQL* mysql, const std::string& employee, const std::string& id) {
  std::string acknowledged;
  bool found = false;
  if (!Run(mysql, "begin")) return mysql_errno(mysql);
  if (mysql_query(mysql, ("select `收件人`,`删除人员`,`id` from dxx_ts where `id`='" + id + "' for update").c_str()) !=
      0)
    return mysql_errno(mysql);
  if (MYSQL_RES* result = mysql_store_result(mysql)) {
    if (MYSQL_ROW row = mysql_fetch_row(result)) {
      found = true;
      acknowledged = row[1] ? row[1] : "";
    }
    mysql_free_result(result);
  }
  if (mysql_errno(mysql) != 0) return mysql_errno(mysql);  // a deadlock can arrive with the rows
  if (!found) return kNoRow;
  if (acknowledged.empty()) acknowledged = ",";
  if (!Run(mysql, "update dxx_ts set `删除人员`='" + acknowledged + employee + ",' where `id`='" + id + "'") ||
      !Run(mysql, "commit"))
    return mysql_errno(mysql);
  return 0;
}

// child floor ...: an acknowledgement straight to the server.
DWORD FloorChild(char** a) {
  const testdb::Settings s = testdb::ReadSettings();
  MYSQL* mysql = mysql_init(nullptr);
  if (!mysql_real_connect(mysql, a[2], s.user.c_str(), s.password.c_str(), a[4], static_cast<unsigned>(std::atoi(a[3])),
                          nullptr, 0) ||
      mysql_set_character_set(mysql, "gbk") != 0)
    return kNoStart;
  const std::string employee = a[5], id = a[6];
  Release(a[7]);
  AwaitRelease(a[7]);
  DWORD outcome = kMessage;
  for (int attempt = 0; attempt < 50; ++attempt) {
    const unsigned error = FloorTry(mysql, employee, id);
    if (error == 0) {
      outcome = kAcknowledged;
      break;
    }
    if (error == kNoRow) outcome = kInconsistent;
    Run(mysql, "rollback");
    if (error != 1213 && error != 1205) break;
    Sleep(1 + GetCurrentProcessId() % 7);
  }
  mysql_close(mysql);
  return outcome;
}

// Waits until every node has applied the new row, so that each employee finds it wherever they are.
void AwaitEveryNode(const std::vector<Node>& nodes, const std::string& id) {
  if (nodes.size() < 2) return;
  const testdb::Settings s = testdb::ReadSettings();
  for (const Node& node : nodes) {
    MYSQL* mysql = mysql_init(nullptr);
    if (mysql_real_connect(mysql, node.host.c_str(), s.user.c_str(), s.password.c_str(), e2e::DatabaseName().c_str(),
                           node.port, nullptr, 0))
      Run(mysql, "set session wsrep_sync_wait=1") && Run(mysql, "select `id` from dxx_ts where `id`=" + id);
    mysql_close(mysql);
  }
}

struct Result {
  double ms = 0;
  int kept = 0, messages = 0, inconsistent = 0, noStart = 0;
};

std::string Employee(int k) { return "e" + std::to_string(k); }

// One reminder to e0..e(n-1), acknowledged by all of them at once in the given mode.
Result Measure(const char* mode, int n, const std::vector<Node>& nodes) {
  e2e::Reset();
  std::string recipients = ",";
  for (int k = 0; k < n; ++k) recipients += Employee(k) + ",";
  e2e::Exec("insert into dxx_ts (`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`) values ('s','" +
            recipients + "','006','2007-01-16 09:00:00','42','M1','','hello')");
  const std::string id = e2e::Value("select LAST_INSERT_ID()");
  AwaitEveryNode(nodes, id);
  const std::string event = "remind-ack-spread-" + std::to_string(GetCurrentProcessId()) + "-" + mode;
  HANDLE go = CreateEventA(nullptr, TRUE, FALSE, event.c_str());
  HANDLE ready = CreateSemaphoreA(nullptr, 0, n, (event + "-ready").c_str());
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::vector<HANDLE> children;
  for (int k = 0; k < n; ++k) {
    const Node& node = nodes[k % nodes.size()];
    std::wstring line = L"\"" + std::wstring(self) + L"\" child " + Wide(mode) + L" " + Wide(node.host) + L" " +
                        std::to_wstring(node.port) + L" " + Wide(e2e::DatabaseName()) + L" " + Wide(Employee(k)) +
                        L" " + Wide(id) + L" " + Wide(event);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) continue;
    CloseHandle(pi.hThread);
    children.push_back(pi.hProcess);
  }
  Result r;
  for (std::size_t k = 0; k < children.size(); ++k)
    if (WaitForSingleObject(ready, 120000) != WAIT_OBJECT_0) break;
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  SetEvent(go);
  WaitForMultipleObjects(static_cast<DWORD>(children.size()), children.data(), TRUE, 120000);
  QueryPerformanceCounter(&end);
  r.ms = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
  r.noStart = n - static_cast<int>(children.size());
  for (HANDLE child : children) {
    DWORD code = kNoStart;
    GetExitCodeProcess(child, &code);
    r.messages += code == kMessage;
    r.inconsistent += code == kInconsistent;
    r.noStart += code == kNoStart || code == STILL_ACTIVE;
    CloseHandle(child);
  }
  CloseHandle(go);
  CloseHandle(ready);
  // Everybody acknowledged: the row is gone. Otherwise each listed employee is one kept. On a
  // cluster the checker's node may not have applied the other nodes' commits yet: it waits.
  if (nodes.size() > 1) e2e::Exec("set session wsrep_sync_wait=1");
  const std::vector<std::vector<std::string>> rows = e2e::Rows("select `删除人员` from dxx_ts where `id`=" + id);
  if (rows.empty()) {
    r.kept = n;
  } else {
    std::stringstream list(rows[0][0]);
    for (std::string item; std::getline(list, item, ',');) r.kept += !item.empty();
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 9 && std::string(argv[1]) == "child")
    return static_cast<int>(std::string(argv[2]) == "module" ? ModuleChild(argv + 1) : FloorChild(argv + 1));
  const int n = argc > 1 ? std::atoi(argv[1]) : 30;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  try {
    e2e::Dll();
    std::vector<Node> nodes = testdb::ClusterNodes();
    if (nodes.empty()) nodes.push_back({testdb::ReadSettings().host, testdb::ReadSettings().port});
    std::printf("%d processes over %zu node(s)\n", n, nodes.size());
    int lost = 0;
    for (int run = 1; run <= runs; ++run) {
      const Result module = Measure("module", n, nodes);
      const Result floor = Measure("floor", n, nodes);
      std::printf(
          "run %d: module %7.0f ms, kept %2d of %d, %d shown a message, %d inconsistent, %d not started"
          "   floor %7.0f ms, kept %2d of %d, %d failed, %d found no row\n",
          run, module.ms, module.kept, n, module.messages, module.inconsistent, module.noStart, floor.ms, floor.kept, n,
          floor.messages + floor.noStart, floor.inconsistent);
      lost += n - module.kept - module.messages;
    }
    std::printf("acknowledgements lost silently: %d\n", lost);
    return lost == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::printf("%s\n", e.what());
    return 1;
  }
}
