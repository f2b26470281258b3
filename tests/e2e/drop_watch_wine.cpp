// The watch under Wine. A Windows program stopped by a signal or killed runs no handler of its own
// (Wine ends it as TerminateProcess does), so the watch is a Linux process, which Wine starts for a
// Linux program: bash with tests/e2e/drop-when-closed. This program holds a server lock named for
// the database on a connection of its own; the server frees it when the program's end closes the
// connection, whatever the end, and the watch then drops the database.
#include <windows.h>

#include <mysql.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/drop_watch.h"

namespace testdb {

namespace {

MYSQL*& LockHolder() {
  static MYSQL* holder = nullptr;
  return holder;
}

// The source tree's root, from the schema's path (<root>/hostsim/schema.sql).
std::string SourceRoot() {
  const std::string schema = REMIND_SCHEMA_SQL;
  return schema.substr(0, schema.rfind("/hostsim/"));
}

bool TakeLock(const Settings& s, const std::string& name) {
  MYSQL* mysql = mysql_init(nullptr);
  MYSQL_RES* answer = nullptr;
  const std::string sql = "SELECT GET_LOCK('remind_watch:" + name + "', 0)";
  const bool taken = mysql_real_connect(mysql, s.host.c_str(), s.user.c_str(), s.password.c_str(), nullptr, s.port,
                                        nullptr, 0) &&
                     mysql_query(mysql, sql.c_str()) == 0 && (answer = mysql_store_result(mysql)) != nullptr &&
                     [&] {
                       MYSQL_ROW row = mysql_fetch_row(answer);
                       return row && row[0] && std::string(row[0]) == "1";
                     }();
  if (answer) mysql_free_result(answer);
  if (!taken) {
    mysql_close(mysql);
    return false;
  }
  LockHolder() = mysql;
  return true;
}

}  // namespace

// Wine's process ids start again with every Wine session: a time makes the name one no later run
// takes while a watch may still look for it.
std::string ProcessNumber() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%08lx", static_cast<unsigned long>(now.QuadPart & 0xFFFFFFFF));
  return std::to_string(GetCurrentProcessId()) + "_" + stamp;
}

void WatchDatabase(const Settings& s, const std::string& name) {
  const char* keep = std::getenv("REMIND_DB_KEEP");
  if (LockHolder() || (keep && std::string(keep) == "1") || !TakeLock(s, name)) return;
  std::string command = "Z:\\bin\\bash " + SourceRoot() + "/tests/e2e/drop-when-closed " + s.host + " " +
                        std::to_string(s.port) + " " + s.user + " " + name;
  SetEnvironmentVariableA("MYSQL_PWD", s.password.c_str());
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                     &started)) {
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
  }
  SetEnvironmentVariableA("MYSQL_PWD", nullptr);
}

// The database is gone: freeing the lock lets the watch end, finding nothing to drop.
void EndWatch() {
  if (MYSQL*& holder = LockHolder()) {
    mysql_close(holder);
    holder = nullptr;
  }
}

}  // namespace testdb
