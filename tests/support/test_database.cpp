// Making the per-run test database and reading it back, the same for the native tests and the
// tests under Wine: only the client library they link differs.
#include "support/test_database.h"

#include <mysql.h>

#include <fstream>
#include <sstream>

#include "support/drop_watch.h"

namespace testdb {

namespace {

// Set but empty counts as unset, except for the password, where it means the empty password.
std::string Env(const char* name, const char* fallback, bool emptyCounts = false) {
  const char* value = std::getenv(name);
  return value && (*value || emptyCounts) ? value : fallback;
}

[[noreturn]] void Fail(MYSQL* mysql, const std::string& what) {
  if (!mysql) throw SqlError(what + ": no connection");
  throw SqlError(what + ": " + mysql_error(mysql), mysql_errno(mysql));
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

std::string Cell(MYSQL_ROW row, const unsigned long* lengths, unsigned i) {
  return row[i] ? std::string(row[i], lengths[i]) : std::string();
}

// The first of paths that opens: one file may have more than one name (under Wine, drive Z:).
std::string ReadFile(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  throw SqlError("cannot read " + (paths.empty() ? std::string("the schema") : paths.front()));
}

}  // namespace

Settings ReadSettings() {
  return {Env("REMIND_DB_HOST", "127.0.0.1"), Env("REMIND_DB_USER", "remind"),
          Env("REMIND_DB_PASSWORD", "remind", true), Env("REMIND_DB_NAME", "remind"),
          static_cast<unsigned>(std::stoul(Env("REMIND_DB_PORT", "33061")))};
}

std::vector<Node> ClusterNodes() {
  std::vector<Node> nodes;
  const char* list = std::getenv("REMIND_DB_NODES");
  std::stringstream in(list ? list : "");
  for (std::string item; std::getline(in, item, ',');) {
    const std::size_t colon = item.rfind(':');
    if (colon != std::string::npos && colon + 1 < item.size())
      nodes.push_back({item.substr(0, colon), static_cast<unsigned>(std::stoul(item.substr(colon + 1)))});
  }
  return nodes;
}

void ExecOn(MYSQL* mysql, const std::string& sql) {
  Query(mysql, sql, [](MYSQL_RES*) {});
}

TestDatabase::TestDatabase(const std::string& tag, const std::vector<std::string>& schemaPaths)
    : settings_(ReadSettings()), name_(settings_.name + "_" + tag + ProcessNumber()) {
  checker_ = mysql_init(nullptr);
  if (!mysql_real_connect(checker_, settings_.host.c_str(), settings_.user.c_str(), settings_.password.c_str(), nullptr,
                          settings_.port, nullptr, 0))
    Fail(checker_, "connecting to " + settings_.host + ":" + std::to_string(settings_.port));
  Create(schemaPaths);
  if (mysql_set_character_set(checker_, "gbk") != 0) Fail(checker_, "gbk on the checker connection");
  // Processes on other nodes wrote what the checker counts: it reads once its node has applied it.
  if (!ClusterNodes().empty()) Run(checker_, "SET SESSION wsrep_sync_wait=1");
}

// The schema file is UTF-8: it is sent on a utf8mb4 connection, in one go.
void TestDatabase::Create(const std::vector<std::string>& schemaPaths) {
  if (mysql_set_character_set(checker_, "utf8mb4") != 0) Fail(checker_, "utf8mb4 on the checker connection");
  Run(checker_, "DROP DATABASE IF EXISTS `" + name_ + "`");
  Run(checker_, "CREATE DATABASE `" + name_ + "` DEFAULT CHARACTER SET gbk");
  if (mysql_select_db(checker_, name_.c_str()) != 0) Fail(checker_, "USE " + name_);
  mysql_set_server_option(checker_, MYSQL_OPTION_MULTI_STATEMENTS_ON);
  Run(checker_, ReadFile(schemaPaths));
  do {
    if (MYSQL_RES* res = mysql_store_result(checker_)) mysql_free_result(res);
  } while (mysql_next_result(checker_) == 0);
  if (mysql_errno(checker_) != 0) Fail(checker_, "the schema file");
  mysql_set_server_option(checker_, MYSQL_OPTION_MULTI_STATEMENTS_OFF);
}

void TestDatabase::Exec(const std::string& sql) const { ExecOn(checker_, sql); }

std::string TestDatabase::Value(const std::string& sql) const {
  std::string value;
  Query(checker_, sql, [&](MYSQL_RES* res) {
    MYSQL_ROW row = res ? mysql_fetch_row(res) : nullptr;
    if (row && mysql_num_fields(res) > 0) value = Cell(row, mysql_fetch_lengths(res), 0);
  });
  return value;
}

std::string TestDatabase::Hex(const std::string& sql) const { return Value("SELECT HEX((" + sql + "))"); }

std::vector<std::vector<std::string>> TestDatabase::Rows(const std::string& sql) const {
  std::vector<std::vector<std::string>> rows;
  Query(checker_, sql, [&](MYSQL_RES* res) {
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

std::vector<std::string> TestDatabase::Row(const std::string& sql) const {
  std::vector<std::vector<std::string>> rows = Rows(sql);
  if (rows.empty()) throw SqlError("no row for: " + sql);
  return rows.front();
}

std::vector<std::string> TestDatabase::Ids() const {
  std::vector<std::string> ids;
  for (auto& row : Rows("SELECT `id` FROM dxx_ts ORDER BY `id`")) ids.push_back(row[0]);
  return ids;
}

void TestDatabase::EmptyTables() const {
  for (const auto& trigger :
       Rows("SELECT TRIGGER_NAME FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA='" + name_ + "'"))
    Exec("DROP TRIGGER IF EXISTS `" + trigger[0] + "`");
  // The unread index goes with its triggers, or it would go stale.
  for (const auto& routine :
       Rows("SELECT ROUTINE_NAME FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA='" + name_ + "'"))
    Exec("DROP PROCEDURE IF EXISTS `" + routine[0] + "`");
  Exec("DROP TABLE IF EXISTS dxx_ts_unread");
  for (const char* table : {"dxx_ts", "gxsz", "personnel_file", "zg_rc"}) Exec(std::string("TRUNCATE TABLE ") + table);
}

void TestDatabase::Drop() {
  if (Env("REMIND_DB_KEEP", "0") != "1") mysql_query(checker_, ("DROP DATABASE IF EXISTS `" + name_ + "`").c_str());
  mysql_close(checker_);
  checker_ = nullptr;
}

}  // namespace testdb
