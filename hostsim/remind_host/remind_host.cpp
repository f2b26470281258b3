// remind-host: a command-line host for trying the real mod_remind.dll. It loads the stand-in
// host libraries first, opens the connection the host's way, then calls the module's exports
// by their GBK names: info, post (外部接口_通知) and show (外部接口_提醒).
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "contract/contract.h"
#include "hostsim_connect.h"
#include "hostsim_control.h"
#include "remind_host/console.h"

namespace {

using RemindFn = decltype(contract::ModuleExports::remind);
using NotifyFn = decltype(contract::ModuleExports::notify);
using InfoFn = decltype(contract::ModuleExports::versionInfo);

const char kUsage[] =
    u8"usage: remind-host [options] info\n"
    u8"       remind-host [options] post --sender S --to LIST --subject T --content C --program P --menu M --id N\n"
    u8"       remind-host [options] show --employee E [--taskbar bottom]\n"
    u8"options: --host H --port N --user U --password P --database D (defaults: REMIND_DB_* or\n"
    u8"         127.0.0.1 33061 remind remind remind), --setting key=value (repeatable), --journal FILE\n";

struct Options {
  std::string command;
  std::map<std::string, std::wstring> values;  // --name -> value as typed
  std::vector<std::wstring> settings;
};

const char* const kValueFlags[] = {"host", "port", "user", "password", "database", "journal", "sender", "to",
                                   "subject", "content", "program", "menu", "id", "employee",
                                   "taskbar"};

bool IsValueFlag(const std::string& name) {
  for (const char* f : kValueFlags)
    if (name == f) return true;
  return false;
}

bool Parse(const std::vector<std::wstring>& args, Options& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string arg = ToAnsi(args[i]);
    if (arg.rfind("--", 0) != 0) {
      if (!o.command.empty()) return false;
      o.command = arg;
      continue;
    }
    const std::string name = arg.substr(2);
    if (i + 1 >= args.size() || !(IsValueFlag(name) || name == "setting")) return false;
    if (name == "setting")
      o.settings.push_back(args[++i]);
    else
      o.values[name] = args[++i];
  }
  return o.command == "info" || o.command == "post" || o.command == "show";
}

std::wstring Value(const Options& o, const char* name) {
  auto it = o.values.find(name);
  return it == o.values.end() ? std::wstring() : it->second;
}

std::string Gbk(const Options& o, const char* name) { return ToGbk(Value(o, name)); }

std::string Setting(const Options& o, const char* flag, const char* variable, const char* fallback) {
  if (o.values.count(flag)) return ToAnsi(Value(o, flag));
  const char* env = std::getenv(variable);
  return env && *env ? env : fallback;
}

