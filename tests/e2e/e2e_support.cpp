// The Wine side of the test database (the host's connection opened by hostsim.dll) and the real
// module loaded the way the host loads it; the journal and the window helpers show what it did.
#include "e2e/e2e_support.h"

#include <mysql.h>

#include <cstring>

#include "hostsim_connect.h"
#include "hostsim_control.h"
#include "win32/code_page.h"

namespace e2e {

namespace {

using testdb::TestDatabase;

// The schema's path is the build machine's; under Wine a Unix path is reached through drive Z:
// as well, whichever drive the run started on.
std::vector<std::string> SchemaPaths() {
  const std::string unixPath = REMIND_SCHEMA_SQL;
  // For example, /src/hostsim/schema.sql gives Z:\src\hostsim\schema.sql; both spellings are
  // returned as candidates.
  std::string dosPath = "Z:" + unixPath;
  for (char& c : dosPath)
    if (c == '/') c = '\\';
  return {unixPath, dosPath};
}

// The shared database and the connection the host hands the module, opened by hostsim.dll.
class WineDatabase {
 public:
  // db_ is built before the body runs, so its name and settings are ready for Connect.
  WineDatabase() : db_("e2e_", SchemaPaths()) { Connect(); }

  const TestDatabase& db() const { return db_; }
  Handle host() const { return host_; }

  // A connection the test left usable keeps its session; a broken one is replaced.
  void Settle() {
    MYSQL* mysql = reinterpret_cast<MYSQL*>(host_);
    // Both calls must succeed: the ping proves the link is alive, and the ROLLBACK ends any
    // transaction the test left open. A zero handle skips straight to reconnecting.
    if (mysql && mysql_ping(mysql) == 0 && mysql_query(mysql, "ROLLBACK") == 0) return;
    HostsimDisconnect(host_);
    Connect();
  }

  void Drop() {
    db_.Drop();
    HostsimDisconnect(host_);
  }

 private:
  void Connect() {
    const testdb::Settings& s = db_.settings();
    // host_ is assigned before the check, so a failed attempt leaves 0 and the next Settle tries
    // again.
    host_ = HostsimConnect(s.host.c_str(), s.port, s.user.c_str(), s.password.c_str(), db_.name().c_str());
    if (host_ == 0) throw SqlError("the host's connection to " + db_.name() + " could not be opened");
  }

  TestDatabase db_;
  Handle host_ = 0;
};

WineDatabase& Wine() { return testdb::MadeOnce<WineDatabase>(); }
const TestDatabase& Db() { return Wine().db(); }

template <typename Fn>
void Resolve(HMODULE library, const char* gbkName, Fn& slot) {
  // Fn is deduced from the member being filled, so each export gets its declared signature.
  // GetProcAddress compares raw bytes, hence the GBK name.
  slot = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, gbkName)));
  if (!slot) throw SqlError(std::string("mod_remind.dll lacks an export (GBK) ") + gbkName);
}

Module LoadModule() {
  const std::wstring dir = RunDirectory();
  // Loaded before the module, so that a library it asks for by bare name is found already in the
  // process.
  for (const char* name : contract::kHostLibraries)  // file names are ASCII
    if (!LoadLibraryW((dir + L"\\" + std::wstring(name, name + std::strlen(name))).c_str()))
      throw SqlError(std::string("cannot load ") + name);
  Module m{};
  m.library = LoadLibraryW(ModulePath().c_str());
  if (!m.library) throw SqlError("cannot load " + Gbk(ModulePath()) + ", error " + std::to_string(GetLastError()));
// Expands to one Resolve call per entry of the export list, using just its name and member. A
// missing export throws, so no listed slot comes back null.
#define E2E_RESOLVE_EXPORT(name, member, symbol, ordinal, result, parameters) Resolve(m.library, name, m.member);
  REMIND_MODULE_EXPORTS(E2E_RESOLVE_EXPORT)
#undef E2E_RESOLVE_EXPORT
  return m;
}

