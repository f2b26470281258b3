// One test database per run of the Wine tests and the real module loaded the way the host loads
// it; the checker connection and the journal let tests see what the module did.
#include "e2e/e2e_support.h"

#include <mysql.h>

#include <cstdio>
#include <cstdlib>

#include "hostsim_connect.h"
#include "hostsim_control.h"

namespace e2e {

namespace {

std::string Env(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

[[noreturn]] void Fail(MYSQL* mysql, const std::string& what) {
  throw SqlError(what + ": " + (mysql ? mysql_error(mysql) : "no connection"));
}

void Run(MYSQL* mysql, const std::string& sql) {
  if (mysql_real_query(mysql, sql.data(), static_cast<unsigned long>(sql.size())) != 0) Fail(mysql, sql);
}

template <typename Use>
void Query(MYSQL* mysql, const std::string& sql, Use use) {
  Run(mysql, sql);
  MYSQL_RES* res = mysql_store_result(mysql);
  if (!res && mysql_field_count(mysql) != 0) Fail(mysql, sql);
  use(res);
  if (res) mysql_free_result(res);
}

// The schema's path is the build machine's; under Wine a Unix path is reached through drive Z:.
std::string ReadSchema() {
  const std::string unixPath = REMIND_SCHEMA_SQL;
  std::string dosPath = "Z:" + unixPath;
  for (char& c : dosPath)
    if (c == '/') c = '\\';
  for (const std::string& path : {unixPath, dosPath}) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) continue;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    return text;
  }
  throw SqlError("cannot read " + unixPath);
}

// Statements of the schema file, split at the semicolons that end its lines.
std::vector<std::string> SchemaStatements() {
  std::vector<std::string> statements;
  std::string current;
  const std::string text = ReadSchema();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.rfind("--", 0) == 0) continue;
    current += line + "\n";
    const size_t last = line.find_last_not_of(" \r\t");
    if (last != std::string::npos && line[last] == ';') {
      statements.push_back(current);
      current.clear();
    }
  }
  if (current.find_first_not_of(" \r\n\t") != std::string::npos) statements.push_back(current);
  return statements;
}

class TestDatabase {
 public:
  TestDatabase()
      : host_(Env("REMIND_DB_HOST", "127.0.0.1")),
        user_(Env("REMIND_DB_USER", "remind")),
        password_(Env("REMIND_DB_PASSWORD", "remind")),
        port_(static_cast<unsigned>(std::atoi(Env("REMIND_DB_PORT", "33061").c_str()))),
        name_("remind_e2e_" + std::to_string(GetCurrentProcessId())) {
    checker_ = mysql_init(nullptr);
    if (!mysql_real_connect(checker_, host_.c_str(), user_.c_str(), password_.c_str(),
                            Env("REMIND_DB_NAME", "remind").c_str(), port_, nullptr, 0))
      Fail(checker_, "connecting to " + host_ + ":" + std::to_string(port_));
    CreateDatabase();
    Connect();
  }

  MYSQL* checker() const { return checker_; }
  Handle host() const { return hostConnection_; }
  const std::string& name() const { return name_; }

  void Settle() {
    MYSQL* mysql = reinterpret_cast<MYSQL*>(hostConnection_);
    if (mysql && mysql_ping(mysql) == 0 && mysql_query(mysql, "ROLLBACK") == 0) return;
    HostsimDisconnect(hostConnection_);
    Connect();
  }

  void Drop() {
    if (Env("REMIND_DB_KEEP", "0") != "1") mysql_query(checker_, ("DROP DATABASE IF EXISTS `" + name_ + "`").c_str());
    HostsimDisconnect(hostConnection_);
    mysql_close(checker_);
  }

 private:
  // The schema file is UTF-8: it goes over utf8mb4, then the checker speaks gbk like the host.
  void CreateDatabase() {
    if (mysql_set_character_set(checker_, "utf8mb4") != 0) Fail(checker_, "utf8mb4 on the checker connection");
    Run(checker_, "DROP DATABASE IF EXISTS `" + name_ + "`");
    Run(checker_, "CREATE DATABASE `" + name_ + "` DEFAULT CHARACTER SET gbk");
    if (mysql_select_db(checker_, name_.c_str()) != 0) Fail(checker_, "USE " + name_);
    for (const std::string& statement : SchemaStatements()) Run(checker_, statement);
    if (mysql_set_character_set(checker_, "gbk") != 0) Fail(checker_, "gbk on the checker connection");
  }

  void Connect() {
    hostConnection_ = HostsimConnect(host_.c_str(), port_, user_.c_str(), password_.c_str(), name_.c_str());
    if (hostConnection_ == 0) throw SqlError("the host's connection to " + name_ + " could not be opened");
  }

  std::string host_, user_, password_;
  unsigned port_;
  std::string name_;
  MYSQL* checker_ = nullptr;
  Handle hostConnection_ = 0;
};

void DropAtExit();

// Never destroyed: the exit handler drops the database while everything is still alive.
TestDatabase& Db() {
  static TestDatabase* db = [] {
    TestDatabase* made = new TestDatabase;
    std::atexit(DropAtExit);
    return made;
  }();
  return *db;
}

void DropAtExit() { Db().Drop(); }

