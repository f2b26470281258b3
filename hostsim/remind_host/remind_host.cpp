// remind-host: a command-line host for trying the real mod_remind.dll. It loads the stand-in
// host libraries first, opens the connection the host's way, then calls the module's exports
// by their GBK names: info, post (外部接口_通知) and show (外部接口_提醒); list reads what show
// would page through. Every argument is checked before anything is loaded or connected.
#include <windows.h>
#include <mysql.h>

#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "contract/contract.h"
#include "hostsim_connect.h"
#include "hostsim_control.h"
#include "remind_host/arguments.h"
#include "remind_host/console.h"
#include "remind_host/meanings.h"
#include "window/window_routines.h"

namespace {

using RemindFn = decltype(contract::ModuleExports::remind);
using NotifyFn = decltype(contract::ModuleExports::notify);
using InfoFn = decltype(contract::ModuleExports::versionInfo);

[[noreturn]] void Fail(const std::string& reason) { throw Refusal(1, reason); }

// An option, else its environment variable, else the built-in default. A variable that is set
// but empty counts as unset, except for the password, where it means the empty password.
std::wstring Setting(const Options& o, const char* flag, const char* variable, const wchar_t* fallback,
                     bool emptyCounts = false) {
  if (o.has(flag)) return o.value(flag);
  const wchar_t* env = _wgetenv(std::wstring(variable, variable + strlen(variable)).c_str());
  return env && (*env || emptyCounts) ? env : fallback;
}

struct Connection {
  std::string host, user, password, database;
  unsigned port;
};

Connection ConnectionSettings(const Options& o) {
  const bool portOption = o.has("port");
  const std::wstring port = Setting(o, "port", "REMIND_DB_PORT", L"33061");
  return {ToAnsi(Setting(o, "host", "REMIND_DB_HOST", L"127.0.0.1")), ToAnsi(Setting(o, "user", "REMIND_DB_USER", L"remind")),
          ToAnsi(Setting(o, "password", "REMIND_DB_PASSWORD", L"remind", true)),
          ToAnsi(Setting(o, "database", "REMIND_DB_NAME", L"remind")),
          static_cast<unsigned>(WholeNumber(portOption ? "--port" : "REMIND_DB_PORT", port, 1, 65535))};
}

// The connection the module is handed; closed when the command is done.
class HostConnection {
 public:
  explicit HostConnection(const Connection& c)
      : handle_(HostsimConnect(c.host.c_str(), c.port, c.user.c_str(), c.password.c_str(), c.database.c_str())) {
    const std::string where = c.user + "@" + c.host + ":" + std::to_string(c.port) + "/" + c.database;
    if (!handle_) Fail("cannot connect to " + where + ": " + HostsimConnectError());
    RequireTables(c.database);
  }
  HostConnection(const HostConnection&) = delete;
  HostConnection& operator=(const HostConnection&) = delete;
  ~HostConnection() { HostsimDisconnect(handle_); }
  Handle get() const { return handle_; }
  MYSQL* mysql() const { return reinterpret_cast<MYSQL*>(handle_); }

 private:
  // Without the host's tables the module's answers (2, 0) would look like normal ones.
  void RequireTables(const std::string& database) {
    MYSQL* m = mysql();
    if (mysql_query(m, "select 1 from dxx_ts, gxsz, personnel_file, zg_rc limit 0") == 0) {
      mysql_free_result(mysql_store_result(m));
      return;
    }
    const std::string reason = "error " + std::to_string(mysql_errno(m)) + ": " + mysql_error(m);
    HostsimDisconnect(handle_);
    Fail("database " + database + " lacks the host's tables (" + reason +
         "); hostsim/schema.sql makes them, and scripts/demo --keep-db leaves remind_demo with sample data");
  }

