// One test database per run of a test binary, so that parallel binaries never share rows, and
// the helpers that tests use to look at it from a connection of their own.
#include "support/db_fixture.h"

#include <mysql.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "headless_ui.h"
#include "hostsim_control.h"
#include "hostsim_native.h"

namespace testdb {

namespace {

struct Settings {
  std::string host, user, password, name;
  unsigned port;
};

std::string Env(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

Settings ReadSettings() {
  return {Env("REMIND_DB_HOST", "127.0.0.1"), Env("REMIND_DB_USER", "remind"),
          Env("REMIND_DB_PASSWORD", "remind"), Env("REMIND_DB_NAME", "remind"),
          static_cast<unsigned>(std::stoul(Env("REMIND_DB_PORT", "33061")))};
}

[[noreturn]] void Fail(MYSQL* mysql, const std::string& what) {
  throw SqlError(what + ": " + (mysql ? mysql_error(mysql) : "no connection"));
}

void Run(MYSQL* mysql, const std::string& sql) {
  if (mysql_real_query(mysql, sql.data(), static_cast<unsigned long>(sql.size())) != 0) Fail(mysql, sql);
}

// Sends sql and hands its stored result to use, which may be null for a statement without one.
template <typename Use>
void Query(MYSQL* mysql, const std::string& sql, Use use) {
  Run(mysql, sql);
  MYSQL_RES* res = mysql_store_result(mysql);
  if (!res && mysql_field_count(mysql) != 0) Fail(mysql, sql);
  use(res);
  if (res) mysql_free_result(res);
}

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SqlError(std::string("cannot read ") + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class TestDatabase {
 public:
  TestDatabase() : settings_(ReadSettings()), name_(settings_.name + "_" + std::to_string(getpid())) {
    checker_ = mysql_init(nullptr);
    if (!mysql_real_connect(checker_, settings_.host.c_str(), settings_.user.c_str(),
                            settings_.password.c_str(), nullptr, settings_.port, nullptr, 0))
      Fail(checker_, "connecting to " + settings_.host + ":" + std::to_string(settings_.port));
    CreateDatabase();
    if (mysql_set_character_set(checker_, "gbk") != 0) Fail(checker_, "gbk on the checker connection");
    Connect();
  }

  MYSQL* checker() const { return checker_; }
  Handle host() const { return host_; }
  const std::string& name() const { return name_; }

  // Closing ends the session: an open transaction is rolled back and its locks go with it.
  void Reconnect() {
    HostsimDisconnect(host_);
    host_ = 0;
    Connect();
  }

  // At exit the stand-in host may be gone already: the client library closes its connection.
  void Drop() {
    if (Env("REMIND_DB_KEEP", "0") != "1") mysql_query(checker_, ("DROP DATABASE IF EXISTS `" + name_ + "`").c_str());
    mysql_close(reinterpret_cast<MYSQL*>(host_));
    mysql_close(checker_);
  }

 private:
  // The schema file is UTF-8: it is sent on a utf8mb4 connection, in one go.
  void CreateDatabase() {
    if (mysql_set_character_set(checker_, "utf8mb4") != 0) Fail(checker_, "utf8mb4 on the checker connection");
    Run(checker_, "DROP DATABASE IF EXISTS `" + name_ + "`");
    Run(checker_, "CREATE DATABASE `" + name_ + "` DEFAULT CHARACTER SET gbk");
    if (mysql_select_db(checker_, name_.c_str()) != 0) Fail(checker_, "USE " + name_);
    mysql_set_server_option(checker_, MYSQL_OPTION_MULTI_STATEMENTS_ON);
    Run(checker_, ReadFile(REMIND_SCHEMA_SQL));
    do {
      if (MYSQL_RES* res = mysql_store_result(checker_)) mysql_free_result(res);
    } while (mysql_next_result(checker_) == 0);
    if (mysql_errno(checker_) != 0) Fail(checker_, REMIND_SCHEMA_SQL);
    mysql_set_server_option(checker_, MYSQL_OPTION_MULTI_STATEMENTS_OFF);
  }

  void Connect() {
    host_ = HostsimConnect(settings_.host.c_str(), settings_.port, settings_.user.c_str(),
                           settings_.password.c_str(), name_.c_str());
    if (host_ == 0) throw SqlError("the host's connection to " + name_ + " could not be opened");
  }

  Settings settings_;
  std::string name_;
  MYSQL* checker_ = nullptr;
  Handle host_ = 0;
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

}  // namespace

Handle HostConnection() { return Db().host(); }

void HostExec(const std::string& sql) {
  MYSQL* host = reinterpret_cast<MYSQL*>(Db().host());
  Query(host, sql, [](MYSQL_RES*) {});
}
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
      std::vector<std::string>& cells = rows.emplace_back();
      for (unsigned i = 0; i < columns; ++i) cells.push_back(Cell(row, lengths, i));
    }
  });
  return rows;
}

void Reset() {
  TestDatabase& db = Db();
  db.Reconnect();
  for (const auto& trigger : Rows("SELECT TRIGGER_NAME FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA='" +
                                  db.name() + "'"))
    Exec("DROP TRIGGER IF EXISTS `" + trigger[0] + "`");
  for (const char* table : {"dxx_ts", "gxsz", "personnel_file", "zg_rc"}) Exec(std::string("TRUNCATE TABLE ") + table);
  for (const char* key : {"fail_at", "fail_match", "disconnect_at", "version_check", "close_on_position",
                          "config.进销存是否提醒", "config.提醒窗口位置"})
    hostsim_set(key, "");
  hostsim_journal_clear();
}

const host::Host& Routines() {
  static const host::Host resolved = [] {
    host::Host h;
    host::Resolve(h, HostsimDynLib());
    return h;
  }();
  return resolved;
}

ModuleState& BindState() {
  static const Platform platform{&HeadlessUi(), &HeadlessScreen(), &HostsimFiles(), &HostsimDynLib()};
  ModuleState& state = State();
  state.platform = &platform;
  state.host = host::Host{};
  host::Resolve(state.host, *platform.dynlib);
  return state;
}

std::vector<std::string> Journal() {
  std::vector<std::string> lines;
  const int count = hostsim_journal_count();
  for (int i = 0; i < count; ++i) lines.emplace_back(hostsim_journal_line(i));
  return lines;
}

}  // namespace testdb