std::wstring ProgramDirectory() {
  wchar_t path[MAX_PATH];
  std::wstring dir(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
  return dir.substr(0, dir.find_last_of(L"\\/"));
}

// The host has its service libraries loaded before any module, from its own directory.
bool LoadHostLibraries(const std::wstring& dir) {
  for (const wchar_t* name : {L"hostbase.dll", L"hostcommon.dll", L"hostutil.dll", L"hosttheme.dll"}) {
    if (!LoadLibraryW((dir + L"\\" + name).c_str())) {
      PrintError(u8"remind-host: cannot load " + ToAnsi(name) + "\n");
      return false;
    }
  }
  return true;
}

void* Export(HMODULE module, const char* gbkName) {
  void* routine = reinterpret_cast<void*>(GetProcAddress(module, gbkName));
  if (!routine) PrintError(u8"remind-host: mod_remind.dll lacks " + GbkToUtf8(gbkName) + "\n");
  return routine;
}

void ApplySettings(const Options& o) {
  for (const std::wstring& s : o.settings) {
    const size_t eq = s.find(L'=');
    hostsim_set(ToGbk(s.substr(0, eq)).c_str(), eq == std::wstring::npos ? "" : ToGbk(s.substr(eq + 1)).c_str());
  }
  if (o.values.count("journal")) hostsim_set("journal", ToAnsi(Value(o, "journal")).c_str());
}

Handle Connect(const Options& o) {
  const std::string host = Setting(o, "host", "REMIND_DB_HOST", "127.0.0.1");
  const std::string port = Setting(o, "port", "REMIND_DB_PORT", "33061");
  const std::string user = Setting(o, "user", "REMIND_DB_USER", "remind");
  const std::string password = Setting(o, "password", "REMIND_DB_PASSWORD", "remind");
  const std::string database = Setting(o, "database", "REMIND_DB_NAME", "remind");
  const Handle connection = HostsimConnect(host.c_str(), static_cast<unsigned>(std::atoi(port.c_str())),
                                           user.c_str(), password.c_str(), database.c_str());
  if (!connection)
    PrintError("remind-host: cannot connect to " + user + "@" + host + ":" + port + "/" + database + "\n");
  return connection;
}

// The message boxes the module asked the host for during this run.
void PrintMessages() {
  const std::string prefix = "外部接口_信息框\t";
  for (int i = 0; i < hostsim_journal_count(); ++i) {
    std::string line = hostsim_journal_line(i);
    if (line.rfind(prefix, 0) != 0) continue;
    line = line.substr(line.find('\t', prefix.size()) + 1);  // drop the connection
    const size_t tab = line.find('\t');
    const std::string code = line.substr(0, tab);
    const std::string extra = tab == std::string::npos ? std::string() : line.substr(tab + 1);
    Print(u8"message: " + code + (extra.empty() ? "" : " " + GbkToUtf8(extra)) + "\n");
  }
}

int Info(HMODULE module) {
  auto version = reinterpret_cast<InfoFn>(Export(module, "系统接口_取版本信息"));
  auto declaration = reinterpret_cast<InfoFn>(Export(module, "系统接口_取接口信息"));
  if (!version || !declaration) return 1;
  const char* v = version();
  const char* i = declaration();
  Print(GbkToUtf8(v ? v : "") + "\r\n" + GbkToUtf8(i ? i : ""));
  return 0;
}

int Post(HMODULE module, const Options& o) {
  auto notify = reinterpret_cast<NotifyFn>(Export(module, "外部接口_通知"));
  const Handle connection = notify ? Connect(o) : 0;
  if (!connection) return 1;
  const std::int32_t answer =
      notify(connection, Gbk(o, "sender").c_str(), Gbk(o, "to").c_str(), Gbk(o, "subject").c_str(),
             Gbk(o, "content").c_str(), Gbk(o, "program").c_str(), Gbk(o, "menu").c_str(),
             static_cast<std::int32_t>(std::atol(ToAnsi(Value(o, "id")).c_str())));
  Print("answer: " + std::to_string(answer) + "\n");
  PrintMessages();
  HostsimDisconnect(connection);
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

int Show(HMODULE module, const Options& o) {
  const std::wstring taskbar = Value(o, "taskbar");
  if (!taskbar.empty() && taskbar != L"bottom") {
    PrintError(kUsage);
    return 2;
  }
  auto remind = reinterpret_cast<RemindFn>(Export(module, "外部接口_提醒"));
  const Handle connection = remind ? Connect(o) : 0;
  if (!connection) return 1;
  if (!taskbar.empty()) MakeTaskbarAtBottom();
  const Handle window = remind(connection, Gbk(o, "employee").c_str());
  Print("answer: " + std::to_string(window) + "\n");
  if (window) RunUntilGone(reinterpret_cast<HWND>(window));
  PrintMessages();
  HostsimDisconnect(connection);
  return 0;
}

}  // namespace

int main() {
  Options o;
  if (!Parse(CommandLineArguments(), o)) {
    PrintError(kUsage);
    return 2;
  }
  ApplySettings(o);
  const std::wstring dir = ProgramDirectory();
  if (!LoadHostLibraries(dir)) return 1;
  HMODULE module = LoadLibraryW((dir + L"\\mod_remind.dll").c_str());
  if (!module) {
    PrintError("remind-host: cannot load mod_remind.dll (error " + std::to_string(GetLastError()) + ")\n");
    return 1;
  }
  if (o.command == "info") return Info(module);
  return o.command == "post" ? Post(module, o) : Show(module, o);
}
