// The per-run test database that the native fixture and the Wine harness share: its settings,
// making it afresh from the schema file, and a checker connection of its own to look at it.
// How the host's connection is opened and what else a run needs stays with each fixture.
//
// Settings come from REMIND_DB_HOST, _PORT, _USER, _PASSWORD and _NAME (defaults 127.0.0.1, 33061,
// remind, remind, remind). Failures throw SqlError; GoogleTest reports it as a failure of the test.
#pragma once
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

struct st_mysql;  // MYSQL; mysql.h stays out of headers that windows.h comes before

namespace testdb {

struct SqlError : std::runtime_error {
  explicit SqlError(const std::string& what, unsigned serverError = 0)
      : std::runtime_error(what), serverError(serverError) {}
  unsigned serverError;  // the server's error number, 0 when the server gave none
};

struct Settings {
  std::string host, user, password, name;
  unsigned port;
};
Settings ReadSettings();

struct Node {
  std::string host;
  unsigned port;
};
// REMIND_DB_NODES ("host:port,host:port,..."): a cluster's nodes, over which runs of many
// processes spread their connections; empty when unset.
std::vector<Node> ClusterNodes();

// Runs sql on any connection and throws away what it answers.
void ExecOn(st_mysql* mysql, const std::string& sql);

// The database <_NAME>_<tag><pid>, so parallel runs never share rows, made from the first of
// schemaPaths that opens, and the checker connection to it (gbk, as the host's is; on a cluster,
// REMIND_DB_NODES set, its reads wait until its node has applied what the others committed).
class TestDatabase {
 public:
  TestDatabase(const std::string& tag, const std::vector<std::string>& schemaPaths);
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const Settings& settings() const { return settings_; }
  const std::string& name() const { return name_; }

  void Exec(const std::string& sql) const;
  // The first column of the first row; "" when there is no row or the value is NULL.
  std::string Value(const std::string& sql) const;
  // HEX() of the single value that sql selects, computed by the server.
  std::string Hex(const std::string& sql) const;
  // Every row, every column; NULL reads as "".
  std::vector<std::vector<std::string>> Rows(const std::string& sql) const;
  // The first row; throws SqlError when there is none, so a missing row fails only its test.
  std::vector<std::string> Row(const std::string& sql) const;
  // The ids of dxx_ts, ascending. Never assume them: a cluster steps auto_increment by its size.
  std::vector<std::string> Ids() const;

  // Drops the triggers, procedures and unread index tests made and empties the four tables.
  void EmptyTables() const;
  // Drops the database unless REMIND_DB_KEEP=1, and closes the checker connection.
  void Drop();

 private:
  void Create(const std::vector<std::string>& schemaPaths);

  Settings settings_;
  std::string name_;
  st_mysql* checker_ = nullptr;
};

// The one T of the process, made on first use and never destroyed: T::Drop() runs at exit
// while everything it needs is still alive.
template <typename T>
T& MadeOnce() {
  static T* made = [] {
    T* t = new T;
    std::atexit([] { MadeOnce<T>().Drop(); });
    return t;
  }();
  return *made;
}

}  // namespace testdb
