// remind-host: a command-line host for trying the real mod_remind.dll. It loads the stand-in
// host libraries first, opens the connection the host's way, then calls the module's exports
// by their GBK names: info, post (外部接口_通知) and show (外部接口_提醒); list reads what show
// would page through, doctor checks a host set-up (doctor.cpp). Every argument is checked before
// anything is loaded or connected.
#include <windows.h>
#include <mysql.h>

#include <algorithm>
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
#include "remind_host/doctor.h"
#include "remind_host/host_session.h"
#include "remind_host/index_commands.h"
#include "remind_host/meanings.h"
#include "window/window_routines.h"

namespace {

using RemindFn = decltype(contract::ModuleExports::remind);
using NotifyFn = decltype(contract::ModuleExports::notify);
using InfoFn = decltype(contract::ModuleExports::versionInfo);

// The host has its service libraries loaded before any module, from its own directory.
HMODULE LoadModule() {
  const std::wstring dir = ProgramDirectory();
  for (const char* name : contract::kHostLibraries)  // file names are ASCII
    if (!LoadLibraryW((dir + L"\\" + Widen(name)).c_str())) Fail(std::string("cannot load ") + name);
  HMODULE module = LoadLibraryW((dir + L"\\mod_remind.dll").c_str());
  if (!module) Fail("cannot load mod_remind.dll (error " + std::to_string(GetLastError()) + ")");
  return module;
}

template <typename Fn>
Fn RequiredExport(HMODULE module, const char* gbkName) {
  const Fn routine = Export<Fn>(module, gbkName);
  if (!routine) Fail("mod_remind.dll lacks " + GbkToUtf8(gbkName));
  return routine;
}

// A journal that cannot be written would leave the run without its trail, silently.
void RequireWritable(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    RefuseArgument("--journal: cannot write " + ToUtf8(path) + " (Windows error " + std::to_string(GetLastError()) +
                   ")");
  CloseHandle(file);
}

void ApplySettings(const Options& o) {
  for (const std::wstring& s : o.settings) {
    const size_t eq = s.find(L'=');
    const std::string key = GbkOf("--setting", s.substr(0, eq));
    hostsim_set(key.c_str(), GbkOf("--setting " + ToUtf8(s.substr(0, eq)), s.substr(eq + 1)).c_str());
  }
  if (o.has("journal")) {
    RequireWritable(o.value("journal"));
    hostsim_set("journal", ToAnsi(o.value("journal")).c_str());
  }
}

// The message boxes the module asked the host for during this run, with what they mean.
void PrintMessages() {
  for (const std::string& m : ShownMessages()) Print(u8"message: " + m + "\n");
}

int Info(HMODULE module) {
  const char* v = RequiredExport<InfoFn>(module, contract::exportName::versionInfo)();
  const char* i = RequiredExport<InfoFn>(module, contract::exportName::interfaceInfo)();
  Print(GbkToUtf8(v ? v : "") + "\r\n" + GbkToUtf8(i ? i : ""));
  return 0;
}

struct Post {
  std::string sender, to, subject, content, program, menu;
  std::int32_t id;
};

std::wstring ReadText(const char* option, const std::wstring& path) {
  std::string bytes, error;
  if (!ReadInput(path, bytes, error))
    RefuseArgument(std::string("--") + option + ": cannot read " + ToUtf8(path) + ": " + error);
  std::wstring text;
  if (!Utf8ToWide(bytes, text)) RefuseArgument(std::string("--") + option + ": not UTF-8: " + ToUtf8(path));
  return text;
}

std::wstring Content(const Options& o) {
  if (o.has("content") && o.has("content-file")) RefuseArgument("--content and --content-file: give only one");
  return o.has("content") ? o.value("content") : ReadText("content-file", o.value("content-file"));
}

// --to-file holds the numbers separated by commas or line breaks, for lists longer than a
// command line.
std::wstring Recipients(const Options& o) {
  if (o.has("to") && o.has("to-file")) RefuseArgument("--to and --to-file: give only one");
  if (o.has("to")) return o.value("to");
  if (o.value("to-file") == L"-" && o.value("content-file") == L"-")
    RefuseArgument("--to-file - and --content-file -: only one can read standard input");
  std::wstring list;
  for (wchar_t c : ReadText("to-file", o.value("to-file"))) {
    if (c == L'\r') continue;
    list += c == L'\n' ? L',' : c;
  }
  return list;
}

// The module keeps every item as typed, so "1002, 1003" names " 1003", whom nobody is.
void WarnAboutSpaces(const std::string& gbkList) {
  size_t start = 0;
  while (start <= gbkList.size()) {
    const size_t comma = std::min(gbkList.find(',', start), gbkList.size());
    const std::string item = gbkList.substr(start, comma - start);
    if (item.find_first_of(" \t") != std::string::npos)
      PrintError("remind-host: warning: the recipient '" + GbkToUtf8(item) +
                 "' holds a space, and the module takes it as typed (write 1002,1003 without spaces)\n");
    start = comma + 1;
  }
}

Post PostArguments(const Options& o) {
  RequireAll(o, {"sender", "to|to-file", "subject", "content|content-file", "program", "menu", "id"});
  return {GbkOf("--sender", o.value("sender")),
          GbkOf(o.has("to") ? "--to" : "--to-file", Recipients(o)),
          GbkOf("--subject", o.value("subject")),
          GbkOf(o.has("content") ? "--content" : "--content-file", Content(o)),
          GbkOf("--program", o.value("program")),
          GbkOf("--menu", o.value("menu")),
          static_cast<std::int32_t>(WholeNumber("--id", o.value("id"), INT32_MIN, INT32_MAX))};
}

// After 3: the row the post wrote on this connection, and whom it names.
void PrintReached(MYSQL* mysql) {
  const char* sql = "select `id`, `收件人` from dxx_ts where `id`=LAST_INSERT_ID()";
  if (mysql_query(mysql, sql) != 0) return;
  MYSQL_RES* res = mysql_store_result(mysql);
  if (MYSQL_ROW row = res ? mysql_fetch_row(res) : nullptr)
    Print(std::string("reached: ") + GbkToUtf8(row[1] ? row[1] : "") + " (row " + (row[0] ? row[0] : "") + ")\n");
  if (res) mysql_free_result(res);
}

int RunPost(HMODULE module, const Options& o) {
  const Post p = PostArguments(o);
  WarnAboutSpaces(p.to);
  const Connection settings = ConnectionSettings(o);
  const auto notify = RequiredExport<NotifyFn>(module, contract::exportName::notify);
  HostConnection connection(settings);
  hostsim_set("last_error", "");
  const std::int32_t answer = notify(connection.get(), p.sender.c_str(), p.to.c_str(), p.subject.c_str(),
                                     p.content.c_str(), p.program.c_str(), p.menu.c_str(), p.id);
  Print("answer: " + AnswerWithMeaning(answer) + "\n");
  if (answer == 3) PrintReached(connection.mysql());
  PrintMessages();
  // The server's own words: the last statement the host's routines saw fail, else the connection's last.
  const std::string failed = hostsim_get("last_error");
  if (answer == 1 && !failed.empty())
    Print("server: " + GbkToUtf8(failed) + "\n");
  else if (answer == 1 && mysql_errno(connection.mysql()) != 0)
    Print("server: error " + std::to_string(mysql_errno(connection.mysql())) + ": " + mysql_error(connection.mysql()) +
          "\n");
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
  const std::string sql =
      "select u.`id`, u.`类型`, u.`发送人`, p.`姓名`, u.`时间`, u.`内容` from dxx_ts u "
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
          (title ? GbkToUtf8(title) + " (" + GbkToUtf8(r[1]) + ")" : GbkToUtf8(r[1]) + u8" (no title)") + u8"  from " +
          GbkToUtf8(r[3].empty() ? r[2] : r[3] + " (" + r[2] + ")") + "  " + r[4] + "\n    " + GbkToUtf8(r[5]) + "\n");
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
  CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"Shell_TrayWnd", L"", WS_POPUP | WS_VISIBLE, 0, height - bar,
                  width, bar, nullptr, nullptr, cls.hInstance, nullptr);
}