  Handle handle_;
};

std::wstring ProgramDirectory() {
  wchar_t path[MAX_PATH];
  std::wstring dir(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
  return dir.substr(0, dir.find_last_of(L"\\/"));
}

// The host has its service libraries loaded before any module, from its own directory.
HMODULE LoadModule() {
  const std::wstring dir = ProgramDirectory();
  for (const char* name : contract::kHostLibraries)  // file names are ASCII
    if (!LoadLibraryW((dir + L"\\" + std::wstring(name, name + std::strlen(name))).c_str()))
      Fail(std::string("cannot load ") + name);
  HMODULE module = LoadLibraryW((dir + L"\\mod_remind.dll").c_str());
  if (!module) Fail("cannot load mod_remind.dll (error " + std::to_string(GetLastError()) + ")");
  return module;
}

template <typename Fn>
Fn Export(HMODULE module, const char* gbkName) {
  void* routine = reinterpret_cast<void*>(GetProcAddress(module, gbkName));
  if (!routine) Fail("mod_remind.dll lacks " + GbkToUtf8(gbkName));
  return reinterpret_cast<Fn>(routine);
}

void ApplySettings(const Options& o) {
  for (const std::wstring& s : o.settings) {
    const size_t eq = s.find(L'=');
    const std::string key = GbkOf("--setting", s.substr(0, eq));
    hostsim_set(key.c_str(), eq == std::wstring::npos ? "" : GbkOf("--setting " + ToUtf8(s.substr(0, eq)), s.substr(eq + 1)).c_str());
  }
  if (o.has("journal")) hostsim_set("journal", ToAnsi(o.value("journal")).c_str());
}

// The message boxes the module asked the host for during this run, with what they mean.
void PrintMessages() {
  const std::string prefix = std::string(contract::hostName::messageBox) + "\t";
  for (int i = 0; i < hostsim_journal_count(); ++i) {
    std::string line = hostsim_journal_line(i);
    if (line.rfind(prefix, 0) != 0) continue;
    line = line.substr(line.find('\t', prefix.size()) + 1);  // drop the connection
    const size_t tab = line.find('\t');
    const std::string code = line.substr(0, tab);
    const std::string extra = tab == std::string::npos ? std::string() : GbkToUtf8(line.substr(tab + 1));
    const std::string meaning = MessageMeaning(code);
    Print(u8"message: " + code + " " + (meaning.empty() ? u8"(a code the module does not use)" : meaning) +
          (extra.empty() ? "" : ": " + extra) + "\n");
  }
}

int Info(HMODULE module) {
  const char* v = Export<InfoFn>(module, contract::exportName::versionInfo)();
  const char* i = Export<InfoFn>(module, contract::exportName::interfaceInfo)();
  Print(GbkToUtf8(v ? v : "") + "\r\n" + GbkToUtf8(i ? i : ""));
  return 0;
}

struct Post {
  std::string sender, to, subject, content, program, menu;
  std::int32_t id;
};

std::wstring Content(const Options& o) {
  if (o.has("content") == o.has("content-file"))
    RefuseArgument(o.has("content") ? "--content and --content-file: give only one" : "post: --content or --content-file is required");
  if (o.has("content")) return o.value("content");
  const std::wstring path = o.value("content-file");
  std::string bytes, error;
  if (!ReadInput(path, bytes, error)) RefuseArgument("--content-file: cannot read " + ToUtf8(path) + ": " + error);
  std::wstring text;
  if (!Utf8ToWide(bytes, text)) RefuseArgument("--content-file: not UTF-8: " + ToUtf8(path));
  return text;
}

Post PostArguments(const Options& o) {
  return {GbkOf("--sender", Required(o, "sender")),   GbkOf("--to", Required(o, "to")),
          GbkOf("--subject", Required(o, "subject")), GbkOf("--content", Content(o)),
          GbkOf("--program", Required(o, "program")), GbkOf("--menu", Required(o, "menu")),
          static_cast<std::int32_t>(WholeNumber("--id", Required(o, "id"), INT32_MIN, INT32_MAX))};
}

int RunPost(HMODULE module, const Options& o) {
  const Post p = PostArguments(o);
  const Connection settings = ConnectionSettings(o);
  const auto notify = Export<NotifyFn>(module, contract::exportName::notify);
  HostConnection connection(settings);
  const std::int32_t answer = notify(connection.get(), p.sender.c_str(), p.to.c_str(), p.subject.c_str(),
                                     p.content.c_str(), p.program.c_str(), p.menu.c_str(), p.id);
  Print("answer: " + AnswerWithMeaning(answer) + "\n");
  PrintMessages();
  return answer == 1 ? 1 : 0;
}

std::string Escaped(MYSQL* mysql, const std::string& text) {
  std::string body(text.size() * 2 + 1, '\0');
  body.resize(mysql_real_escape_string(mysql, &body[0], text.data(), static_cast<unsigned long>(text.size())));
  return body;
}

// The rows the window pages through, with the sender's name beside them: the same membership
// tests as the window's start-up (listed in 收件人, not in 删除人员), in the same order.
std::vector<std::vector<std::string>> UnreadRows(MYSQL* mysql, const std::string& employee) {
  const std::string member = "LOCATE('," + Escaped(mysql, employee) + ",', CONCAT(',', u.`";
  const std::string sql = "select u.`id`, u.`类型`, u.`发送人`, p.`姓名`, u.`时间`, u.`内容` from dxx_ts u "
                          "left join personnel_file p on p.`员工编号`=u.`发送人` where " +
                          member + "收件人`, ','))>0 and " + member + "删除人员`, ','))=0 order by u.`id`";
  if (mysql_real_query(mysql, sql.data(), static_cast<unsigned long>(sql.size())) != 0)
    Fail(std::string("cannot read the unread reminders: ") + mysql_error(mysql));
  MYSQL_RES* res = mysql_store_result(mysql);
  std::vector<std::vector<std::string>> rows;
  while (MYSQL_ROW row = res ? mysql_fetch_row(res) : nullptr) {
    std::vector<std::string> cells;
    for (unsigned i = 0; i < 6; ++i) cells.emplace_back(row[i] ? row[i] : "");  // 内容 up to a NUL, as shown
    rows.push_back(cells);
  }
  if (res) mysql_free_result(res);
  return rows;
}

int RunList(const Options& o) {
  const std::string employee = GbkOf("--employee", Required(o, "employee"));
  HostConnection connection(ConnectionSettings(o));
  const auto rows = UnreadRows(connection.mysql(), employee);
  const std::string who = GbkToUtf8(employee);
  Print(std::to_string(rows.size()) + " unread reminder" + (rows.size() == 1 ? "" : "s") + " for " + who + "\n");
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    const char* title = window::ModuleNameOfType(r[1]);
    Print(std::to_string(i + 1) + "/" + std::to_string(rows.size()) + "  id " + r[0] + "  " +
          (title ? GbkToUtf8(title) + " (" + GbkToUtf8(r[1]) + ")" : GbkToUtf8(r[1]) + u8" (no title)") +
          u8"  from " + GbkToUtf8(r[3].empty() ? r[2] : r[3] + " (" + r[2] + ")") + "  " + r[4] + "\n    " +
          GbkToUtf8(r[5]) + "\n");
  }
  return 0;
}

void RunUntilGone(HWND window) {
  while (IsWindow(window)) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (IsWindow(window)) MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
  }
}