std::string Cell(MYSQL_ROW row, const unsigned long* lengths, unsigned i) {
  return row[i] ? std::string(row[i], lengths[i]) : std::string();
}

std::string Narrow(const std::wstring& wide) {
  const int n = WideCharToMultiByte(936, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string text(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(936, 0, wide.c_str(), -1, &text[0], n, nullptr, nullptr);
  return text;
}

template <typename Fn>
void Resolve(HMODULE library, const char* gbkName, Fn& slot) {
  slot = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, gbkName)));
  if (!slot) throw SqlError(std::string("mod_remind.dll lacks an export (GBK) ") + gbkName);
}

Module LoadModule() {
  const std::wstring dir = RunDirectory();
  for (const wchar_t* name : {L"hostbase.dll", L"hostcommon.dll", L"hostutil.dll", L"hosttheme.dll"})
    if (!LoadLibraryW((dir + L"\\" + name).c_str())) throw SqlError("cannot load " + Narrow(name));
  Module m{};
  m.library = LoadLibraryW(ModulePath().c_str());
  if (!m.library) throw SqlError("cannot load " + Narrow(ModulePath()) + ", error " + std::to_string(GetLastError()));
  Resolve(m.library, "外部接口_提醒", m.remind);
  Resolve(m.library, "外部接口_通知", m.notify);
  Resolve(m.library, "外部接口_销毁", m.destroy);
  Resolve(m.library, "系统接口_取版本信息", m.versionInfo);
  Resolve(m.library, "系统接口_取接口信息", m.interfaceInfo);
  return m;
}

BOOL CALLBACK FindReminderWindow(HWND window, LPARAM found) {
  wchar_t name[32];
  if (GetClassNameW(window, name, 32) && lstrcmpW(name, L"RemindWindow") == 0) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

const Module& Dll() {
  static const Module module = LoadModule();
  return module;
}

std::wstring RunDirectory() {
  wchar_t path[MAX_PATH];
  std::wstring dir(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
  return dir.substr(0, dir.find_last_of(L"\\/"));
}

std::wstring ModulePath() { return RunDirectory() + L"\\mod_remind.dll"; }

Handle HostConnection() { return Db().host(); }
const std::string& DatabaseName() { return Db().name(); }

void Exec(const std::string& sql) {
  Query(Db().checker(), sql, [](MYSQL_RES*) {});
}

std::string Value(const std::string& sql) {
  std::string value;
  Query(Db().checker(), sql, [&](MYSQL_RES* res) {
    MYSQL_ROW row = res ? mysql_fetch_row(res) : nullptr;
    if (row && mysql_num_fields(res) > 0) value = Cell(row, mysql_fetch_lengths(res), 0);
  });
  return value;
}

std::string Hex(const std::string& sql) { return Value("SELECT HEX((" + sql + "))"); }

std::vector<std::vector<std::string>> Rows(const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  Query(Db().checker(), sql, [&](MYSQL_RES* res) {
    if (!res) return;
    const unsigned columns = mysql_num_fields(res);
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
      const unsigned long* lengths = mysql_fetch_lengths(res);
      std::vector<std::string> cells;
      for (unsigned i = 0; i < columns; ++i) cells.push_back(Cell(row, lengths, i));
      rows.push_back(cells);
    }
  });
  return rows;
}

void ClearSettings() {
  static const char* const kKeys[] = {
      "fail_at", "fail_match", "disconnect_at", "close_on_position", "interactive", "config.进销存是否提醒",
      "config.提醒窗口位置", "theme.background", "theme.border", "theme.picture0", "theme.picture1",
      "theme.picture2", "theme.picture3", "theme.picture4", "theme.picture5", "run_dir"};
  for (const char* key : kKeys) hostsim_set(key, "");
  hostsim_set("version_check", "1");
}

void ClearJournal() { hostsim_journal_clear(); }

void Reset() {
  if (ReminderWindow()) Dll().destroy();
  PumpMessages();
  TestDatabase& db = Db();
  ClearSettings();
  db.Settle();
  for (const auto& trigger : Rows("SELECT TRIGGER_NAME FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA='" +
                                  db.name() + "'"))
    Exec("DROP TRIGGER IF EXISTS `" + trigger[0] + "`");
  for (const char* table : {"dxx_ts", "gxsz", "personnel_file", "zg_rc"}) Exec(std::string("TRUNCATE TABLE ") + table);
  ClearJournal();
}

std::vector<std::string> Journal() {
  std::vector<std::string> lines;
  const int count = hostsim_journal_count();
  for (int i = 0; i < count; ++i) lines.emplace_back(hostsim_journal_line(i));
  return lines;
}

std::vector<std::string> JournalOf(const char* routine) {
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

HWND ReminderWindow() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindReminderWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::string ControlText(HWND window, int controlId) {
  HWND control = GetDlgItem(window, controlId);
  if (!control) return std::string();
  const int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(control, &text[0], length + 1)));
  return Narrow(text);
}

void E2eTest::SetUp() {
  Dll();
  Reset();
  conn = HostConnection();
}

void E2eTest::TearDown() {
  if (ReminderWindow()) Dll().destroy();
  PumpMessages();
}

}  // namespace e2e