BOOL CALLBACK FindReminderWindow(HWND window, LPARAM found) {
  wchar_t name[32];
  // A class name longer than the buffer is cut to 31 characters, which still cannot equal the 12
  // of RemindWindow.
  if (GetClassNameW(window, name, 32) && lstrcmpW(name, L"RemindWindow") == 0) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

const Module& Dll() {
  // Loaded once per process; if LoadModule throws, the static stays unset and the next call tries
  // again.
  static const Module module = LoadModule();
  return module;
}

std::wstring RunDirectory() {
  wchar_t path[MAX_PATH];
  std::wstring dir(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
  return dir.substr(0, dir.find_last_of(L"\\/"));
}

std::wstring ModulePath() { return RunDirectory() + L"\\mod_remind.dll"; }

Handle HostConnection() { return Wine().host(); }
const std::string& DatabaseName() { return Db().name(); }

void Exec(const std::string& sql) { Db().Exec(sql); }
std::string Value(const std::string& sql) { return Db().Value(sql); }
std::string Hex(const std::string& sql) { return Db().Hex(sql); }
std::vector<std::vector<std::string>> Rows(const std::string& sql) { return Db().Rows(sql); }
std::vector<std::string> Ids() { return Db().Ids(); }

void ClearSettings() {
  // The values outlive a test, so a key that a test sets in this process must be listed here or it
  // carries over to the next one.
  static const char* const kKeys[] = {"fail_at",
                                      "fail_match",
                                      "disconnect_at",
                                      "close_on_position",
                                      "interactive",
                                      "config.进销存是否提醒",
                                      "config.提醒窗口位置",
                                      "theme.background",
                                      "theme.border",
                                      "theme.picture0",
                                      "theme.picture1",
                                      "theme.picture2",
                                      "theme.picture3",
                                      "theme.picture4",
                                      "theme.picture5",
                                      "run_dir",
                                      "prefetch_row",
                                      "swallow_commit_error",
                                      "null_as_wrong"};
  for (const char* key : kKeys) hostsim_set(key, "");
  hostsim_set("version_check", "1");
}

void ClearJournal() { hostsim_journal_clear(); }

// The order matters. The window goes first, while its connection still exists; Settle then ends
// the host's transaction, whose locks could block emptying the tables; the journal is cleared
// last, so that calls made by this clean-up do not show up in the test.
void Reset() {
  if (ReminderWindow()) Dll().destroy();
  PumpMessages();
  ClearSettings();
  Wine().Settle();
  Db().EmptyTables();
  ClearJournal();
}

std::vector<std::string> Journal() {
  std::vector<std::string> lines;
  const int count = hostsim_journal_count();
  for (int i = 0; i < count; ++i) lines.emplace_back(hostsim_journal_line(i));
  return lines;
}

std::vector<std::string> JournalOf(const char* routine) {
  // The TAB keeps a longer name with the same beginning out: "ab" matches "ab\tx" but not
  // "abc\tx". A line equal to the name is a call without arguments.
  const std::string prefix = std::string(routine) + "\t";
  std::vector<std::string> lines;
  for (const std::string& line : Journal())
    if (line.rfind(prefix, 0) == 0 || line == routine) lines.push_back(line);
  return lines;
}

void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

INPUT MouseInput(LONG x, LONG y, DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  // Absolute mouse positions run from 0 to 65535 across the screen. At a width of 1024, x 0 gives
  // 0, 512 gives 32800 and 1023 gives 65535.
  input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return input;
}

void PressKey(HWND control, WPARAM key, const std::vector<int>& held) {
  BYTE before[256] = {}, state[256] = {};
  GetKeyboardState(before);
  std::copy(std::begin(before), std::end(before), std::begin(state));
  // The high bit marks a key as down; the other keys keep their present state.
  for (int modifier : held) state[modifier] |= 0x80;
  SetKeyboardState(state);
  const bool system = key == VK_F10;
  // Sent, not posted: the control handles the key before the saved state is put back below.
  SendMessageW(control, system ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 1);
  SendMessageW(control, system ? WM_SYSKEYUP : WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
  SetKeyboardState(before);
  PumpMessages();
}

HWND ReminderWindow() {
  HWND found = nullptr;
  // Finds top-level windows of the calling thread only, so call it on the thread that created the
  // window.
  EnumThreadWindows(GetCurrentThreadId(), FindReminderWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::string Gbk(const std::wstring& wide) { return hostsim::Narrow(wide, 936); }

std::string ControlText(HWND window, int controlId) {
  HWND control = GetDlgItem(window, controlId);
  if (!control) return std::string();
  const int length = GetWindowTextLengthW(control);
  // One extra character for the terminator; the resize then cuts to the count really copied, so
  // "abc" uses a buffer of 4 and ends at 3.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(control, &text[0], length + 1)));
  return Gbk(text);
}

void E2eTest::SetUp() {
  Dll();
  Reset();
  // Read after Reset, which may have replaced the connection.
  conn = HostConnection();
}

void E2eTest::TearDown() {
  // Without this, a window left by the last test would stay open, as no further Reset follows it.
  if (ReminderWindow()) Dll().destroy();
  PumpMessages();
}

}  // namespace e2e