// Without an X display Wine creates no window at all, and the module's 0 would read as
// "no unread reminders".
void RequireDisplay() {
  HWND probe = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (!probe) {
    const wchar_t* display = _wgetenv(L"DISPLAY");
    Fail("show: no usable display (DISPLAY=" + (display ? ToUtf8(display) : std::string("unset")) +
         "); start one, e.g. Xvfb :99 & sleep 1; export DISPLAY=:99");
  }
  DestroyWindow(probe);
}

// A desktop under Xvfb has no taskbar, so the pop-up would stay where it was laid out; the host's
// desktop has one, and the module places the window beside it.
void MakeTaskbarAtBottom() {
  WNDCLASSW cls = {};
  cls.lpfnWndProc = DefWindowProcW;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  cls.lpszClassName = L"Shell_TrayWnd";
  RegisterClassW(&cls);
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN), bar = 30;
  CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"Shell_TrayWnd", L"", WS_POPUP | WS_VISIBLE, 0,
                  height - bar, width, bar, nullptr, nullptr, cls.hInstance, nullptr);
}

int RunShow(HMODULE module, const Options& o) {
  const std::wstring taskbar = o.value("taskbar");
  if (o.has("taskbar") && taskbar != L"bottom") RefuseArgument("--taskbar: only bottom is known: " + ToUtf8(taskbar));
  const std::string employee = GbkOf("--employee", Required(o, "employee"));
  const Connection settings = ConnectionSettings(o);
  const auto remind = Export<RemindFn>(module, contract::exportName::remind);
  HostConnection connection(settings);
  RequireDisplay();
  if (o.has("taskbar")) MakeTaskbarAtBottom();
  const Handle window = remind(connection.get(), employee.c_str());
  int status = 0;
  if (window) {
    Print("answer: " + std::to_string(window) + ", the window is open\n");
    RunUntilGone(reinterpret_cast<HWND>(window));
  } else {
    const size_t unread = UnreadRows(connection.mysql(), employee).size();
    if (unread == 0) {
      Print("answer: 0, no unread reminders for " + GbkToUtf8(employee) + "\n");
    } else {
      Print("answer: 0, the window did not open although " + GbkToUtf8(employee) + " has " + std::to_string(unread) +
            " unread reminders\n");
      status = 1;
    }
  }
  PrintMessages();
  return status;
}

int Run(const Options& o) {
  if (o.command == "help") {
    Print(kUsage);
    return 0;
  }
  ApplySettings(o);
  if (o.command == "list") return RunList(o);
  const HMODULE module = LoadModule();
  if (o.command == "info") return Info(module);
  return o.command == "post" ? RunPost(module, o) : RunShow(module, o);
}

}  // namespace

int main() {
  try {
    return Run(ParseArguments(CommandLineArguments()));
  } catch (const Refusal& r) {
    PrintError(std::string("remind-host: ") + r.what() + "\n" + (r.usage ? kShortUsage : ""));
    return r.status;
  }
}