int RunShow(HMODULE module, const Options& o) {
  const std::wstring taskbar = o.value("taskbar");
  if (o.has("taskbar") && taskbar != L"bottom") RefuseArgument("--taskbar: only bottom is known: " + ToUtf8(taskbar));
  const std::string employee = GbkOf("--employee", Required(o, "employee"));
  const Connection settings = ConnectionSettings(o);
  const auto remind = RequiredExport<RemindFn>(module, contract::exportName::remind);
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

// The doctor on the stand-in host: its connection as HostsimConnect opens it (connect.* settings),
// the module's message boxes read back from its journal.
MYSQL* StandInConnect(const Connection& c, std::string& error) {
  const Handle handle = HostsimConnect(c.host.c_str(), c.port, c.user.c_str(), c.password.c_str(), c.database.c_str());
  if (!handle) error = HostsimConnectError();
  return reinterpret_cast<MYSQL*>(handle);
}
void StandInDisconnect(MYSQL* mysql) { HostsimDisconnect(reinterpret_cast<Handle>(mysql)); }
const DoctorHost kStandInHost = {StandInConnect, StandInDisconnect, hostsim_journal_clear, ShownMessages};

int Run(const Options& o) {
  if (o.command == "help") {
    Print(kUsage);
    return 0;
  }
  ApplySettings(o);
  if (o.command == "list") return RunList(o);
  if (o.command == "doctor") return RunDoctor(o, kStandInHost);
  if (o.command == "index") return RunIndex(o);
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
